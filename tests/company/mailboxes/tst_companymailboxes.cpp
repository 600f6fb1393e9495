// The mailboxes of a domain: the count, the limit and the row menu as tables; against the
// stand-in a created mailbox opened with its kept password when its person never signed in
// (and a reopened page that has to ask), the sign-in details on the clipboard, a password
// change, a slow reload overtaken by a deletion, and answers for a session that ended.
#include "AuthFixture.h"

#include "features/company/mailboxes/MailboxesModel.h"
#include "features/company/mailboxes/NewMailbox.h"

#include "core/platform/Clipboard.h"
#include "core/storage/MailboxAddress.h"
#include "core/widgets/states/SnackHost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace authtest;
using sovra::standin::ReceivedRequest;
using sovra::standin::ScriptedReply;

namespace {

const QString kCorvanaPassword = QStringLiteral("corvana-demo-1");
const QString kMainDomain = QStringLiteral("nurlan-tikinti.az");
const QString kElvin = QStringLiteral("elvin@nurlan-tikinti.az");

class FakeClipboard : public Clipboard {
public:
    void setText(const QString &text) override
    {
        plain = text;
        secret.clear();
    }
    void setSecretText(const QString &text) override
    {
        secret = text;
        plain.clear();
    }
    QString text() const override { return secret.isEmpty() ? plain : secret; }
    QString plain;
    QString secret;
};

CompanyMember member(std::optional<bool> hasMailbox, qint64 sessions = 0, bool self = false,
                     std::optional<QString> position = std::nullopt)
{
    CompanyMember::Fields f;
    f.email = QStringLiteral("a@x.az");
    f.hasMailbox = hasMailbox;
    f.sessions = sessions;
    f.isSelf = self;
    f.position = std::move(position);
    return CompanyMember(std::move(f));
}

CompanyMembers reply(const QString &status, qint64 count, QList<std::optional<bool>> boxes)
{
    QList<CompanyMember> members;
    for (const std::optional<bool> &b : boxes)
        members << member(b);
    return CompanyMembers(members, status, count);
}

bool isMembersList(const ReceivedRequest &r)
{
    return r.method == "GET" && r.path.endsWith(QLatin1String("/company/members"));
}

int count(StandinServer &server, const QByteArray &method, const QString &pathPart)
{
    int n = 0;
    for (const ReceivedRequest &r : server.requests())
        if (r.method == method && r.path.contains(pathPart))
            ++n;
    return n;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestCompanyMailboxes : public QObject {
    Q_OBJECT

    // A fresh stand-in per test: deletions and new mailboxes stay in their test.
    std::unique_ptr<StandinServer> standin;
    std::shared_ptr<MemoryProtectedStore> keychain;
    std::shared_ptr<FakeClipboard> clipboard;
    std::unique_ptr<App> app;

    state::Container &c() { return app->c; }
    StandinServer &server() { return *standin; }

    /// The company session of the hosting account, and the domain as it lists it.
    CompanyDomain signInCompany(const QString &name = kMainDomain)
    {
        if (!await(app->company()->loginWithCorvana(kNurlan, kCorvanaPassword)))
            qFatal("the hosting sign-in failed");
        for (const CompanyDomain &d : app->s().company->domains())
            if (d.domain() == name)
                return d;
        qFatal("no such domain");
    }
    std::unique_ptr<MailboxesModel> page(const CompanyDomain &domain)
    {
        auto vm = std::make_unique<MailboxesModel>(c());
        vm->setDomain(domain);
        if (!QTest::qWaitFor([&] { return vm->view() != MailboxesModel::Loading; }, 8000))
            qWarning("the list did not settle");
        return vm;
    }
    std::optional<MailboxRow> rowOf(const MailboxesModel &vm, const QString &email)
    {
        for (const MailboxRow &r : vm.items())
            if (sameMailbox(r.email(), email))
                return r;
        return std::nullopt;
    }
    QString snackText() { return c().read(snackHostProvider)->text(); }

private slots:
    void init()
    {
        standin = std::make_unique<StandinServer>();
        QVERIFY(standin->listenLoopback(0) != 0);
        keychain = std::make_shared<MemoryProtectedStore>();
        clipboard = std::make_shared<FakeClipboard>();
        app = std::make_unique<App>(*standin, keychain, [this](state::Container &container) {
            container.overrideWithValue(clipboardProvider, std::shared_ptr<Clipboard>(clipboard));
        });
        QVERIFY(app->restored());
    }
    void cleanup()
    {
        standin->setReplyHook({});
        // A company refresh started by an action may still be on its way.
        QTest::qWait(300);
        app.reset();
        standin.reset();
    }

    // ---- rules ---------------------------------------------------------------------------

    // With the status "ok" the service's count; otherwise the people whose hasMailbox is
    // true. The limit is reached exactly; no limit is never full; "not_linked" alone
    // unlinks.
    void tally_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("serviceCount");
        QTest::addColumn<std::optional<qint64>>("limit");
        QTest::addColumn<qint64>("boxes");
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("linked");
        const std::optional<qint64> none;
        QTest::newRow("nothing loaded") << false << QString() << qint64(0) << std::optional<qint64>(3) << qint64(0)
                                        << false << true;
        QTest::newRow("ok counts the service") << true << "ok" << qint64(3) << std::optional<qint64>(3) << qint64(3)
                                               << true << true;
        QTest::newRow("owner_session counts people") << true << "owner_session" << qint64(3)
                                                     << std::optional<qint64>(3) << qint64(2) << false << true;
        QTest::newRow("below the limit") << true << "ok" << qint64(2) << std::optional<qint64>(3) << qint64(2)
                                         << false << true;
        QTest::newRow("no limit") << true << "ok" << qint64(50) << none << qint64(50) << false << true;
        QTest::newRow("not linked") << true << "not_linked" << qint64(0) << std::optional<qint64>(10) << qint64(2)
                                    << false << false;
        QTest::newRow("unavailable") << true << "unavailable" << qint64(0) << none << qint64(2) << false << true;
        QTest::newRow("limit 0") << true << "ok" << qint64(0) << std::optional<qint64>(0) << qint64(0) << true
                                 << true;
    }
    void tally()
    {
        QFETCH(bool, loaded);
        QFETCH(QString, status);
        QFETCH(qint64, serviceCount);
        QFETCH(std::optional<qint64>, limit);
        QFETCH(qint64, boxes);
        QFETCH(bool, full);
        QFETCH(bool, linked);
        // Two with a mailbox, one without, one not said.
        std::optional<CompanyMembers> r;
        if (loaded)
            r = reply(status, serviceCount, {true, true, false, std::nullopt});
        const MailboxTally t = tallyMailboxes(r, limit);
        QCOMPARE(t.boxes, boxes);
        QCOMPARE(t.full, full);
        QCOMPARE(t.linked, linked);
    }

    void menu_data()
    {
        QTest::addColumn<std::optional<bool>>("hasMailbox");
        QTest::addColumn<qint64>("sessions");
        QTest::addColumn<bool>("self");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<bool>("canOpen");
        QTest::newRow("mailbox, signed in") << std::optional<bool>(true) << qint64(2) << false << true
                                            << "open edit password signout delete" << true;
        QTest::newRow("never signed in") << std::optional<bool>(true) << qint64(0) << false << true
                                         << "open edit password delete" << true;
        QTest::newRow("not linked") << std::optional<bool>(true) << qint64(1) << false << false
                                    << "open edit signout delete" << true;
        QTest::newRow("no mailbox") << std::optional<bool>(false) << qint64(0) << false << true << "edit delete"
                                    << false;
        QTest::newRow("mailbox not said") << std::optional<bool>() << qint64(0) << false << true
                                          << "open edit password delete" << true;
        QTest::newRow("own row") << std::optional<bool>(true) << qint64(3) << true << true << "edit" << false;
    }
    void menu()
    {
        QFETCH(std::optional<bool>, hasMailbox);
        QFETCH(qint64, sessions);
        QFETCH(bool, self);
        QFETCH(bool, linked);
        QFETCH(QString, entries);
        QFETCH(bool, canOpen);
        static const QStringList names{"open", "edit", "password", "signout", "delete"};
        const CompanyMember m = member(hasMailbox, sessions, self);
        QStringList got;
        for (const MemberAction a : memberMenu(m, linked))
            got << names.at(int(a));
        QCOMPARE(got.join(u' '), entries);
        QCOMPARE(memberCanOpen(m), canOpen);
    }

    void statusLine_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("line");
        QTest::newRow("everything") << QByteArray(R"({"email":"a@x.az","position":"  Mühasib ","has_mailbox":true,
            "used_mb":12.6,"quota_mb":1024,"sessions":1})") << "Mühasib · 13 / 1024 MB · 1 device";
        QTest::newRow("no quota, no use") << QByteArray(R"({"email":"a@x.az","has_mailbox":true,"sessions":3})")
                                          << "No position set · 0 MB · 3 devices";
        QTest::newRow("no mailbox") << QByteArray(R"({"email":"a@x.az","position":" ","has_mailbox":false})")
                                    << "No position set · No mailbox · Never signed in to the app";
        QTest::newRow("mailbox not said") << QByteArray(R"({"email":"a@x.az","position":"Satış","sessions":2})")
                                          << "Satış · 2 devices";
    }
    void statusLine()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, line);
        const CompanyMember m = CompanyMember::parse(QJsonDocument::fromJson(json).object());
        QCOMPARE(memberStatusLine(m, *c().read(lProvider)), line);
    }

    // ---- against the stand-in ---------------------------------------------------------------

    // The list of the hosting owner: the service's count against the limit, the own row
    // with "edit" alone, a person without a mailbox, and the hosting token sent.
    void loadsTheDomain()
    {
        const CompanyDomain domain = signInCompany();
        auto vm = page(domain);
        QCOMPARE(vm->view(), MailboxesModel::List);
        QCOMPARE(vm->statusBanner(), QString());
        QVERIFY(vm->linked());
        QVERIFY(vm->canCreate());
        QVERIFY(vm->countText().endsWith(QStringLiteral(" / 10 mailboxes")));
        const std::optional<MailboxRow> own = rowOf(*vm, kNurlan);
        QVERIFY(own);
        QCOMPARE(own->menu, QList<MemberAction>{MemberAction::Edit});
        QVERIFY(!own->canOpen);
        const std::optional<MailboxRow> gunel = rowOf(*vm, QStringLiteral("gunel@nurlan-tikinti.az"));
        QVERIFY(gunel);
        QVERIFY(gunel->status.contains(QStringLiteral("No mailbox")));
        QVERIFY(!gunel->canOpen);
        const QList<ReceivedRequest> asks = server().requests();
        const auto list = std::find_if(asks.begin(), asks.end(), isMembersList);
        QVERIFY(list != asks.end());
        QVERIFY(!list->header("X-Corvana-Token").isEmpty());
    }

    // A mailbox made on this page whose person never signed in: the manager open is refused
    // with "not_in_sovra", and the sign-in runs at once with the kept password (no question).
    // The copy puts exactly the address, a line break and the password on the clipboard, as
    // a secret. A page opened afresh has forgotten the password and asks for it.
    void createdMailboxOpensWithKeptPassword()
    {
        const CompanyDomain domain = signInCompany();
        auto vm = page(domain);
        QSignalSpy shown(vm.get(), &MailboxesModel::credentialsReady);
        QSignalSpy asked(vm.get(), &MailboxesModel::passwordNeeded);
        QSignalSpy opened(vm.get(), &MailboxesModel::mailboxOpened);
        const QString password = QStringLiteral("Kassa-2026!x");
        const QString address = QStringLiteral("kassa@") + kMainDomain;
        const ActionResult made = await(vm->createNow(QStringLiteral("kassa"), QStringLiteral("Kassa Əməliyyat"),
                                                      QString(), password, 0));
        QVERIFY(made.ok);
        QVERIFY(shown.wait(8000));
        QCOMPARE(vm->shownAddress(), address);
        QCOMPARE(vm->shownPassword(), password);
        QVERIFY(rowOf(*vm, address));

        vm->copySignIn();
        QCOMPARE(clipboard->secret, address + QStringLiteral("\n") + password);
        QCOMPARE(clipboard->plain, QString());
        vm->closeCredentials();
        QCOMPARE(vm->shownPassword(), QString());

        // A second page of the same domain knows nothing of it.
        auto again = page(domain);
        QSignalSpy againAsked(again.get(), &MailboxesModel::passwordNeeded);
        const int logins = count(server(), "POST", QStringLiteral("/auth/login"));
        QVERIFY(await(again->enterNow(address)).ok);
        QCOMPARE(againAsked.count(), 1);
        QCOMPARE(againAsked.first().first().toString(), address);
        QCOMPARE(count(server(), "POST", QStringLiteral("/auth/login")), logins);
        QCOMPARE(snackText(), c().read(lProvider)->mbxNotInSovra());

        // The page that made it signs in with the kept password.
        QVERIFY(await(vm->enterNow(address)).ok);
        QCOMPARE(asked.count(), 0);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(count(server(), "POST", QStringLiteral("/auth/login")), logins + 1);
        QCOMPARE(app->s().activeEmailOrEmpty(), address);
        QVERIFY(!app->s().isManagerView());
        QVERIFY(app->s().company.has_value());
    }

    // A password shorter than 8 characters is never sent; a good one is remembered, the list
    // reloaded and the details shown; a refusal is a snack and nothing is remembered.
    void changePassword()
    {
        const CompanyDomain domain = signInCompany();
        auto vm = page(domain);
        QSignalSpy shown(vm.get(), &MailboxesModel::credentialsReady);
        const QString aysel = QStringLiteral("aysel@nurlan-tikinti.az");

        QVERIFY(!await(vm->changePasswordNow(aysel, QStringLiteral("1234567"))).ok);
        // Characters count, not UTF-16 units, as in the new-mailbox form: four letters
        // outside the basic plane are four, and too few.
        const QString fourEmoji = QStringLiteral("😀😀😀😀");
        QCOMPARE(fourEmoji.size(), 8);
        QVERIFY(!vm->passwordAcceptable(fourEmoji));
        QCOMPARE(checkMailboxPassword(fourEmoji), NewMailboxProblem::passwordShort);
        QVERIFY(!await(vm->changePasswordNow(aysel, fourEmoji)).ok);
        QVERIFY(vm->passwordAcceptable(fourEmoji + fourEmoji));
        QCOMPARE(count(server(), "POST", QStringLiteral("/password")), 0);

        server().setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.endsWith(QLatin1String("/password"))) {
                reply.status = 403;
                reply.body = R"({"message":"Not allowed now.","code":"forbidden"})";
                reply.headers.clear();
            }
        });
        QVERIFY(!await(vm->changePasswordNow(aysel, QStringLiteral("12345678"))).ok);
        QCOMPARE(snackText(), QStringLiteral("Not allowed now."));
        QVERIFY(!vm->credentialOf(aysel));
        QCOMPARE(shown.count(), 0);

        server().setReplyHook({});
        const int lists = count(server(), "GET", QStringLiteral("/company/members"));
        QVERIFY(await(vm->changePasswordNow(aysel, QStringLiteral("12345678"))).ok);
        QCOMPARE(vm->credentialOf(aysel), std::optional<QString>(QStringLiteral("12345678")));
        QCOMPARE(count(server(), "GET", QStringLiteral("/company/members")), lists + 1);
        QCOMPARE(shown.count(), 1);
        QVERIFY(vm->shownIsChange());
        QCOMPARE(vm->shownPassword(), QStringLiteral("12345678"));
    }

    // A reload that began before a deletion answers after it: it still lists the person, and
    // it is dropped, since the deletion's own reload began later.
    void slowReloadDoesNotBringBackADeletedMember()
    {
        const CompanyDomain domain = signInCompany();
        auto vm = page(domain);
        const QString gunel = QStringLiteral("gunel@nurlan-tikinti.az");
        QVERIFY(rowOf(*vm, gunel));

        bool slowed = false;
        server().setReplyHook([&slowed](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isMembersList(r) && !slowed) {
                slowed = true;
                reply.delayMs = 1500;
            }
        });
        QCoro::Task<ActionResult> slow = vm->reloadNow();
        QVERIFY(QTest::qWaitFor([&] { return slowed; }, 5000));
        QVERIFY(await(vm->removeNow(gunel)).ok);
        QVERIFY(!rowOf(*vm, gunel));
        QCOMPARE(snackText(), c().read(lProvider)->mbxRemovedFromTeam());
        const int shownRows = vm->items().size();

        await(std::move(slow)); // its answer, listing her, has arrived
        QVERIFY(!rowOf(*vm, gunel));
        QCOMPARE(vm->items().size(), shownRows);
    }

    // An answer for a company session that ended on the way changes nothing and shows
    // nothing: neither a load nor an action's failure.
    void answersForAnEndedSessionAreDropped()
    {
        const CompanyDomain domain = signInCompany();
        auto vm = page(domain);
        const QList<MailboxRow> before = vm->items();
        QSignalSpy changed(vm.get(), &MailboxesModel::loadChanged);
        server().setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isMembersList(r) || r.path.endsWith(QLatin1String("/sign-out")))
                reply.delayMs = 800;
            if (r.path.endsWith(QLatin1String("/sign-out"))) {
                reply.status = 500;
                reply.body = R"({"message":"Broken."})";
                reply.headers.clear();
            }
        });
        c().read(snackHostProvider)->hide();
        QCoro::Task<ActionResult> load = vm->reloadNow();
        QCoro::Task<ActionResult> signOut = vm->signOutNow(QStringLiteral("aysel@nurlan-tikinti.az"));
        changed.clear();
        await(app->auth()->logoutCompany());
        QVERIFY(!app->s().company);
        await(std::move(load));
        QVERIFY(!await(std::move(signOut)).ok);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(vm->items().size(), before.size());
        QVERIFY(!vm->error().isValid());
        QVERIFY(!c().read(snackHostProvider)->isOpen());
        QVERIFY(!vm->busy());
    }

    // The first load's failure is the error view; a failed reload keeps the rows.
    void failures()
    {
        const CompanyDomain domain = signInCompany();
        server().setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isMembersList(r)) {
                reply.status = 503;
                reply.body = R"({"message":"Try later."})";
                reply.headers.clear();
            }
        });
        auto vm = page(domain);
        QCOMPARE(vm->view(), MailboxesModel::Error);
        QCOMPARE(vm->error().value<ApiError>().message(), QStringLiteral("Try later."));

        server().setReplyHook({});
        QVERIFY(await(vm->reloadNow()).ok);
        QCOMPARE(vm->view(), MailboxesModel::List);
        QVERIFY(!vm->error().isValid());
        const int rows = vm->items().size();
        QVERIFY(rows > 0);

        server().setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isMembersList(r))
                reply.drop = true;
        });
        QVERIFY(!await(vm->reloadNow()).ok);
        QCOMPARE(vm->view(), MailboxesModel::List);
        QCOMPARE(vm->items().size(), rows);
    }

    // Each action of the mailboxes page, the page destroyed while the service holds its
    // request (as given, or refused): nothing crashes and the late answer shows nothing.
    void pageGoesWhileItsRequestIsHeld_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("refusal");
        for (const char *action : {"reload", "create", "saveStaff", "remove", "signOut", "changePassword", "enter"}) {
            QTest::addRow("%s", action) << QString::fromLatin1(action) << 0;
            QTest::addRow("%s refused", action) << QString::fromLatin1(action) << 500;
        }
    }
    void pageGoesWhileItsRequestIsHeld()
    {
        QFETCH(QString, action);
        QFETCH(int, refusal);
        const CompanyDomain domain = signInCompany();
        auto vm = page(domain);
        const QString gunel = QStringLiteral("gunel@nurlan-tikinti.az");
        QVERIFY(rowOf(*vm, gunel));
        int held = 0;
        server().setReplyHook([&held, refusal](const ReceivedRequest &, ScriptedReply &reply) {
            ++held;
            reply.delayMs = 600;
            if (refusal) {
                reply.status = refusal;
                reply.body = R"({"message":"Broken."})";
                reply.headers.clear();
            }
        });
        c().read(snackHostProvider)->hide();
        bool done = false;
        auto run = [&done](QCoro::Task<ActionResult> task) -> QCoro::Task<void> {
            co_await std::move(task);
            done = true;
        };
        QCoro::Task<void> task = run(
            action == QLatin1String("reload")      ? vm->reloadNow()
            : action == QLatin1String("create")    ? vm->createNow(QStringLiteral("held"), QStringLiteral("Held"), QString(),
                                                                   QStringLiteral("12345678"), 1024)
            : action == QLatin1String("saveStaff") ? vm->saveStaffNow(gunel, QStringLiteral("Günel"), QStringLiteral("Lead"))
            : action == QLatin1String("remove")    ? vm->removeNow(gunel)
            : action == QLatin1String("signOut")   ? vm->signOutNow(gunel)
            : action == QLatin1String("enter")     ? vm->enterNow(gunel)
                                                   : vm->changePasswordNow(gunel, QStringLiteral("a-new-password")));
        QVERIFY(QTest::qWaitFor([&held] { return held > 0; }, 5000));
        vm.reset();
        QVERIFY(QTest::qWaitFor([&done] { return done; }, 8000));
        QTest::qWait(700); // anything the answer started has answered too
        QVERIFY(!c().read(snackHostProvider)->isOpen());
        QVERIFY(app->s().company);
    }
};

QTEST_MAIN(TestCompanyMailboxes)
#include "tst_companymailboxes.moc"
