// Held values against the stand-in: every holder that follows the session key, loaded as one
// account, then the account switched with the other one's answers held, then failed. No
// holder keeps, and no reader is offered, the first account's value; the dashboard, the
// security page, the switcher, the narrow bar and the signature editor show loading and
// then the second account's failure. A sign-in to another company's hosting account after
// a sign-out shows nothing of the first company's dashboard.
#include "AuthFixture.h"

#include "features/accounts/AccountProviders.h"
#include "features/accounts/AccountSwitcherModel.h"
#include "features/chat/ChatProviders.h"
#include "features/company/dashboard/DashboardData.h"
#include "features/company/invoices/InvoiceList.h"
#include "features/company/dashboard/ManagerDashboardModel.h"
#include "features/contacts/ContactsProviders.h"
#include "features/contacts/DirectoryProviders.h"
#include "features/scheduled/ScheduledController.h"
#include "features/scheduled/UndoSend.h"
#include "features/inbox/InboxShellModel.h"
#include "features/mail/MailProviders.h"
#include "features/mail/RemoteImages.h"
#include "features/settings/SecurityModel.h"
#include "core/auth/ProfileProviders.h"
#include "features/settings/SecurityProviders.h"
#include "features/signature/SignatureEditorModel.h"
#include "features/tasks/state/TaskHolders.h"
#include "features/tasks/state/TaskUpdates.h"

#include "core/state/Container.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

using namespace authtest;
using sovra::standin::ReceivedRequest;
using sovra::standin::ScriptedReply;

namespace {

/// What a reader is offered of a holder, and what the holder itself holds.
struct Seen {
    bool loading = true;
    bool hasValue = false;
    bool hasError = false;
    bool heldHasValue = false;
    /// The offered value equals the one recorded for the first account.
    bool offersFirst = false;
};

/// One holder that follows the session key, type-erased for the table.
struct Holder {
    const state::ProviderBase *provider = nullptr;
    /// Its build may give a value of its own without the service (the cache's folders, the
    /// switcher's counts and photos, which swallow each mailbox's failure, the dashboard of
    /// the company session's domains, which loads without what fails).
    bool answersWithoutService = false;
    std::function<state::Subscription(state::Container &)> listen;
    std::function<void(state::Container &)> recordFirst;
    std::function<Seen(state::Container &)> seen;
};

/// A future holder, or a controller holder whose state is an `AsyncValue`.
template<class P>
Holder holder(const P &provider, bool answersWithoutService = false)
{
    using Value = std::decay_t<decltype(state::currentValue(std::declval<state::Container &>(), provider))>;
    using T = std::decay_t<decltype(*Value{}.value)>;
    auto first = std::make_shared<std::optional<T>>();
    Holder h;
    h.provider = &provider;
    h.answersWithoutService = answersWithoutService;
    h.listen = [&provider](state::Container &c) { return c.listen(provider, [] {}); };
    h.recordFirst = [&provider, first](state::Container &c) { *first = state::currentValue(c, provider).value; };
    h.seen = [&provider, first](state::Container &c) {
        const Value offered = state::currentValue(c, provider);
        Seen s;
        s.loading = offered.isLoading;
        s.hasValue = offered.hasValue();
        s.hasError = offered.hasError();
        s.heldHasValue = c.read(provider).hasValue();
        if constexpr (std::equality_comparable<T>)
            s.offersFirst = offered.value && *first && *offered.value == **first;
        else
            s.offersFirst = offered.hasValue() && first->has_value();
        return s;
    };
    return h;
}

/// A task of the demo company's first board, whose updates the first account may read.
constexpr qint64 kTaskWithUpdates = 3;

/// Every holder that follows the session key. A new one is added here: `everyHolderIsListed`
/// fails while one is missing.
std::vector<Holder> sessionHolders()
{
    return {
        holder(foldersProvider, true),
        holder(blockImagesProvider),
        holder(chatPeersProvider),
        holder(chatUnreadProvider),
        holder(contactsProvider),
        holder(directoryProvider),
        holder(meProvider),
        holder(myAvatarProvider),
        holder(myLogoProvider),
        holder(statsProvider),
        holder(primarySignatureProvider),
        holder(twoFactorProvider),
        holder(sessionsProvider),
        holder(dashboardProvider, true),
        holder(invoicesProvider),
        holder(accountUnreadProvider, true),
        holder(accountAvatarsProvider, true),
        holder(taskStaffProvider),
        holder(undoSendSecondsProvider),
        holder(scheduledProvider),
        holder(taskUpdatesProvider(kTaskWithUpdates)),
    };
}

constexpr const char *kHeld = "second account";

} // namespace

class TestHeldValues : public QObject {
    Q_OBJECT

    std::unique_ptr<StandinServer> standin;
    std::unique_ptr<App> app;
    QNetworkAccessManager nam;

    state::Container &c() { return app->c; }

    /// Sends the answers held so far (all of them failures by then).
    void releaseHeld()
    {
        QNetworkReply *reply = nam.get(QNetworkRequest(standin->baseUrl().resolved(QUrl(QStringLiteral("/release-held")))));
        QVERIFY(QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000));
        reply->deleteLater();
    }

private slots:
    void init()
    {
        standin = std::make_unique<StandinServer>();
        QVERIFY(standin->listenLoopback(0) != 0);
        app = std::make_unique<App>(*standin, std::make_shared<MemoryProtectedStore>());
        QVERIFY(app->restored());
        // The company session and two mailboxes; the first is active.
        QVERIFY(app->startOver({kAysel, kNurlan}, true));
        QCOMPARE(app->s().activeEmailOrEmpty(), kNurlan);
    }
    void cleanup()
    {
        standin->setReplyHook({});
        QTest::qWait(100);
        app.reset();
        standin.reset();
    }

    // Every asynchronous holder that, once built, follows the session key is in the table.
    void everyHolderIsListed()
    {
        const std::vector<Holder> listed = sessionHolders();
        for (const state::ProviderBase *p : state::asyncProviders()) {
            static const QRegularExpression programs(QStringLiteral("Provider(\\(.*\\))?$"));
            if (!programs.match(p->name()).hasMatch())
                continue; // a test's own
            const bool inTable = std::any_of(listed.begin(), listed.end(), [p](const Holder &h) { return h.provider == p; });
            state::ElementBase &e = c().element(*p);
            e.ensureBuilt();
            if (e.identity().follows(sessionKeyProvider) && !inTable)
                QFAIL(qPrintable(p->name() + QStringLiteral(" follows the session key but is not in the table")));
        }
    }

    void noReaderOffersThePreviousAccountsValue()
    {
        const std::vector<Holder> holders = sessionHolders();
        std::vector<state::Subscription> subscriptions;
        for (const Holder &h : holders)
            subscriptions.push_back(h.listen(c()));
        ManagerDashboardModel dashboard(c());
        SecurityModel security(c());
        AccountSwitcherModel switcher(c());
        InboxShellModel shell(c());
        const auto settled = [&] {
            return std::all_of(holders.begin(), holders.end(), [&](const Holder &h) { return !h.seen(c()).loading; });
        };
        QVERIFY(QTest::qWaitFor(settled, 10000));
        for (const Holder &h : holders)
            h.recordFirst(c());
        QCOMPARE(dashboard.view(), ManagerDashboardModel::Data);
        QVERIFY(!dashboard.domainCards().isEmpty());
        QCOMPARE(security.sessionsView(), SecurityModel::List);
        QVERIFY(!security.rows().isEmpty());
        const QByteArray firstPhoto = shell.myPhoto();

        // The second account's answers wait, and then fail.
        auto released = std::make_shared<bool>(false);
        standin->setReplyHook([released](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path == QLatin1String("/release-held")) {
                reply = ScriptedReply{};
                reply.release = {QString::fromLatin1(kHeld)};
                *released = true;
                return;
            }
            reply.status = 503;
            reply.body = R"({"message":"Not now."})";
            if (!*released)
                reply.hold = QString::fromLatin1(kHeld);
        });
        await(app->auth()->switchTo(kAysel));
        QCOMPARE(app->s().activeEmailOrEmpty(), kAysel);
        // Offered nothing of the first account from the switch on, before any rebuild ran.
        for (const Holder &h : holders) {
            const Seen s = h.seen(c());
            QVERIFY2(s.loading && !s.hasValue, qPrintable(h.provider->name()));
        }
        QTest::qWait(200);
        SignatureEditorModel editor(c()); // opened right after the switch
        for (const Holder &h : holders) {
            const Seen s = h.seen(c());
            QVERIFY2(s.loading && !s.hasValue && !s.heldHasValue, qPrintable(h.provider->name()));
        }
        QCOMPARE(dashboard.view(), ManagerDashboardModel::Loading);
        QVERIFY(dashboard.domainCards().isEmpty());
        QCOMPARE(security.sessionsView(), SecurityModel::Loading);
        QVERIFY(security.rows().isEmpty());
        QVERIFY(shell.myPhoto().isEmpty());
        for (const SwitcherDot &dot : switcher.items())
            QVERIFY(dot.photo.isEmpty() || dot.email != kAysel || dot.photo != firstPhoto);
        QVERIFY(editor.loading());
        QVERIFY(editor.name().isEmpty());

        // The second account's failures: its own, with nothing of the first account.
        releaseHeld();
        (void)QTest::qWaitFor(settled, 10000); // the loop below names a holder still loading
        for (const Holder &h : holders) {
            const Seen s = h.seen(c());
            QVERIFY2(!s.loading, qPrintable(h.provider->name() + QStringLiteral(" still loads")));
            if (h.answersWithoutService)
                continue;
            QVERIFY2(s.hasError && !s.hasValue && !s.heldHasValue && !s.offersFirst, qPrintable(h.provider->name()));
        }
        // The dashboard of the same company session, loaded again under the second account:
        // what failed (the balance, the invoices) is not the first load's.
        QVERIFY(QTest::qWaitFor([&] { return dashboard.view() != ManagerDashboardModel::Loading; }, 5000));
        QVERIFY(dashboard.balance().isEmpty());
        QVERIFY(!dashboard.firstUnpaid().isValid());
        QCOMPARE(security.sessionsView(), SecurityModel::Failed);
        QVERIFY(security.rows().isEmpty());
        QVERIFY(shell.myPhoto().isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return !editor.loading(); }, 5000));
        QVERIFY(editor.loadError().isValid());
        QVERIFY(editor.name().isEmpty());
    }

    // The hosting account of one company loaded, signed out, then another company's signed
    // in with its answers held and then failed: the dashboard, the one kept open throughout
    // as much as the new shell's, shows loading from the sign-in on and then the second
    // company's dashboard without what failed, under its header; never the first company's
    // balance, domains or unpaid invoice, and nothing of the first company's invoices is
    // asked for with the second company's token.
    void anotherCompanyShowsNothingOfTheFirst()
    {
        QVERIFY(app->startOver({}, true));
        ManagerDashboardModel kept(c());
        QVERIFY(QTest::qWaitFor([&] { return kept.view() == ManagerDashboardModel::Data; }, 10000));
        const QString firstBalance = kept.balance();
        QVERIFY(!firstBalance.isEmpty());
        QVERIFY(!kept.domainCards().isEmpty());
        QVERIFY(kept.firstUnpaid().isValid());
        QVERIFY(!kept.invoiceRows().isEmpty());

        await(app->auth()->logoutCompany());
        QVERIFY(!app->s().company);
        auto released = std::make_shared<bool>(false);
        standin->setReplyHook([released](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path == QLatin1String("/release-held")) {
                reply = ScriptedReply{};
                reply.release = {QString::fromLatin1(kHeld)};
                *released = true;
                return;
            }
            if (r.path.endsWith(QLatin1String("/login")) || r.path.endsWith(QLatin1String("/auth/corvana")))
                return; // the sign-in itself goes through
            reply.status = 503;
            reply.body = R"({"message":"Not now."})";
            if (!*released)
                reply.hold = QString::fromLatin1(kHeld);
        });
        // Whatever either dashboard shows from here on, at every change.
        bool showedFirst = false;
        const auto look = [&](const ManagerDashboardModel &m) {
            showedFirst = showedFirst || m.balance() == firstBalance || !m.domainCards().isEmpty()
                || m.firstUnpaid().isValid() || !m.invoiceRows().isEmpty() || m.unpaidCount() > 0;
        };
        QObject watching; // ends the connections before `look` goes
        const auto watch = [&](const ManagerDashboardModel &m) {
            for (auto signal : {&ManagerDashboardModel::figuresChanged, &ManagerDashboardModel::loadChanged,
                                &ManagerDashboardModel::companyChanged})
                connect(&m, signal, &watching, [&] { look(m); });
        };
        watch(kept);
        const QString second = QStringLiteral("samir@xezer-dizayn.az");
        QVERIFY(await(app->company()->loginWithCorvana(second, QStringLiteral("corvana-demo-1"))));
        QVERIFY(app->s().company);
        const QString secondJwt = app->s().company->jwt();
        ManagerDashboardModel shell(c()); // the new shell's
        watch(shell);
        for (const ManagerDashboardModel *m : {&kept, &shell}) {
            look(*m);
            QCOMPARE(m->view(), ManagerDashboardModel::Loading);
            QCOMPARE(m->email(), second);
        }
        QTest::qWait(200);
        QCOMPARE(shell.view(), ManagerDashboardModel::Loading);
        QCOMPARE(kept.view(), ManagerDashboardModel::Loading);

        releaseHeld();
        for (const ManagerDashboardModel *m : {&kept, &shell}) {
            QVERIFY(QTest::qWaitFor([&] { return m->view() != ManagerDashboardModel::Loading; }, 10000));
            // What failed is left out: the second company's dashboard without figures.
            QCOMPARE(m->view(), ManagerDashboardModel::Data);
            QCOMPARE(m->domainsValue(), QStringLiteral("0"));
            QVERIFY(m->balance().isEmpty());
            look(*m);
        }
        QVERIFY(!showedFirst);
        for (const ReceivedRequest &r : standin->requests()) {
            if (r.bearerToken() == secondJwt.toUtf8())
                QVERIFY2(!r.path.contains(QLatin1String("/invoices/")) && !r.path.contains(QLatin1String("/epoint/")),
                         qPrintable(r.path));
        }
    }
};

QTEST_MAIN(TestHeldValues)
#include "tst_held_values.moc"
