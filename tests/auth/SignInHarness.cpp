/*
 * Builds a sign-in test bed around a local HTTP server that listens on a loopback port chosen by
 * the system. The constructor points the API addresses, protected storage, preferences, cache
 * forgetter and URL opener of a private state container at that server and at in-memory objects,
 * then installs that container as the application's. The session controller read from the
 * container starts no work until a method reads it. Tests script the server's next replies, drive
 * the controller, and read back the requests received, the stored values and the opened addresses.
 */
#include "SignInHarness.h"

#include "core/auth/SessionProviders.h"
#include "core/api/CorvanaApi.h"
#include "core/auth/AuthController.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/UrlOpener.h"
#include "core/storage/PreferencesStore.h"
#include "core/storage/SecureStore.h"

#include "Totp.h"

#include <QDateTime>
#include <QDebug>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace sovra::test {

class RecordingUrlOpener final : public UrlOpener {
public:
    // Returning true tells the caller that the address was opened.
    bool open(const QUrl &url) override
    {
        opened << url.toString();
        return true;
    }
    QStringList opened;
};

SignInHarness::SignInHarness()
    : m_keychain(std::make_shared<MemoryProtectedStore>()),
      m_opener(std::make_shared<RecordingUrlOpener>()),
      m_container(std::make_unique<state::Container>())
{
    // Port 0 lets the system choose a free port; the base address is read only after listening has
    // begun.
    m_server.listenLoopback(0);
    const QString base = m_server.baseUrl().toString();
    state::Container *c = m_container.get();
    auto keychain = m_keychain;
    // The store shares the in-memory keychain held by the harness, so storedValue and lockStore
    // act on what the application writes.
    c->overrideWith(secureStoreProvider, [keychain](state::Ref) { return std::make_shared<SecureStore>(keychain); });
    c->overrideWithValue(mailApiBaseProvider, base + QStringLiteral("/api/v1"));
    // The client reads lProvider from the container on each call rather than taking one value at
    // construction.
    c->overrideWith(corvanaApiProvider, [base, c](state::Ref) {
        return std::make_shared<CorvanaApi>([c] { return c->read(lProvider); }, base + QStringLiteral("/api/mobile"));
    });
    c->overrideWith(cacheForgetterProvider, [](state::Ref) { return CacheForgetter([](const QString &) {}); });
    c->overrideWithValue(preferencesStoreProvider,
                         std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
    auto opener = m_opener;
    c->overrideWith(urlOpenerProvider, [opener](state::Ref) { return std::shared_ptr<UrlOpener>(opener); });
    // The destructor clears the application container only while it is still this one, so a
    // container installed later is left in place.
    state::Container::setApp(c);
}

SignInHarness::~SignInHarness()
{
    if (state::Container::app() == m_container.get())
        state::Container::setApp(nullptr);
}

QString SignInHarness::totpNow() const
{
    return standin::totp::code(leylaSecret, QDateTime::currentSecsSinceEpoch());
}

void SignInHarness::resetSession()
{
    auto auth = m_container->notifier(authControllerProvider);
    // The coroutine is started but not awaited, so this returns once it first suspends; at most 20
    // logouts run while an address or company session remains, and errors are only logged, so
    // tests poll sessionIsClean.
    [](std::shared_ptr<AuthController> a) -> QCoro::Task<void> {
        try {
            if (a->state().stage == AuthStage::twoFactor)
                a->cancelTwoFactor();
            for (int i = 0; i < 20 && (a->state().activeEmail || a->state().company); ++i)
                co_await a->logout();
            a->clearError();
        } catch (const std::exception &e) {
            qWarning() << "[signin-test] reset failed:" << e.what();
        }
    }(auth);
}

bool SignInHarness::sessionIsClean() const
{
    const AuthState &s = m_container->read(authControllerProvider);
    return s.stage == AuthStage::loggedOut && !s.busy && !s.activeEmail && !s.company && s.accounts.isEmpty()
        && !s.addingAccount && !s.error;
}

int SignInHarness::requestsTo(const QString &pathEnd) const
{
    int n = 0;
    // Paths are matched by their end: "/login" counts every path that ends with it.
    for (const standin::ReceivedRequest &r : m_server.requests())
        if (r.path.endsWith(pathEnd))
            ++n;
    return n;
}

QString SignInHarness::lastBodyValue(const QString &pathEnd, const QString &key) const
{
    const QList<standin::ReceivedRequest> all = m_server.requests();
    // The list is walked newest first; a number such as 6 comes back as "6", and no matching
    // request or member gives "".
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (it->path.endsWith(pathEnd))
            return it->json().value(key).toVariant().toString();
    return {};
}

void SignInHarness::clearRequests() { m_server.clearRequests(); }

QStringList SignInHarness::openedUrls() const { return m_opener->opened; }

void SignInHarness::scriptJson(int status, const QString &json, const QString &retryAfter, int delayMs)
{
    standin::ScriptedReply reply;
    reply.status = status;
    reply.delayMs = delayMs;
    reply.body = json.toUtf8();
    // The Retry-After header is added only when a value is given.
    if (!retryAfter.isEmpty())
        reply.headers << qMakePair(QByteArray("Retry-After"), retryAfter.toUtf8());
    m_server.enqueue(reply);
}

void SignInHarness::scriptDrop()
{
    standin::ScriptedReply reply;
    reply.drop = true;
    m_server.enqueue(reply);
}

void SignInHarness::scriptChallenge(int expiresIn, double expiresAtOffset, bool recoveryAvailable)
{
    QJsonObject data{{QStringLiteral("two_factor_required"), true},
                     {QStringLiteral("challenge_token"), QStringLiteral("scripted-challenge")},
                     {QStringLiteral("recovery_available"), recoveryAvailable}};
    // A non-positive expiresIn leaves out expires_in; an offset of 1.5 gives an expiry 1500 ms
    // after now, as UTC ISO text with milliseconds.
    if (expiresIn > 0)
        data.insert(QStringLiteral("expires_in"), expiresIn);
    if (!std::isnan(expiresAtOffset))
        data.insert(QStringLiteral("expires_at"), QDateTime::currentDateTimeUtc()
                                                      .addMSecs(qint64(expiresAtOffset * 1000))
                                                      .toString(Qt::ISODateWithMs));
    // The challenge goes inside a "data" object with status 200.
    m_server.enqueueJson(200, QJsonObject{{QStringLiteral("data"), data}});
}

void SignInHarness::clearScripted() { m_server.clearScripted(); }

void SignInHarness::rememberEmail(const QString &email)
{
    // Written the way the application writes it; waits for the write to end.
    bool done = false;
    QEventLoop loop;
    // If the write ends without suspending, done is already true and the loop is skipped, since
    // nothing would quit it; write errors are swallowed.
    [](std::shared_ptr<SecureStore> store, QString e, bool *flag, QEventLoop *l) -> QCoro::Task<void> {
        try {
            co_await store->writeEmail(e);
        } catch (...) {
        }
        *flag = true;
        l->quit();
    }(m_container->read(secureStoreProvider), email, &done, &loop);
    if (!done)
        loop.exec();
}

QString SignInHarness::storedValue(const QString &key) const { return m_keychain->values.value(key); }

void SignInHarness::lockStore(bool locked)
{
    // A set failure kind makes every keychain operation fail with it until it is reset.
    if (locked)
        m_keychain->failWith = StoreError::Kind::timeout;
    else
        m_keychain->failWith.reset();
}

// Invalidating drops the controller, so the next read builds one that restores from the store.
void SignInHarness::restartSession() { m_container->invalidate(authControllerProvider); }

void SignInHarness::endSession() { m_container->notifier(authControllerProvider)->sessionExpired(); }

} // namespace sovra::test
