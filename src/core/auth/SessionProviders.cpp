// The HTTP layer of the mail service, wired to the session: the token the session holds in
// memory for each request, the session controller told of an ended session (a 401, or no
// token for a request that needs one), the interface language.
#include "core/auth/SessionProviders.h"

#include "core/auth/AuthController.h"
#include "core/auth/CompanySessionController.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/storage/MailboxAddress.h"

#include <QCoroSignal>
#include <QPointer>

#include <chrono>

namespace sovra {

namespace {

using TokenPick = std::function<std::optional<QString>(const AuthState &)>;

/// The token the session holds now, as `pick` chooses it. Until the start's restore has
/// read protected storage nobody is known to be signed in, so a request made that early
/// waits for it (at most as long as the store may take).
QCoro::Task<std::optional<QString>> heldToken(QPointer<state::Container> container, TokenPick pick)
{
    if (!container)
        co_return std::nullopt;
    std::shared_ptr<AuthController> auth = container->notifier(authControllerProvider);
    while (auth->state().stage == AuthStage::checking) {
        const auto changed = co_await qCoro(auth.get(), &state::NotifierBase::stateChanged, std::chrono::seconds(10));
        if (!changed)
            break;
    }
    co_return pick(auth->state());
}

ApiClient::LanguageSource languageOf(QPointer<state::Container> container)
{
    return [container]() { return orDefaultL(container ? container->read(lProvider) : nullptr); };
}

/// Tells the session controller that a request of the identity named by the session key
/// found no token, when the client's identity (`mine`) is the active one.
void reportMissing(ApiClient &client, QPointer<state::Container> container,
                   std::function<bool(const AuthState &)> mine)
{
    client.setTokenMissingReport(
        [container, mine]() -> std::optional<qint64> {
            // Without a session controller nobody is signed in to be ended.
            if (!container || !container->exists(authControllerProvider))
                return std::nullopt;
            const AuthState &s = container->read(authControllerProvider);
            if (!mine(s))
                return std::nullopt;
            return s.sessionKey;
        },
        [container](qint64 sessionKey) {
            if (container)
                container->notifier(authControllerProvider)->tokenMissing(sessionKey);
        });
}

} // namespace

bool SessionIdentity::operator==(const SessionIdentity &other) const
{
    return sessionKey == other.sessionKey && mailboxKey(address) == mailboxKey(other.address);
}

const state::Provider<std::shared_ptr<ApiClient>> apiClientProvider(
    QStringLiteral("apiClientProvider"), [](state::Ref ref) {
        // The client may outlive a container (a test's): a late request then finds it gone.
        QPointer<state::Container> container = &ref.container();
        auto client = std::make_shared<ApiClient>(
            [container]() {
                // Called without awaiting: the controller drops the account in its own time.
                if (container)
                    container->notifier(authControllerProvider)->sessionExpired();
            },
            [container]() { return heldToken(container, [](const AuthState &s) { return s.activeToken(); }); },
            languageOf(container), ref.watch(mailApiBaseProvider));
        // A request that needs a session found no token: the session of the identity it
        // began under is over. The identity is the session key, which changes with every
        // change of who is signed in.
        reportMissing(*client, container, [](const AuthState &) { return true; });
        return client;
    });

const state::Provider<std::shared_ptr<SovraApi>> apiProvider(QStringLiteral("apiProvider"), [](state::Ref ref) {
    return std::make_shared<SovraApi>(ref.watch(apiClientProvider));
});

const state::Family<state::Provider<std::shared_ptr<SovraApi>>, SessionIdentity> identityApiProvider(
    QStringLiteral("identityApiProvider"), [](const QString &name, const SessionIdentity &identity) {
        return std::make_unique<state::Provider<std::shared_ptr<SovraApi>>>(
            name + QStringLiteral("(%1)").arg(identity.sessionKey),
            [identity](state::Ref ref) {
                QPointer<state::Container> container = &ref.container();
                // Kept for the time after the identity has left the session: a call begun for
                // it still goes out as it, never as whoever is signed in then.
                const std::optional<QString> made =
                    ref.container().exists(authControllerProvider)
                        ? ref.read(authControllerProvider).tokenFor(identity.address)
                        : std::nullopt;
                const QString address = identity.address;
                auto client = std::make_shared<ApiClient>(
                    [container, address]() {
                        // Only the active identity's session ends; the client has already
                        // checked that the refused token is the one the session holds.
                        if (!container)
                            return;
                        const AuthState &s = container->read(authControllerProvider);
                        if (!address.isEmpty() && sameMailbox(s.activeAddress(), address))
                            container->read(apiClientProvider)->reportSessionEnd();
                    },
                    [container, address, made]() {
                        return heldToken(container, [address, made](const AuthState &s) {
                            const std::optional<QString> now = s.tokenFor(address);
                            return now ? now : made;
                        });
                    },
                    languageOf(container), ref.watch(mailApiBaseProvider));
                reportMissing(*client, container, [address](const AuthState &s) {
                    return !address.isEmpty() && sameMailbox(s.activeAddress(), address);
                });
                return std::make_shared<SovraApi>(client);
            },
            state::ProviderOptions{.autoDispose = true});
    });

const state::Family<state::Provider<std::shared_ptr<SovraApi>>, QString> quietApiProvider(
    QStringLiteral("quietApiProvider"), [](const QString &name, const QString &key) {
        return std::make_unique<state::Provider<std::shared_ptr<SovraApi>>>(
            name + QStringLiteral("(%1)").arg(key), [key](state::Ref ref) {
                QPointer<state::Container> container = &ref.container();
                auto client = std::make_shared<ApiClient>(
                    ApiClient::SessionExpired(),
                    [container, key]() {
                        return heldToken(container, [key](const AuthState &s) { return s.tokenFor(key); });
                    },
                    languageOf(container), ref.watch(mailApiBaseProvider));
                return std::make_shared<SovraApi>(client);
            });
    });

std::shared_ptr<SovraApi> quietApi(state::Container &container, const QString &address)
{
    return container.read(quietApiProvider(mailboxKey(address)));
}

SessionIdentity activeIdentity(const AuthState &session)
{
    return SessionIdentity{session.activeAddress(), session.sessionKey};
}

std::shared_ptr<SovraApi> apiWithToken(state::Container &container, QString token)
{
    QPointer<state::Container> guarded = &container;
    auto client = std::make_shared<ApiClient>(
        ApiClient::SessionExpired(),
        [token]() -> QCoro::Task<std::optional<QString>> { co_return token; },
        languageOf(guarded), container.read(mailApiBaseProvider));
    return std::make_shared<SovraApi>(client);
}

CompanyStamp CompanyStamp::of(state::Container *container)
{
    if (!container)
        return {};
    return {container->read(sessionKeyProvider), container->read(companySessionProvider)->generation()};
}

} // namespace sovra
