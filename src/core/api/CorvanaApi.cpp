/*
 * Talks to the hosting API through its own network access manager, which keeps no cookie jar and
 * does not follow redirects. Each endpoint method builds its path and JSON body and goes through
 * _call. _call sends the request, turns transport faults into ApiErrors, and returns the reply
 * object only for a 2xx status whose "status" member is not "error"; every other reply becomes an
 * ApiError through mapFailure. The endpoint methods then read their members from the reply and
 * throw a bad-response or not-found error when a required one is missing, while login and usage
 * reshape failures further. Messages use the language read from the language source at the start
 * of each call, and that language is held across the call's suspension.
 */
#include "CorvanaApi.h"

#include "core/networking/OpenableAddress.h"

#include "BuildConfig.h"
#include "L.h"
#include "core/api/models/FormatError.h"
#include "core/api/models/JsonRead.h"
#include "core/config/Env.h"
#include "core/i18n/LocaleProviders.h"
#include "core/networking/ApiClient.h"
#include "core/networking/HttpTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

namespace sovra {

namespace {

const QString kStatus = QStringLiteral("status");
const QString kMessage = QStringLiteral("message");
const QString kError = QStringLiteral("error");
const QString kField = QStringLiteral("field");
const QString kRequiresAddress = QStringLiteral("requires_address");

// Built once, on first use. Any case-insensitive match of one of these phrases anywhere in a
// message marks it as a wrong-login answer.
const QRegularExpression &badCredentials()
{
    static const QRegularExpression rx(
        QStringLiteral("invalid credentials|incorrect|wrong password|do not match|yanlış|неверн"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return rx;
}

/// Present and neither null nor text.
bool notText(const QJsonValue &v)
{
    // A missing or null member counts as absent and passes, while a number, bool, object or array
    // fails the text check.
    return !v.isUndefined() && !v.isNull() && !v.isString();
}

/// The object elements of a list member, each parsed; an empty list when the member is
/// not a list.
template<class T>
QList<T> recordsOf(const QJsonObject &body, const QString &key)
{
    // For example, [{...}, 3, null] yields one record, and a member that holds a single object
    // rather than a list yields none.
    QList<T> out;
    const QJsonValue v = body.value(key);
    if (!v.isArray())
        return out;
    for (const QJsonValue e : v.toArray())
        if (e.isObject())
            out.append(T::parse(e.toObject()));
    return out;
}

QString idText(qint64 id)
{
    return QString::number(id);
}

/// The hosting API's transport rules: a cancelled request counts as a network failure;
/// everything else as for the mail service.
ApiError transportFailure(const TransportFault &fault, const L &l)
{
    // Only a cancelled transfer is treated differently: it becomes a network error, with text
    // built from the Qt error, the TLS state and the OS error number.
    if (fault.type == TransportFault::Type::cancelled)
        return ApiError(ApiErrorKind::network, networkErrorText(fault.qtError, fault.tls, fault.osErrorNumber, l));
    return mapTransportFault(fault, l);
}

} // namespace

CorvanaApi::CorvanaApi(LanguageSource languageSource, QString baseUrl)
    : m_languageSource(std::move(languageSource)), m_baseUrl(std::move(baseUrl)),
      m_userAgent(Env::userAgent().toUtf8()), m_nam(std::make_unique<QNetworkAccessManager>())
{
    // With no cookie jar, cookies the server sets are not kept for later calls, so each call is
    // authenticated only by the headers _call adds.
    m_nam->setCookieJar(nullptr);
    // Redirects are returned as they are, so a 302 reaches _call as status 302, falls outside 2xx,
    // and lands in mapFailure's default branch as unknown.
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

CorvanaApi::~CorvanaApi()
{
    // Calls still in flight end now, as failures: their replies are aborted, and the
    // access manager stays until they have taken the news.
    for (QNetworkReply *reply : m_nam->findChildren<QNetworkReply *>())
        reply->abort();
    // release() hands the manager to deleteLater, so the unique_ptr does not delete it when the
    // destructor ends.
    m_nam.release()->deleteLater();
}

QString CorvanaApi::defaultBaseUrl()
{
    // Paths are appended to this text without a separator, so "/login" becomes the build's base
    // followed by "/api/mobile/login".
    return QString::fromUtf8(build::kCorvanaBase) + QStringLiteral("/api/mobile");
}

// _call reads both values when it builds its exchange, so a change applies only to calls started
// afterwards, not to calls already waiting.
void CorvanaApi::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive)
{
    m_connectTimeout = connect;
    m_receiveTimeout = receive;
}

std::shared_ptr<const L> CorvanaApi::t() const
{
    // When there is no language source, a null pointer is passed to orDefaultL.
    return orDefaultL(m_languageSource ? m_languageSource() : nullptr);
}

bool CorvanaApi::isBadCredentialsMessage(const QString &message)
{
    // A substring match is enough: "Wrong password for this account" matches.
    return badCredentials().match(message).hasMatch();
}

std::optional<QUrl> CorvanaApi::openableAddress(const QString &text) const
{
    return sovra::openableAddress(text, QUrl(m_baseUrl));
}

ApiError CorvanaApi::mapFailure(int status, const QJsonObject &body, const L &l)
{
    const QJsonValue messageValue = body.value(kMessage);
    const QJsonValue fieldValue = body.value(kField);
    const QJsonValue errorValue = body.value(kError);
    // Every member is checked before the status is looked at, so a malformed failure body throws
    // FormatError instead of producing an ApiError.
    const bool requiresAddress = json::flag(body.value(kRequiresAddress));
    if (notText(messageValue))
        throw FormatError("\"message\" of a hosting API failure is not text");
    if (notText(fieldValue))
        throw FormatError("\"field\" of a hosting API failure is not text");
    // With requires_address set, the code is fixed to that flag, so "error" may hold any type.
    if (!requiresAddress && notText(errorValue))
        throw FormatError("\"error\" of a hosting API failure is not text");

    ApiErrorKind kind;
    // A 2xx reply whose status member is "error" also arrives here: with status 200 it takes the
    // default branch and becomes unknown, 418 also becomes unknown, and 503 becomes server.
    switch (status) {
    case 400:
    case 409:
    case 422: kind = ApiErrorKind::validation; break;
    case 401:
    case 403: kind = ApiErrorKind::unauthorized; break;
    case 404: kind = ApiErrorKind::notFound; break;
    case 429: kind = ApiErrorKind::rateLimited; break;
    default: kind = status < 500 ? ApiErrorKind::unknown : ApiErrorKind::server; break;
    }

    const QString message = messageValue.toString().trimmed();
    // requires_address takes priority over "error" when both are present. With neither, the error
    // carries no code.
    std::optional<QString> code;
    if (requiresAddress)
        code = kRequiresAddress;
    else if (errorValue.isString())
        code = errorValue.toString();

    ApiError::FieldErrors fields;
    // Field errors need both members to be text. The trimmed message is stored under the field
    // name, even when trimming has left it empty.
    if (fieldValue.isString() && messageValue.isString())
        fields.insert(fieldValue.toString(), {message});

    // An empty or absent message falls back to the generic unexpected-error text, while the code
    // and field errors are kept.
    return ApiError(kind, message.isEmpty() ? l.errUnexpected() : message, code, status, fields);
}

QCoro::Task<QJsonObject> CorvanaApi::_call(QByteArray method, QString path, std::optional<JsonBody> body,
                                           std::optional<QString> token)
{
    // Everything the call needs after its suspension is taken now.
    const std::shared_ptr<const L> l = t();

    // The path is appended as raw encoded bytes, so callers must encode any free-text segment
    // themselves, as epointStatus does with pathSegment; numeric ids need no encoding.
    HttpExchange ex = serviceExchange(method, QUrl::fromEncoded(m_baseUrl.toUtf8() + path.toUtf8()), m_connectTimeout,
                                      m_receiveTimeout, m_userAgent, *l);
    if (body)
        setBody(ex, body->toJson(), "application/json");
    // Calls made without a token, such as login, register and the package list, send no
    // Authorization header.
    if (token)
        ex.headers.append(qMakePair(QByteArray("Authorization"), bearer(*token)));

    const HttpOutcome outcome = co_await performHttp(m_nam.get(), std::move(ex));
    if (outcome.fault)
        throw transportFailure(*outcome.fault, *l);

    const int status = outcome.status;
    QJsonObject reply;
    QJsonParseError parseError{};
    // A body that is not JSON, or not an object, leaves reply empty. On success the caller then
    // gets {}, and on failure mapFailure sees no message and uses the generic text.
    const QJsonDocument doc = QJsonDocument::fromJson(outcome.body, &parseError);
    if (parseError.error == QJsonParseError::NoError && doc.isObject())
        reply = doc.object();

    const QJsonValue replyStatus = reply.value(kStatus);
    // A JSON "status":"error" overrides a 2xx status, so the call fails even though the HTTP
    // status was 200.
    const bool saysError = replyStatus.isString() && replyStatus.toString() == kError;
    if (status >= 200 && status <= 299 && !saysError)
        co_return reply;
    throw mapFailure(status, reply, *l);
}

QCoro::Task<QJsonObject> CorvanaApi::login(QString email, QString password)
{
    // Taken before the suspension, so the rewritten error uses the language that was current when
    // the call started.
    const std::shared_ptr<const L> l = t();
    JsonBody body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    try {
        co_return co_await _call("POST", QStringLiteral("/login"), std::move(body), std::nullopt);
    } catch (const ApiError &e) {
        // A 401, or any status whose message reads like a wrong login, becomes unauthorized with
        // the code invalid_credentials. For example, 422 with "Incorrect password" becomes
        // unauthorized, and its field errors are dropped. Every other failure passes through
        // unchanged.
        if (e.status() == 401 || isBadCredentialsMessage(e.message()))
            throw ApiError(ApiErrorKind::unauthorized, l->corvanaBadCredentials(), QStringLiteral("invalid_credentials"),
                           e.status());
        throw;
    }
}

QCoro::Task<QJsonObject> CorvanaApi::registerAccount(CorvanaRegistration r)
{
    JsonBody body;
    body.add(QStringLiteral("name"), r.name)
        .add(QStringLiteral("surname"), r.surname)
        .add(QStringLiteral("email"), r.email)
        .add(QStringLiteral("password"), r.password);
    // Empty optional fields are left out of the body rather than sent as empty text. Country and
    // consent are fixed values.
    if (!r.phone.isEmpty())
        body.add(QStringLiteral("phone"), r.phone);
    if (!r.companyName.isEmpty())
        body.add(QStringLiteral("company_name"), r.companyName);
    body.add(QStringLiteral("country"), QStringLiteral("AZ"))
        .add(QStringLiteral("lang"), r.language)
        .add(QStringLiteral("gdpr_consent"), true);
    co_return co_await _call("POST", QStringLiteral("/register"), std::move(body), std::nullopt);
}

QCoro::Task<QJsonObject> CorvanaApi::me(QString token)
{
    co_return co_await _call("GET", QStringLiteral("/me"), std::nullopt, std::move(token));
}

QCoro::Task<QList<CorvanaInvoice>> CorvanaApi::invoices(QString token)
{
    const QJsonObject reply = co_await _call("GET", QStringLiteral("/invoices"), std::nullopt, std::move(token));
    // A reply without an "invoices" list yields an empty list, not an error.
    co_return recordsOf<CorvanaInvoice>(reply, QStringLiteral("invoices"));
}

QCoro::Task<CorvanaInvoice> CorvanaApi::invoice(QString token, qint64 id)
{
    const std::shared_ptr<const L> l = t();
    const QJsonObject reply =
        co_await _call("GET", QStringLiteral("/invoices/") + idText(id), std::nullopt, std::move(token));
    const QJsonValue invoice = reply.value(QStringLiteral("invoice"));
    // A 2xx reply without an invoice object is reported as not found.
    if (!invoice.isObject())
        throw ApiError(ApiErrorKind::notFound, l->errNotFound());
    co_return CorvanaInvoice::parse(invoice.toObject());
}

QCoro::Task<QJsonObject> CorvanaApi::cancelInvoice(QString token, qint64 id)
{
    co_return co_await _call("POST", QStringLiteral("/invoices/") + idText(id) + QStringLiteral("/cancel"), std::nullopt,
                             std::move(token));
}

QCoro::Task<QUrl> CorvanaApi::invoicePdfUrl(QString token, qint64 id)
{
    const std::shared_ptr<const L> l = t();
    const QJsonObject reply = co_await _call("GET", QStringLiteral("/invoices/") + idText(id) + QStringLiteral("/pdf"),
                                             std::nullopt, std::move(token));
    // The returned address must resolve as openable against the base URL; otherwise the reply
    // counts as malformed.
    const std::optional<QUrl> url = openableAddress(json::valueText(reply.value(QStringLiteral("url"))));
    if (!url)
        throw badResponseError(*l);
    co_return *url;
}

QCoro::Task<QList<CorvanaMailbox>> CorvanaApi::mailboxes(QString token, qint64 serviceId)
{
    const QJsonObject reply = co_await _call("GET", QStringLiteral("/services/") + idText(serviceId) + QStringLiteral("/emails"),
                                             std::nullopt, std::move(token));
    co_return recordsOf<CorvanaMailbox>(reply, QStringLiteral("emails"));
}

QCoro::Task<std::optional<ServiceUsage>> CorvanaApi::usage(QString token, qint64 serviceId)
{
    QJsonObject reply;
    try {
        // Any ApiError from the call, including a network failure, yields no usage instead of
        // propagating. A reply without a usage object also yields none.
        reply = co_await _call("GET", QStringLiteral("/services/") + idText(serviceId) + QStringLiteral("/usage"),
                               std::nullopt, std::move(token));
    } catch (const ApiError &) {
        co_return std::nullopt;
    }
    const QJsonValue usage = reply.value(QStringLiteral("usage"));
    if (!usage.isObject())
        co_return std::nullopt;
    co_return ServiceUsage::parse(usage.toObject());
}

QCoro::Task<QList<CorvanaPackage>> CorvanaApi::hostingPackages()
{
    // Sent without a token. Packages that have neither a monthly nor a yearly price are dropped
    // from the result.
    const QJsonObject reply = co_await _call("GET", QStringLiteral("/products?type=hosting"), std::nullopt, std::nullopt);
    QList<CorvanaPackage> offered;
    for (CorvanaPackage &p : recordsOf<CorvanaPackage>(reply, QStringLiteral("products")))
        if (p.monthly() || p.yearly())
            offered.append(std::move(p));
    co_return offered;
}

QCoro::Task<QJsonObject> CorvanaApi::createOrder(QString token, QString domain, qint64 priceId, qint64 productId)
{
    JsonBody body{{QStringLiteral("product_id"), productId},
                  {QStringLiteral("price_id"), priceId},
                  {QStringLiteral("domain"), domain},
                  {QStringLiteral("payment_method"), QStringLiteral("none")}};
    co_return co_await _call("POST", QStringLiteral("/orders"), std::move(body), std::move(token));
}

QCoro::Task<QJsonObject> CorvanaApi::createBillingProfile(QString token, CorvanaBillingProfile p)
{
    JsonBody body;
    // The profile kind and country are fixed, and phone and email are sent only when they are not
    // empty.
    body.add(QStringLiteral("kind"), QStringLiteral("individual"))
        .add(QStringLiteral("name"), p.name)
        .add(QStringLiteral("surname"), p.surname)
        .add(QStringLiteral("address"), p.address)
        .add(QStringLiteral("country_id"), 15);
    if (!p.phone.isEmpty())
        body.add(QStringLiteral("phone"), p.phone);
    if (!p.email.isEmpty())
        body.add(QStringLiteral("email"), p.email);
    co_return co_await _call("POST", QStringLiteral("/billing-profiles"), std::move(body), std::move(token));
}

QCoro::Task<EpointCheckout> CorvanaApi::epointCheckout(QString token, qint64 invoiceId, double amount)
{
    const std::shared_ptr<const L> l = t();
    JsonBody body{{QStringLiteral("type"), QStringLiteral("invoice")},
                  {QStringLiteral("invoice_id"), invoiceId},
                  {QStringLiteral("amount"), amount}};
    const QJsonObject reply = co_await _call("POST", QStringLiteral("/epoint/checkout"), std::move(body), std::move(token));
    const QString orderId = json::valueText(reply.value(QStringLiteral("order_id")));
    const std::optional<QUrl> url = openableAddress(json::valueText(reply.value(QStringLiteral("redirect_url"))));
    // The checkout needs both an order id and an openable redirect address; if either is missing,
    // the whole reply counts as malformed.
    if (orderId.isEmpty() || !url)
        throw badResponseError(*l);
    co_return EpointCheckout{orderId, *url};
}

QCoro::Task<QString> CorvanaApi::epointStatus(QString token, QString orderId)
{
    // The order id is free text from an earlier reply, so it is encoded as one path segment before
    // it is appended.
    const QJsonObject reply = co_await _call("GET", QStringLiteral("/epoint/status/") + pathSegment(orderId),
                                             std::nullopt, std::move(token));
    // When order_status is missing, the status defaults to "pending", so the caller keeps waiting
    // instead of failing.
    co_return json::valueText(reply.value(QStringLiteral("order_status")), QStringLiteral("pending"));
}

const state::Provider<std::shared_ptr<CorvanaApi>> corvanaApiProvider(
    QStringLiteral("corvanaApiProvider"), [](state::Ref ref) {
        // Reads the language at each call without watching it, so the client never changes.
        state::Container *container = &ref.container();
        // The captured container pointer is used at every message lookup, so the container must
        // outlive this client.
        return std::make_shared<CorvanaApi>([container] { return container->read(lProvider); });
    });

} // namespace sovra
