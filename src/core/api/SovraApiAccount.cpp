// Sessions, security, profile pictures, settings, usage and signatures.
#include "SovraApi.h"

#include "core/api/models/JsonRead.h"

namespace sovra {

namespace {
// Sign-ins carry no bearer token at all (see SovraApi.h): they are the only routes open
// without a session.
const std::optional<QString> kNoToken = QString();
} // namespace

// Email, password and device name are sent exactly as given. kNoToken and Access::open keep any
// stored token off this request. The reply's "data" must be an object, otherwise FormatError is
// thrown.
QCoro::Task<QJsonObject> SovraApi::login(QString deviceName, QString email, QString password)
{
    // The local copy of the shared pointer lives in the coroutine frame, so the ApiClient stays
    // alive across the co_await even if this SovraApi is destroyed meanwhile. Every operation
    // below starts the same way.
    const auto c = m_client;
    auto request = c->post(QStringLiteral("/auth/login"),
        {.body = JsonBody{{QStringLiteral("email"), email}, {QStringLiteral("password"), password},
             {QStringLiteral("device_name"), deviceName}},
            .withToken = kNoToken,
            .access = Access::open});
    const ApiResult r = co_await std::move(request);
    co_return dataObject(r);
}

QCoro::Task<QJsonObject> SovraApi::corvanaLogin(QString deviceName, QString corvanaToken)
{
    const auto c = m_client;
    // The hosting token goes in the body under "jwt" and never as a header.
    auto request = c->post(QStringLiteral("/auth/corvana"),
        {.body = JsonBody{{QStringLiteral("jwt"), corvanaToken}, {QStringLiteral("device_name"), deviceName}},
            .withToken = kNoToken,
            .access = Access::open});
    const ApiResult r = co_await std::move(request);
    co_return dataObject(r);
}

QCoro::Task<QJsonObject> SovraApi::twoFactorChallenge(QString challengeToken, QString code, QString recoveryCode)
{
    const auto c = m_client;
    JsonBody body{{QStringLiteral("challenge_token"), challengeToken}};
    // Only non-empty answers are sent. With code "123456" and no recovery code, the body holds
    // "challenge_token" and "code". With both empty, it holds only "challenge_token".
    if (!code.isEmpty())
        body.add(QStringLiteral("code"), code);
    if (!recoveryCode.isEmpty())
        body.add(QStringLiteral("recovery_code"), recoveryCode);
    auto request = c->post(QStringLiteral("/2fa/challenge"), {.body = std::move(body), .withToken = kNoToken, .access = Access::open});
    const ApiResult r = co_await std::move(request);
    co_return dataObject(r);
}

QCoro::Task<AccountInfo> SovraApi::me()
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/auth/me"));
    const ApiResult r = co_await std::move(request);
    co_return AccountInfo::parse(dataObject(r));
}

QCoro::Task<void> SovraApi::logout()
{
    const auto c = m_client;
    auto request = c->post(QStringLiteral("/auth/logout"));
    // The reply body is ignored, but a failed request still throws its ApiError out of the awaited
    // task.
    co_await std::move(request);
}

QCoro::Task<void> SovraApi::changePassword(JsonBody body)
{
    const auto c = m_client;
    auto request = c->post(QStringLiteral("/password"), {.body = std::move(body)});
    co_await std::move(request);
}

QCoro::Task<TwoFactorStatus> SovraApi::twoFactor()
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/2fa"));
    const ApiResult r = co_await std::move(request);
    co_return TwoFactorStatus::parse(dataObject(r));
}

QCoro::Task<TwoFactorEnrollment> SovraApi::enroll2fa()
{
    const auto c = m_client;
    auto request = c->post(QStringLiteral("/2fa/enroll"));
    const ApiResult r = co_await std::move(request);
    co_return TwoFactorEnrollment::parse(dataObject(r));
}

QCoro::Task<void> SovraApi::confirm2fa(QString code)
{
    const auto c = m_client;
    auto request = c->post(QStringLiteral("/2fa/confirm"), {.body = JsonBody{{QStringLiteral("code"), code}}});
    co_await std::move(request);
}

QCoro::Task<void> SovraApi::disable2fa(QString password)
{
    const auto c = m_client;
    JsonBody body;
    // An empty password leaves the body as an empty object rather than absent.
    if (!password.isEmpty())
        body.add(QStringLiteral("password"), password);
    auto request = c->post(QStringLiteral("/2fa/disable"), {.body = std::move(body)});
    co_await std::move(request);
}

QCoro::Task<QList<QJsonObject>> SovraApi::sessions()
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/sessions"));
    const ApiResult r = co_await std::move(request);
    co_return objectsOf(dataList(r));
}

QCoro::Task<void> SovraApi::revokeSession(QString sessionId)
{
    const auto c = m_client;
    // idSegment runs before del is called, so a rejected id ("", ".", "..") throws
    // std::invalid_argument and no request is built.
    auto request = c->del(QStringLiteral("/sessions/") + idSegment(sessionId));
    co_await std::move(request);
}

QCoro::Task<void> SovraApi::revokeOtherSessions()
{
    const auto c = m_client;
    auto request = c->post(QStringLiteral("/sessions/revoke-others"));
    co_await std::move(request);
}

QCoro::Task<bool> SovraApi::deleteAccount()
{
    const auto c = m_client;
    auto request =
        c->del(QStringLiteral("/me"), {.body = JsonBody{{QStringLiteral("confirm"), true}}});
    const ApiResult r = co_await std::move(request);
    // Unlike dataObject, a reply whose "data" is not an object yields false instead of throwing
    // FormatError. json::flag reads "corvana_account".
    co_return r.data.isObject() && json::flag(r.data.toObject(), "corvana_account");
}

QCoro::Task<QByteArray> SovraApi::avatarBytes()
{
    const auto c = m_client;
    auto request = c->bytes(QStringLiteral("/me/avatar"));
    // bytes returns the raw body as a QByteArray rather than an ApiResult, so no "data" check
    // applies.
    co_return co_await std::move(request);
}

QCoro::Task<std::optional<QString>> SovraApi::uploadAvatar(MultipartForm form)
{
    // This is not a coroutine. It hands m_client to uploadPicture, whose own parameter keeps the
    // client alive, and the address read from "avatar_url" may come back as none.
    return uploadPicture(m_client, QStringLiteral("/me/avatar"), std::move(form), QLatin1StringView("avatar_url"));
}

QCoro::Task<void> SovraApi::deleteAvatar()
{
    const auto c = m_client;
    auto request = c->del(QStringLiteral("/me/avatar"));
    co_await std::move(request);
}

QCoro::Task<QByteArray> SovraApi::logoBytes()
{
    const auto c = m_client;
    auto request = c->bytes(QStringLiteral("/me/logo"));
    co_return co_await std::move(request);
}

QCoro::Task<std::optional<QString>> SovraApi::uploadLogo(MultipartForm form)
{
    return uploadPicture(m_client, QStringLiteral("/me/logo"), std::move(form), QLatin1StringView("logo_url"));
}

QCoro::Task<void> SovraApi::deleteLogo()
{
    const auto c = m_client;
    auto request = c->del(QStringLiteral("/me/logo"));
    co_await std::move(request);
}

QCoro::Task<QJsonObject> SovraApi::settings()
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/settings"));
    const ApiResult r = co_await std::move(request);
    // Settings never fail on shape: non-object data gives an empty object. Data {"payload":
    // {"theme": "dark"}} gives {"theme": "dark"}, while data {"theme": "dark"} is returned whole.
    if (!r.data.isObject())
        co_return QJsonObject();
    const QJsonObject data = r.data.toObject();
    const QJsonValue payload = data.value(QStringLiteral("payload"));
    co_return payload.isObject() ? payload.toObject() : data;
}

QCoro::Task<void> SovraApi::saveSettings(QJsonObject document)
{
    const auto c = m_client;
    // The document is wrapped under "payload", the key that settings() unwraps first.
    auto request = c->put(QStringLiteral("/settings"), {.body = JsonBody{{QStringLiteral("payload"), document}}});
    co_await std::move(request);
}

QCoro::Task<QJsonObject> SovraApi::stats()
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/stats"));
    const ApiResult r = co_await std::move(request);
    co_return dataObject(r);
}

QCoro::Task<QList<Signature>> SovraApi::signatures()
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/signatures"));
    const ApiResult r = co_await std::move(request);
    // recordsOf skips any list element that is not an object, so malformed entries vanish instead
    // of throwing.
    co_return recordsOf<Signature>(dataList(r));
}

QCoro::Task<Signature> SovraApi::saveSignature(QString body, std::optional<qint64> id)
{
    const auto c = m_client;
    JsonBody json;
    // With an id, the body carries "id" and "body"; without one, it carries only "body".
    if (id)
        json.add(QStringLiteral("id"), *id);
    json.add(QStringLiteral("body"), body);
    auto request = c->post(QStringLiteral("/signatures"), {.body = std::move(json)});
    const ApiResult r = co_await std::move(request);
    co_return Signature::parse(dataObject(r));
}

QCoro::Task<void> SovraApi::deleteSignature(qint64 id)
{
    const auto c = m_client;
    // The integer id is written in decimal directly, so no segment check is needed.
    auto request = c->del(QStringLiteral("/signatures/") + QString::number(id));
    co_await std::move(request);
}

} // namespace sovra
