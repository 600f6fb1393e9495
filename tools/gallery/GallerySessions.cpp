#include "GallerySessions.h"

#include "L.h"
#include "StandinServer.h"
#include "core/api/CorvanaApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CompanySessionController.h"
#include "core/auth/SessionProviders.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/Container.h"
#include "core/storage/PreferencesStore.h"
#include "core/storage/ProtectedStore.h"
#include "core/storage/SecureStore.h"

#include <QCoroTask>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace gallery {

using namespace sovra;

namespace {
const QString kPassword = QStringLiteral("sovra-demo-1");
const QString kNurlan = QStringLiteral("nurlan@nurlan-tikinti.az");
} // namespace

QList<SessionKind> sessionKinds()
{
    // Each entry holds, in order, the name, whether the company session opens first, the mailboxes
    // to sign in, and the staff mailbox for manager view.
    return {
        {QStringLiteral("mailbox"), false, {QStringLiteral("aysel@nurlan-tikinti.az")}, {}},
        {QStringLiteral("manager"), true, {kNurlan}, {}},
        {QStringLiteral("company"), true, {}, {}},
        {QStringLiteral("comanager"), false, {QStringLiteral("rashad@nurlan-tikinti.az")}, {}},
        {QStringLiteral("managerview"), true, {}, QStringLiteral("aysel@nurlan-tikinti.az")},
    };
}

struct Sessions::Data {
    state::Container &c;
    standin::StandinServer server;
    // Shared with the secure store factory below, so the store the container builds and this
    // struct use one memory keychain.
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    explicit Data(state::Container &container) : c(container) {}

    const AuthState &s() { return c.read(authControllerProvider); }
    std::shared_ptr<AuthController> auth() { return c.notifier(authControllerProvider); }
};

Sessions::Sessions(state::Container &container) : d(std::make_unique<Data>(container))
{
    // Port 0 lets the system pick a free port. On failure no override is installed and `listening`
    // reports false.
    if (!d->server.listenLoopback(0))
        return;
    const QString base = d->server.baseUrl().toString();
    auto keychain = d->keychain;
    container.overrideWith(secureStoreProvider, [keychain](state::Ref) { return std::make_shared<SecureStore>(keychain); });
    container.overrideWithValue(preferencesStoreProvider,
                                std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
    container.overrideWithValue(mailApiBaseProvider, base + QStringLiteral("/api/v1"));
    container.overrideWith(corvanaApiProvider, [base, &container](state::Ref) {
        // The language callback reads `lProvider` on every call, so the API follows later locale
        // changes.
        return std::make_shared<CorvanaApi>([&container] { return container.read(lProvider); },
                                            base + QStringLiteral("/api/mobile"));
    });
    container.notifier(localeProvider)->set(QStringLiteral("en"));
    // Reading the notifier creates the controller in `checking`; the loop below pumps events for
    // at most 5 seconds until it leaves that stage.
    d->auth();
    QElapsedTimer waited;
    waited.start();
    while (d->s().stage == AuthStage::checking && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

Sessions::~Sessions() = default;

bool Sessions::listening() const
{
    return d->server.baseUrl().port() > 0;
}

bool Sessions::open(const SessionKind &kind)
{
    const auto failed = [&](const char *step) {
        std::fprintf(stderr, "%s: %s failed\n", qPrintable(kind.name), step);
        return false;
    };
    // Each round ends the active mailbox session, or the company session when no mailbox is
    // active. Ten rounds bound the loop, and the check after it reports a sign-out that never took
    // effect.
    for (int guard = 0; guard < 10 && d->s().stage == AuthStage::loggedIn; ++guard) {
        if (d->s().activeEmail)
            QCoro::waitFor(d->auth()->logout());
        else
            QCoro::waitFor(d->auth()->logoutCompany());
    }
    if (d->s().stage == AuthStage::loggedIn)
        return failed("signing out");
    if (kind.company
        && !QCoro::waitFor(d->c.read(companySessionProvider)->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1"))))
        return failed("the hosting sign-in");
    for (const QString &email : kind.mailboxes) {
        QCoro::waitFor(d->auth()->login(email, kPassword, QStringLiteral("Gallery")));
        // Mailboxes open in list order, so the last stays active; a sign-in that leaves another
        // address active counts as failed.
        if (d->s().activeEmail != email)
            return failed("a mailbox sign-in");
    }
    if (!kind.managerView.isEmpty() && QCoro::waitFor(d->c.read(companySessionProvider)->openAsManager(kind.managerView)))
        return failed("opening a staff mailbox");
    return true;
}

} // namespace gallery
