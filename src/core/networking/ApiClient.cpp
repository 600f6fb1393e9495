/*
 * Sends requests to the service's API and turns replies into results or ApiError. Each verb goes
 * through send, which calls raw to attach the token, build the URL and body and run the exchange,
 * then reads the JSON envelope. bytes and download reuse raw for binary and on-disk replies.
 * m_sessionFlag makes a current-token 401 call back at most once, and a missing stored token is
 * reported once per identity.
 */
#include "ApiClient.h"

#include "BuildConfig.h"
#include "L.h"
#include "core/api/models/FormatError.h"
#include "core/config/Env.h"
#include "core/networking/HttpTransport.h"
#include "core/networking/MultipartStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace sovra {

// Percent-encodes everything outside the unreserved characters, so "a/b" becomes "a%2Fb" and stays
// one segment.
QString pathSegment(const QString &segment)
{
    // The HTTP stack resolves dot segments even when they are percent-encoded, so these
    // could never travel as one segment: refuse them before anything is sent.
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
        throw std::invalid_argument("an id that cannot be one path segment");
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

// Pairs are joined in the container's order as k=v&k=v, with both sides percent-encoded. An empty
// query gives an empty array, and raw appends '?' only for a non-empty one.
QByteArray encodeQuery(const QueryParams &query)
{
    QByteArray out;
    for (const auto &[k, v] : query) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
    }
    return out;
}

// The reply's error code is ignored. TLS gives the certificate text; otherwise the offline text is
// used, with the OS error number added when non-zero, e.g. 111 gives errOffline() + " (111)".
QString networkErrorText(QNetworkReply::NetworkError, bool tls, int osErrorNumber, const L &l)
{
    if (tls)
        return l.errCert() + QStringLiteral(" (TLS)");
    if (osErrorNumber != 0)
        return l.errOffline() + QStringLiteral(" (") + QString::number(osErrorNumber) + QLatin1Char(')');
    return l.errOffline();
}

QByteArray RawReply::header(const QByteArray &name) const
{
    return headerValue(headers, name);
}

ApiClient::ApiClient(SessionExpired sessionExpired, TokenSource tokenSource, LanguageSource languageSource,
                     QString baseUrl, QObject *parent)
    : QObject(parent), m_sessionExpired(std::move(sessionExpired)), m_tokenSource(std::move(tokenSource)),
      m_languageSource(std::move(languageSource)), m_baseUrl(std::move(baseUrl)),
      m_userAgent(Env::userAgent().toUtf8()), m_nam(new QNetworkAccessManager(this))
{
    m_nam->setCookieJar(nullptr);
    // Redirects are not followed, so a 3xx comes back as its own status and send maps it as an
    // error below 500.
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ApiClient::~ApiClient() = default;

QString ApiClient::defaultBaseUrl()
{
    return QString::fromUtf8(build::kMailBase) + QStringLiteral("/api/v1");
}

void ApiClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive)
{
    m_connectTimeout = connect;
    m_receiveTimeout = receive;
}

std::shared_ptr<const L> ApiClient::t() const
{
    return orDefaultL(m_languageSource ? m_languageSource() : nullptr);
}

QCoro::Task<ApiResult> ApiClient::get(const QString &path, RequestOptions o) { return send("GET", path, std::move(o)); }
QCoro::Task<ApiResult> ApiClient::post(const QString &path, RequestOptions o) { return send("POST", path, std::move(o)); }
QCoro::Task<ApiResult> ApiClient::del(const QString &path, RequestOptions o) { return send("DELETE", path, std::move(o)); }
QCoro::Task<ApiResult> ApiClient::patch(const QString &path, RequestOptions o) { return send("PATCH", path, std::move(o)); }
QCoro::Task<ApiResult> ApiClient::put(const QString &path, RequestOptions o) { return send("PUT", path, std::move(o)); }

// The flag is set only here, so the session-expired callback runs at most once per client however
// many requests fail.
void ApiClient::reportSessionEnd()
{
    if (m_sessionFlag)
        return;
    m_sessionFlag = true;
    if (m_sessionExpired)
        m_sessionExpired();
}

void ApiClient::setTokenMissingReport(IdentitySource identity, TokenMissing report)
{
    m_identitySource = std::move(identity);
    m_tokenMissing = std::move(report);
}

void ApiClient::reportTokenMissing(std::optional<qint64> identity)
{
    // Once per identity: every request of an identity without a token is refused, and the
    // session controller ends that identity once. While a 401 is already being reported
    // the controller is ending the session anyway.
    if (!identity || !m_tokenMissing || m_sessionFlag || m_missingReportedFor == identity)
        return;
    // Only the last identity is remembered: reports for 7, then 8, then 7 again call back three
    // times.
    m_missingReportedFor = identity;
    m_tokenMissing(*identity);
}

QCoro::Task<RawReply> ApiClient::raw(QByteArray method, QString path, const RequestOptions &options,
                                     const FileTarget *target, bool reportsEnd)
{
    // The request hook: a per-call token replaces the stored one; an empty one sends none.
    // The identity is named before the token is read, so that a token missing for it is
    // never blamed on an identity that became current while the store answered.
    // Only a stored token's absence is reported, so only then is the identity needed.
    // The files of a form are closed when the call ends, however it ends: the network
    // objects that read them go only later, after the caller may have removed them.
    const struct FormFilesClosed {
        const MultipartForm *form;
        ~FormFilesClosed()
        {
            if (form)
                form->closeFiles();
        }
    } formFiles{std::get_if<MultipartForm>(&options.body)};
    // A per-call token, or a request that needs no session, never asks for the identity.
    const bool mayReportMissing = reportsEnd && !options.withToken && options.access == Access::session;
    const std::optional<qint64> identity =
        mayReportMissing && m_identitySource ? m_identitySource() : std::nullopt;
    // The client may go while the token is read or the exchange runs (its owner let go of
    // it): the call then ends as cancelled, in the texts of its start.
    const QPointer<ApiClient> self(this);
    const std::shared_ptr<const L> texts = t();
    std::optional<QString> token = options.withToken;
    if (!token) {
        // An exception from the token source passes to the caller here, unlike in
        // sentWithCurrentToken.
        token = co_await m_tokenSource();
        if (!self)
            throw mapTransportFault(TransportFault{TransportFault::Type::cancelled}, *texts);
    }
    // An empty per-call token counts as none: withToken = "" on a session request is refused
    // without sending and without a missing-token report.
    const bool hasToken = token && !token->isEmpty();
    if (!hasToken && options.access == Access::session) {
        // Nothing to authorise the request with: the server could only refuse it, and the
        // request would have left without the session it belongs to.
        if (mayReportMissing)
            reportTokenMissing(identity);
        throw ApiError(ApiErrorKind::unauthorized, t()->errSession());
    }

    // Base and path are joined as text, e.g. ".../api/v1" + "/mails/" + pathSegment(id).
    // fromEncoded keeps that encoding as given.
    QByteArray url = m_baseUrl.toUtf8() + path.toUtf8();
    if (!options.query.isEmpty())
        url += '?' + encodeQuery(options.query);
    HttpExchange ex =
        serviceExchange(method, QUrl::fromEncoded(url), m_connectTimeout, m_receiveTimeout, m_userAgent, *t());
    ex.maxBodyBytes = m_maxBodyBytes;
    if (target)
        ex.onProgress = target->onProgress;

    if (const auto *json = std::get_if<JsonBody>(&options.body))
        setBody(ex, json->toJson(), "application/json");
    else if (const auto *form = std::get_if<MultipartForm>(&options.body)) {
        // A form of text parts only is encoded in memory at once. Any file part switches to a
        // stream, so attachments are never held whole.
        const bool hasFile = std::any_of(form->parts().begin(), form->parts().end(),
                                         [](const MultipartForm::Part &p) { return p.file != nullptr; });
        if (hasFile) {
            // Files are read while the request is sent, a piece at a time.
            setBody(ex, {}, form->contentType());
            // The lambda holds its own copy of the form, so every stream it makes still has the
            // parts after options is gone.
            ex.bodyStream = [form = *form](QObject *parent) -> QIODevice * { return new MultipartStream(form, parent); };
        } else {
            setBody(ex, form->encode(), form->contentType());
        }
    }
    for (const auto &h : options.headers)
        ex.headers.append(h);

    RawReply out;
    if (hasToken) {
        // The exact header value is kept in the reply so send can compare it with the current
        // token's bearer form.
        out.sentAuthorization = bearer(*token);
        ex.headers.append(qMakePair(QByteArray("Authorization"), out.sentAuthorization));
    }

    // Transport faults are thrown as mapped errors. Any HTTP status, 4xx and 5xx included, returns
    // normally for the caller to interpret.
    auto exchange = target ? performHttpToFile(m_nam, std::move(ex), target->path) : performHttp(m_nam, std::move(ex));
    HttpOutcome outcome = co_await std::move(exchange);
    if (outcome.fault)
        throw mapTransportFault(*outcome.fault, self ? *t() : *texts);
    out.status = outcome.status;
    // Taken from the raw bytes: a 2xx with an empty body is a success without data in send.
    out.hasBody = !outcome.body.isEmpty();
    out.body = std::move(outcome.body);
    out.savedBytes = outcome.savedBytes;
    out.headers = std::move(outcome.headers);
    co_return out;
}

// The server's trimmed message wins over the built-in text when non-empty. A non-text "message" or
// "error" throws FormatError instead of returning an ApiError.
ApiError ApiClient::mapStatus(int status, const QJsonObject &envelope, const RawReply &reply, const L &l)
{
    const QJsonValue messageValue = envelope.value(QStringLiteral("message"));
    const QJsonValue codeValue = envelope.value(QStringLiteral("error"));
    if (!messageValue.isUndefined() && !messageValue.isNull() && !messageValue.isString())
        throw FormatError("\"message\" of an error reply is not text");
    if (!codeValue.isUndefined() && !codeValue.isNull() && !codeValue.isString())
        throw FormatError("\"error\" of an error reply is not text");
    const QString message = messageValue.toString().trimmed();
    std::optional<QString> code;
    if (codeValue.isString())
        code = codeValue.toString();

    ApiError::FieldErrors fields;
    const QJsonValue errors = envelope.value(QStringLiteral("errors"));
    if (errors.isObject()) {
        const QJsonObject eo = errors.toObject();
        for (auto it = eo.begin(); it != eo.end(); ++it) {
            if (!it.value().isArray())
                continue;
            QStringList texts;
            for (const QJsonValue &v : it.value().toArray()) {
                if (v.isString())
                    texts << v.toString();
                else if (v.isDouble()) {
                    const double d = v.toDouble();
                    // Whole numbers below 9e15 print without a fraction, e.g. 42.0 gives "42"
                    // while 1.5 stays "1.5".
                    texts << (d == std::floor(d) && std::abs(d) < 9.0e15 ? QString::number(qint64(d)) : QString::number(d));
                } else if (v.isBool())
                    texts << (v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
                else if (v.isNull())
                    texts << QStringLiteral("null");
                else
                    texts << QString::fromUtf8(QJsonDocument(v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject())).toJson(QJsonDocument::Compact));
            }
            fields.insert(it.key(), texts);
        }
    }
    const QJsonValue fieldValue = envelope.value(QStringLiteral("field"));
    // A lone "field" applies only when "errors" gave nothing: {field: "email", message: "taken"}
    // becomes {"email": ["taken"]}.
    if (fields.isEmpty() && fieldValue.isString() && !fieldValue.toString().isEmpty() && !message.isEmpty())
        fields.insert(fieldValue.toString(), {message});

    ApiErrorKind kind;
    QString builtIn;
    // Field errors survive for 403, 422 and any other status below 500 not matched here. 401, 419,
    // 404, 429 and every status from 500 up drop them.
    bool keepFields = false;
    std::optional<std::chrono::seconds> retryAfter;
    if (status == 401 || status == 419) {
        kind = ApiErrorKind::unauthorized;
        builtIn = l.errSession();
    } else if (status == 403) {
        kind = ApiErrorKind::forbidden;
        builtIn = l.errForbidden();
        keepFields = true;
    } else if (status == 404) {
        kind = ApiErrorKind::notFound;
        builtIn = l.errNotFound();
    } else if (status == 422) {
        kind = ApiErrorKind::validation;
        builtIn = l.errValidation();
        keepFields = true;
    } else if (status == 429) {
        kind = ApiErrorKind::rateLimited;
        builtIn = l.errRateLimited();
        bool ok = false;
        const QByteArray ra = reply.header("retry-after").trimmed();
        const qlonglong secs = ra.toLongLong(&ok);
        // Only a plain non-negative integer of seconds counts: "120" gives 120 s, while "+5", "-1"
        // or an HTTP date leave it empty.
        if (ok && secs >= 0 && !ra.startsWith('+'))
            retryAfter = std::chrono::seconds(secs);
    } else if (status == 503) {
        kind = ApiErrorKind::server;
        builtIn = l.errUnavailable();
    } else if (status < 500) {
        kind = ApiErrorKind::unknown;
        builtIn = l.errUnexpected();
        keepFields = true;
    } else {
        kind = ApiErrorKind::server;
        builtIn = l.errServer();
    }
    return ApiError(kind, message.isEmpty() ? builtIn : message, code, status,
                    keepFields ? fields : ApiError::FieldErrors{}, retryAfter);
}

// Tells whether a rejected request used the token still stored. If the stored token was replaced
// meanwhile, the 401 concerns an old token and no session end is reported.
QCoro::Task<bool> ApiClient::sentWithCurrentToken(const RawReply &reply)
{
    if (reply.sentAuthorization.isEmpty())
        co_return false;
    // A token source that fails now cannot confirm the token: the caller still gets the
    // unauthorized failure, never the token source's.
    std::optional<QString> current;
    try {
        current = co_await m_tokenSource();
    } catch (...) {
        co_return false;
    }
    if (!current || current->isEmpty())
        co_return false;
    co_return reply.sentAuthorization == bearer(*current);
}

QCoro::Task<ApiResult> ApiClient::send(QByteArray method, QString path, RequestOptions options)
{
    const bool perCallToken = options.withToken.has_value();
    const QPointer<ApiClient> self(this);
    const std::shared_ptr<const L> texts = t();
    RawReply reply = co_await raw(method, path, options, nullptr, true);
    const int status = reply.status;

    // A body that is not a JSON object leaves the envelope empty. An error status then maps by
    // status alone, and a 2xx gives null data.
    if (status == 204 || (status >= 200 && status <= 299 && !reply.hasBody))
        co_return ApiResult{};

    QJsonObject envelope;
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &parseError);
    if (parseError.error == QJsonParseError::NoError && doc.isObject())
        envelope = doc.object();

    if (status < 200 || status > 299) {
        ApiError error = mapStatus(status, envelope, reply, self ? *t() : *texts);
        // A per-call token's rejection never ends the stored session.
        if (error.kind() == ApiErrorKind::unauthorized && !perCallToken && self && !m_sessionFlag) {
            const bool current = co_await sentWithCurrentToken(reply);
            // Tested again after the await, and set with no suspension in between, so
            // that several failing requests call back once.
            if (current && self)
                reportSessionEnd();
        }
        throw error;
    }

    ApiResult result;
    // A missing "data" key and "data": null both give null.
    result.data = envelope.contains(QStringLiteral("data")) ? envelope.value(QStringLiteral("data")) : QJsonValue(QJsonValue::Null);
    const QJsonValue meta = envelope.value(QStringLiteral("meta"));
    if (meta.isObject())
        result.meta = meta.toObject();
    co_return result;
}

// No envelope is parsed for a failure here, so the error carries only the status's kind and
// built-in text, plus Retry-After for 429.
QCoro::Task<QByteArray> ApiClient::bytes(const QString &path, RequestOptions options)
{
    const QPointer<ApiClient> self(this);
    const std::shared_ptr<const L> texts = t();
    RawReply reply = co_await raw("GET", path, options);
    if (reply.status < 200 || reply.status > 299)
        throw mapStatus(reply.status, QJsonObject{}, reply, self ? *t() : *texts);
    co_return reply.body;
}

QCoro::Task<SavedFile> ApiClient::download(const QString &path, FileTarget target, RequestOptions options)
{
    const QPointer<ApiClient> self(this);
    const std::shared_ptr<const L> texts = t();
    RawReply reply = co_await raw("GET", path, options, &target);
    // For a failing status the reply body is read as an error envelope when it parses as a JSON
    // object. A success reports the target path, the saved byte count and the content-type header.
    if (reply.status < 200 || reply.status > 299) {
        QJsonObject envelope;
        const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
        if (doc.isObject())
            envelope = doc.object();
        throw mapStatus(reply.status, envelope, reply, self ? *t() : *texts);
    }
    co_return SavedFile{target.path, reply.savedBytes, reply.header("content-type")};
}

} // namespace sovra
