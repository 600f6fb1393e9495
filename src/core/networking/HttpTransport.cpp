#include "HttpTransport.h"

#include "MultipartStream.h"

#include "L.h"
#include "core/networking/ApiClient.h"
#include "core/networking/TrustedRoots.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QSaveFile>
#include <QSslError>
#include <QTimer>

#include <QCoroNetworkReply>
#include <QCoroSignal>

#include <cerrno>
#include <cstring>

namespace sovra {

QByteArray headerValue(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    for (const auto &[k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

QByteArray HttpOutcome::header(const QByteArray &name) const
{
    return headerValue(headers, name);
}

HttpExchange serviceExchange(QByteArray method, QUrl url, std::chrono::milliseconds connectTimeout,
                             std::chrono::milliseconds receiveTimeout, const QByteArray &userAgent,
                             const L &language)
{
    HttpExchange ex;
    ex.method = std::move(method);
    ex.url = std::move(url);
    ex.connectTimeout = connectTimeout;
    ex.receiveTimeout = receiveTimeout;
    ex.headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    ex.headers.append(qMakePair(QByteArray("User-Agent"), userAgent));
    // Without it the network stack names its own default, whatever the interface speaks.
    ex.headers.append(qMakePair(QByteArray("Accept-Language"), language.localeName().toLatin1()));
    return ex;
}

void setBody(HttpExchange &exchange, QByteArray body, QByteArray contentType)
{
    exchange.body = std::move(body);
    exchange.hasBody = true;
    exchange.headers.append(qMakePair(QByteArray("Content-Type"), std::move(contentType)));
}

QByteArray bearer(const QString &token)
{
    return "Bearer " + token.toUtf8();
}

namespace {

bool isTransportError(QNetworkReply::NetworkError e)
{
    // Errors below 200 are the connection's; 2xx-4xx codes only echo an HTTP status.
    return e != QNetworkReply::NoError && (int(e) < 200 || e == QNetworkReply::ProtocolFailure
                                           || e == QNetworkReply::ProtocolUnknownError);
}

int osErrorFor(QNetworkReply::NetworkError e)
{
#if defined(Q_OS_WIN)
    constexpr int refused = 10061, reset = 10054;
#else
    constexpr int refused = ECONNREFUSED, reset = ECONNRESET;
#endif
    switch (e) {
    case QNetworkReply::ConnectionRefusedError: return refused;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError: return reset;
    default: return 0;
    }
}

/// The body of a request that must go out at most once. When a connection closes
/// before any answer, the network stack rewinds the body and sends the request again on
/// its own; this body refuses to rewind, so the stack ends the reply with
/// ContentReSendError instead. A first send never rewinds it.
class OnceBody final : public QIODevice {
public:
    OnceBody(QByteArray body, QObject *parent) : QIODevice(parent), m_body(std::move(body))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_body.size(); }
    bool seek(qint64 pos) override { return pos == this->pos() && QIODevice::seek(pos); }
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, qint64(m_body.size()) - pos());
        if (n <= 0)
            return 0;
        std::memcpy(data, m_body.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_body;
};

/// A manager of one request's own: its connection is new, so the request never goes
/// out on a kept-alive connection that the server closed while it sat idle (where the
/// stack could only send it again). A child of the client's manager, so that it goes,
/// and its reply ends, with the client.
QNetworkAccessManager *managerOfOne(QNetworkAccessManager *shared)
{
    auto *own = new QNetworkAccessManager(shared);
    own->setCookieJar(nullptr);
    own->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    own->setProxy(shared->proxy());
    return own;
}

bool isSuccess(const QVariant &status)
{
    const int code = status.isValid() ? status.toInt() : 0;
    return code >= 200 && code <= 299;
}

/// True when the reply announced a body length that did not arrive. The network stack
/// can end a reply whose connection closed in the middle of its body as if it were
/// complete; a length is only comparable when the body was not decompressed on the way.
bool cutShort(const QNetworkReply &reply, qint64 receivedBytes)
{
    if (reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 204)
        return false;
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed();
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0)
        return false;
    bool ok = false;
    const qint64 announced = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && announced != receivedBytes;
}

/// What a streamed exchange keeps of an error status's body: enough for a JSON message.
constexpr qint64 kErrorBodyBytes = 64 * 1024;

/// One exchange. With `file`, the body of a successful answer is written into it (left
/// uncommitted for the caller); otherwise every body is held in memory up to the cap.
QCoro::Task<HttpOutcome> exchange(QNetworkAccessManager *nam, HttpExchange ex, QSaveFile *file)
{
    HttpOutcome out;
    QNetworkRequest request(ex.url);
    applyTrustedRoots(request);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(0);
    for (const auto &[k, v] : ex.headers)
        request.setRawHeader(k, v);

    QNetworkReply *reply = nullptr;
    QPointer<QNetworkAccessManager> own;
    QIODevice *body = nullptr;
    if (ex.method == "GET") {
        reply = nam->get(request);
    } else {
        // Sent once: see performHttp. Over HTTP/1.1 alone, whose repeat the body above
        // stops; a connection of its own gains nothing from HTTP/2.
        own = managerOfOne(nam);
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        body = ex.bodyStream ? ex.bodyStream(own) : new OnceBody(ex.body, own);
        reply = own->sendCustomRequest(request, ex.method, body);
    }

    QPointer<QNetworkReply> guard(reply);
    enum class Phase { connecting, sending, receiving } phase = Phase::connecting;
    std::optional<TransportFault::Type> abortedFor;
    bool certificateRefused = false;
    QByteArray collected;
    qint64 receivedBytes = 0;
    bool toFile = false; // the answer is a success and its body goes into `file`

    QTimer timer;
    timer.setSingleShot(true);
    auto arm = [&](std::chrono::milliseconds ms) {
        if (ms.count() > 0)
            timer.start(ms);
        else
            timer.stop();
    };
    QObject::connect(&timer, &QTimer::timeout, reply, [&]() {
        abortedFor = phase == Phase::connecting ? TransportFault::Type::connectTimeout
                   : phase == Phase::sending    ? TransportFault::Type::sendTimeout
                                                : TransportFault::Type::receiveTimeout;
        reply->abort();
    });
    auto connected = [&]() {
        if (phase != Phase::connecting)
            return;
        if (!ex.hasBody) {
            // Nothing to send: from here on the exchange waits for the answer, whether or
            // not the stack reports the request as sent (it may not over every protocol).
            phase = Phase::receiving;
            arm(ex.receiveTimeout);
            return;
        }
        phase = Phase::sending;
        arm(ex.sendTimeout);
    };
    QObject bodyWatch; // its connection goes with this exchange
    if (auto *stream = qobject_cast<MultipartStream *>(body)) {
        // The stack ends the reply itself when a read of its body fails; the exchange tells
        // why.
        QObject::connect(stream, &MultipartStream::unreadable, &bodyWatch, [&]() {
            if (!abortedFor)
                abortedFor = TransportFault::Type::bodyUnreadable;
        });
    }
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&](qint64 sent, qint64) {
        if (sent > 0)
            connected();
    });
    bool encrypted = false;
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [&]() {
        encrypted = true;
        connected();
    });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [&]() {
        connected();
        phase = Phase::receiving;
        arm(ex.receiveTimeout);
    });
    auto received = [&]() {
        connected();
        phase = Phase::receiving;
        arm(ex.receiveTimeout);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&]() {
        received();
        toFile = file && isSuccess(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute));
    });
    // Takes what has arrived; false when the exchange has to end here.
    auto take = [&]() {
        if (!reply->isOpen())
            return true;
        const QByteArray chunk = reply->readAll();
        receivedBytes += chunk.size();
        if (toFile) {
            if (file->write(chunk) != chunk.size()) {
                abortedFor = TransportFault::Type::fileError;
                return false;
            }
            out.savedBytes += chunk.size();
        } else if (file) {
            // An error status's body: only its start is worth reading.
            collected += chunk.left(qMax<qint64>(0, kErrorBodyBytes - collected.size()));
        } else {
            collected += chunk;
            if (collected.size() > ex.maxBodyBytes) {
                abortedFor = TransportFault::Type::tooLarge;
                return false;
            }
        }
        return true;
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&]() {
        received();
        if (!take())
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 got, qint64 total) {
        if (ex.onProgress)
            ex.onProgress(got, total);
    });
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError> &errors) {
        certificateRefused = !errors.isEmpty();
    });
    arm(ex.connectTimeout);

    // Wait for the end of the reply, or for the reply itself to go away (its access
    // manager was deleted): either way the exchange is over.
    if (!reply->isFinished()) {
        detail::ExchangeEnd ended;
        QObject::connect(reply, &QNetworkReply::finished, &ended, &detail::ExchangeEnd::ended);
        QObject::connect(reply, &QObject::destroyed, &ended, &detail::ExchangeEnd::ended);
        co_await qCoro(&ended, &detail::ExchangeEnd::ended);
    }
    timer.stop();
    if (guard)
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
    if (!guard) {
        if (own)
            own->deleteLater();
        out.fault = TransportFault{TransportFault::Type::cancelled, QNetworkReply::OperationCanceledError};
        co_return out;
    }
    if (!abortedFor && !take())
        reply->abort();

    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (abortedFor) {
        out.fault = TransportFault{*abortedFor, error};
    } else if (isTransportError(error) || (error != QNetworkReply::NoError && !statusAttr.isValid())) {
        TransportFault f;
        f.qtError = error;
        switch (error) {
        case QNetworkReply::TimeoutError: f.type = TransportFault::Type::receiveTimeout; break;
        case QNetworkReply::OperationCanceledError: f.type = TransportFault::Type::cancelled; break;
        case QNetworkReply::SslHandshakeFailedError:
            f.type = certificateRefused ? TransportFault::Type::badCertificate : TransportFault::Type::connectionError;
            f.tls = !certificateRefused;
            break;
        case QNetworkReply::RemoteHostClosedError:
            // Closed in the middle of the TLS handshake: the peer does not speak TLS to us.
            if (ex.url.scheme() == QLatin1String("https") && !encrypted) {
                f.type = TransportFault::Type::connectionError;
                f.tls = true;
                break;
            }
            f.type = TransportFault::Type::connectionError;
            break;
        case QNetworkReply::ContentReSendError:
            // The connection closed after the request went out, and the stack would have
            // sent it again: the server may have acted on it, so it is not repeated.
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            f.type = TransportFault::Type::connectionError;
            break;
        default: f.type = TransportFault::Type::unknown; break;
        }
        f.osErrorNumber = osErrorFor(error);
        out.fault = f;
    } else if (cutShort(*reply, receivedBytes)) {
        // The stack may report a body whose connection closed early as complete.
        out.fault = TransportFault{TransportFault::Type::connectionError, QNetworkReply::RemoteHostClosedError};
        out.fault->osErrorNumber = osErrorFor(QNetworkReply::RemoteHostClosedError);
    } else {
        out.status = statusAttr.isValid() ? statusAttr.toInt() : 0;
        out.body = std::move(collected);
        for (const auto &pair : reply->rawHeaderPairs())
            out.headers.append(pair);
    }
    reply->deleteLater();
    if (own)
        own->deleteLater();
    co_return out;
}

} // namespace

QCoro::Task<HttpOutcome> performHttp(QNetworkAccessManager *nam, HttpExchange ex)
{
    return exchange(nam, std::move(ex), nullptr);
}

QCoro::Task<HttpOutcome> performHttpToFile(QNetworkAccessManager *nam, HttpExchange ex, QString destination)
{
    // Opened before anything is sent: a destination that cannot be written costs no request.
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly)) {
        HttpOutcome out;
        out.fault = TransportFault{TransportFault::Type::fileError};
        co_return out;
    }
    HttpOutcome out = co_await exchange(nam, std::move(ex), &file);
    if (!out.fault && out.status >= 200 && out.status <= 299) {
        if (!file.commit())
            out.fault = TransportFault{TransportFault::Type::fileError};
    } else {
        // Nothing of a failed or refused download is left behind.
        file.cancelWriting();
    }
    co_return out;
}

ApiError mapTransportFault(const TransportFault &fault, const L &l)
{
    switch (fault.type) {
    case TransportFault::Type::connectTimeout:
    case TransportFault::Type::sendTimeout:
    case TransportFault::Type::receiveTimeout:
        return ApiError(ApiErrorKind::timeout, l.errTimeout());
    case TransportFault::Type::badCertificate:
        return ApiError(ApiErrorKind::network, l.errCert());
    case TransportFault::Type::cancelled:
        return ApiError(ApiErrorKind::unknown, l.errCancelled());
    case TransportFault::Type::tooLarge:
        return ApiError(ApiErrorKind::unknown, l.errTooLarge());
    case TransportFault::Type::fileError:
        return ApiError(ApiErrorKind::unknown, l.errFileNotSaved());
    case TransportFault::Type::bodyUnreadable:
        return ApiError(ApiErrorKind::unknown, l.taskAttachmentUnreadable());
    case TransportFault::Type::connectionError:
    case TransportFault::Type::unknown:
        break;
    }
    return ApiError(ApiErrorKind::network, networkErrorText(fault.qtError, fault.tls, fault.osErrorNumber, l));
}

} // namespace sovra
