// The staff directory: its rows (grouping by domain, headings, titles and subtitles), whose
// row is the user's own, and, against the stand-in, whose token asks for the list, what a
// change of the session asks again, and which view the model shows across failures,
// refreshes and a switch of mailbox.
#include "AuthFixture.h"

#include "features/contacts/DirectoryModel.h"
#include "features/contacts/DirectoryProviders.h"

#include "core/state/SettledValue.h"

#include <QSignalSpy>

using namespace authtest;
using sovra::standin::ReceivedRequest;
using sovra::standin::ScriptedReply;

namespace {

const QString kCorvanaPassword = QStringLiteral("corvana-demo-1");

bool isStaffList(const ReceivedRequest &r)
{
    return r.method == "GET" && r.path.endsWith(QLatin1String("/staff"));
}

QStringList staffTokens(StandinServer &server)
{
    QStringList out;
    for (const ReceivedRequest &r : server.requests())
        if (isStaffList(r))
            out << QString::fromLatin1(r.bearerToken());
    return out;
}

/// The staff list's answers are these bytes from now on.
void answerStaff(StandinServer &server, int status, const QByteArray &body, int delayMs = 0)
{
    server.setReplyHook([status, body, delayMs](const ReceivedRequest &r, ScriptedReply &reply) {
        if (!isStaffList(r))
            return;
        reply.status = status;
        reply.body = body;
        reply.headers.clear();
        reply.delayMs = delayMs;
    });
}

/// "domain/address[/name[/position]]" entries.
QList<StaffMember> staffOf(const QStringList &entries)
{
    QList<StaffMember> out;
    for (const QString &e : entries) {
        const QStringList p = e.split(QLatin1Char('/'));
        StaffMember::Fields f;
        f.domain = p.value(0);
        f.email = p.value(1);
        if (p.size() > 2)
            f.name = p[2];
        if (p.size() > 3)
            f.position = p[3];
        out << StaffMember(std::move(f));
    }
    return out;
}

/// The rows in short: "#domain" for a heading, the address for a member ("*" after the
/// user's own).
QString shape(const QList<DirectoryRow> &rows)
{
    QStringList out;
    for (const DirectoryRow &r : rows)
        out << (r.heading ? QLatin1Char('#') + r.domain : r.email + (r.isMe ? QStringLiteral("*") : QString()));
    return out.join(QLatin1Char(' '));
}

CompanySession companyOf(const QString &email)
{
    CompanySession::Fields f;
    f.jwt = QStringLiteral("hosting");
    f.token = QStringLiteral("mail-token");
    f.email = email;
    return CompanySession(std::move(f));
}

} // namespace

class TestDirectory : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    state::Container &c() { return f->app->c; }

    static bool settledView(DirectoryModel &vm, DirectoryModel::View view)
    {
        return QTest::qWaitFor([&] { return vm.view() == view; }, 8000);
    }

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    // Groups in the order each domain first occurs, members in list order inside a group,
    // and headings only when two or more domains are listed.
    void grouping_data()
    {
        QTest::addColumn<QStringList>("staff");
        QTest::addColumn<QString>("rows");
        QTest::newRow("nobody") << QStringList{} << "";
        QTest::newRow("one domain: no heading") << QStringList{"a.az/z@a.az", "a.az/b@a.az", "a.az/m@a.az"}
                                                << "z@a.az b@a.az m@a.az";
        QTest::newRow("one member of a second domain") << QStringList{"a.az/z@a.az", "b.az/y@b.az", "a.az/b@a.az"}
                                                       << "#a.az z@a.az b@a.az #b.az y@b.az";
        QTest::newRow("first occurrence decides") << QStringList{"c.az/1@c.az", "a.az/2@a.az", "b.az/3@b.az",
                                                                 "a.az/4@a.az", "c.az/5@c.az", "b.az/6@b.az"}
                                                  << "#c.az 1@c.az 5@c.az #a.az 2@a.az 4@a.az #b.az 3@b.az 6@b.az";
    }
    void grouping()
    {
        QFETCH(QStringList, staff);
        QFETCH(QString, rows);
        QCOMPARE(shape(directoryRows(staffOf(staff), {})), rows);
        // The groups themselves: as many as headings would be, members in order.
        const QList<StaffGroup> groups = groupStaffByDomain(staffOf(staff));
        qsizetype members = 0;
        for (const StaffGroup &g : groups)
            members += g.members.size();
        QCOMPARE(members, staff.size());
    }

    // A row's title is the trimmed name, else the address; its subtitle the position, " · "
    // and the address, or the bare address when the position is blank or missing. The chat
    // button's partner carries the member's address, name and position, and nothing else.
    void rowTexts_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("name and position") << "a.az/x@a.az/Nurlan/Direktor" << "Nurlan" << "Direktor · x@a.az";
        QTest::newRow("no name") << "a.az/x@a.az" << "x@a.az" << "x@a.az";
        QTest::newRow("blank name, blank position") << "a.az/x@a.az/  /  " << "x@a.az" << "x@a.az";
        QTest::newRow("padded") << "a.az/x@a.az/ Leyla / Mühasib " << "Leyla" << "Mühasib · x@a.az";
    }
    void rowTexts()
    {
        QFETCH(QString, entry);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        const QList<StaffMember> staff = staffOf({entry});
        const QList<DirectoryRow> rows = directoryRows(staff, {});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].title, title);
        QCOMPARE(rows[0].subtitle, subtitle);
        const ChatPeer &peer = rows[0].peer;
        QCOMPARE(peer.email(), staff[0].email());
        QCOMPARE(peer.name(), staff[0].name());
        QCOMPARE(peer.position(), staff[0].position());
        QVERIFY(!peer.isManager());
        QCOMPARE(peer.unread(), 0);
        QVERIFY(!peer.lastMessage() && !peer.lastAt() && !peer.lastFromMe());
    }

    // The user's own row, matched without regard to case: the account's profile, else in a
    // company session without a mailbox the company session's address; nobody otherwise.
    void ownRow_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("rows");
        const QString staff = "#a.az boss@a.az me@a.az #b.az other@b.az";
        QTest::newRow("profile, other case") << "ME@A.az" << "ME@A.az" << "" << "#a.az boss@a.az me@a.az* #b.az other@b.az";
        QTest::newRow("profile beside a company session")
            << "me@a.az" << "me@a.az" << "Boss@A.AZ" << "#a.az boss@a.az me@a.az* #b.az other@b.az";
        QTest::newRow("company session only") << "" << "" << "Boss@A.AZ" << "#a.az boss@a.az* me@a.az #b.az other@b.az";
        QTest::newRow("mailbox without a profile") << "" << "me@a.az" << "" << staff;
        QTest::newRow("nobody signed in") << "" << "" << "" << staff;
    }
    void ownRow()
    {
        QFETCH(QString, account);
        QFETCH(QString, active);
        QFETCH(QString, company);
        QFETCH(QString, rows);
        AuthState s;
        if (!account.isEmpty())
            s.account = accountInfoOf(account, std::nullopt);
        if (!active.isEmpty())
            s.activeEmail = active;
        if (!company.isEmpty())
            s.company = companyOf(company);
        const DirectoryAccess access = directoryAccessOf(s);
        const QList<StaffMember> staff = staffOf({"a.az/boss@a.az", "a.az/me@a.az", "b.az/Other@B.az"});
        QCOMPARE(shape(directoryRows(staff, access.ownAddress)).toLower(), rows.toLower());
    }

    // Whose token asks for the list: the active mailbox's (also beside a company session),
    // else the company session's mail-service token; with neither nothing is asked and the
    // list is empty.
    void tokenRule_data()
    {
        QTest::addColumn<bool>("mailbox");
        QTest::addColumn<bool>("company");
        QTest::newRow("mailbox") << true << false;
        QTest::newRow("company only") << false << true;
        QTest::newRow("mailbox and company") << true << true;
        QTest::newRow("neither") << false << false;
    }
    void tokenRule()
    {
        QFETCH(bool, mailbox);
        QFETCH(bool, company);
        if (company)
            QVERIFY(await(f->app->company()->loginWithCorvana(kNurlan, kCorvanaPassword)));
        if (mailbox)
            f->app->signIn(kNurlan);
        QCOMPARE(f->app->s().hasActiveMailbox(), mailbox);
        QCOMPARE(f->app->s().company.has_value(), company);
        f->server.clearRequests();

        DirectoryModel vm(c());
        const QList<StaffMember> staff = await(state::settledValue(c(), directoryProvider));
        const QStringList tokens = staffTokens(f->server);
        if (!mailbox && !company) {
            QVERIFY(staff.isEmpty());
            QCOMPARE(tokens, QStringList());
            QVERIFY(settledView(vm, DirectoryModel::Empty));
            QVERIFY(!vm.hasCompany());
            return;
        }
        const QString expected = mailbox ? f->app->tokenOf(kNurlan) : f->app->s().company->token();
        QVERIFY(!expected.isEmpty());
        QCOMPARE(tokens, QStringList{expected});
        QVERIFY(settledView(vm, DirectoryModel::List));
        QCOMPARE(vm.hasCompany(), company);
        // Nurlan is listed, in either session, as the user's own row.
        int own = 0;
        for (const DirectoryRow &r : vm.items())
            if (r.isMe) {
                ++own;
                QCOMPARE(r.email, kNurlan);
            }
        QCOMPARE(own, 1);
        // The demo company has two domains: each group has its heading.
        QCOMPARE(vm.items().first().heading, true);
    }

    // The list is asked again when the session's identity changes, not when the session
    // state changes only in its busy, error or notice parts (a failed sign-in of another
    // mailbox).
    void asksAgainOnlyForTheSession()
    {
        f->app->signIn(kNurlan);
        DirectoryModel vm(c());
        QVERIFY(settledView(vm, DirectoryModel::List));
        f->server.clearRequests();
        QSignalSpy session(f->app->auth().get(), &state::NotifierBase::stateChanged);
        await(f->app->auth()->login(kAysel, QStringLiteral("wrong password"), QStringLiteral("Test")));
        QVERIFY(f->app->s().hasError());
        QVERIFY(session.count() >= 2); // busy, then the error
        QCOMPARE(f->app->s().activeEmail, std::optional<QString>(kNurlan));
        QTest::qWait(200);
        QCOMPARE(staffTokens(f->server), QStringList());
        QCOMPARE(vm.view(), DirectoryModel::List);

        f->app->signIn(kAysel);
        QTRY_COMPARE(staffTokens(f->server), QStringList{f->app->tokenOf(kAysel)});
    }

    // A failure shows the error view with the service's message, or the unexpected-error
    // text for an answer of the wrong shape; the refresh asks again, resolves with the
    // outcome and shows the list.
    void failureAndRefresh_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("service error") << 500 << QByteArray(R"({"message":"Broken"})") << "Broken";
        QTest::newRow("data is no list") << 200 << QByteArray(R"({"data":{"email":"a@x.az"}})")
                                         << "Unexpected response received.";
    }
    void failureAndRefresh()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        answerStaff(f->server, status, body);
        f->app->signIn(kNurlan);
        DirectoryModel vm(c());
        QVERIFY(settledView(vm, DirectoryModel::Error));
        QCOMPARE(vm.error(), message);
        QCOMPARE(vm.rows()->count(), 0);

        const ActionResult again = await(vm.refreshNow());
        QVERIFY(!again.ok);
        QCOMPARE(again.error->message(), message);
        QCOMPARE(vm.view(), DirectoryModel::Error);

        f->server.setReplyHook({});
        const ActionResult result = await(vm.refreshNow());
        QVERIFY(result.ok);
        QCOMPARE(vm.view(), DirectoryModel::List);
        QVERIFY(vm.error().isEmpty());
        QVERIFY(vm.rows()->count() > 0);
    }

    // A refresh keeps the rows until the new list is there; a switch of mailbox shows
    // nothing of the previous list while the new one loads, and the own row follows.
    void refreshKeepsRowsSwitchDoesNot()
    {
        f->app->signIn(kAysel);
        f->app->signIn(kNurlan);
        DirectoryModel vm(c());
        QVERIFY(settledView(vm, DirectoryModel::List));
        const int shown = vm.rows()->count();

        answerStaff(f->server, 200, QByteArray(R"({"data":[{"domain":"a.az","email":"new@a.az","name":"Nigar"}]})"), 400);
        QSignalSpy changed(vm.rows(), &QAbstractItemModel::rowsRemoved);
        QCoro::QmlTask task = vm.refresh();
        Q_UNUSED(task);
        QCOMPARE(vm.view(), DirectoryModel::List);
        QCOMPARE(vm.rows()->count(), shown);
        QTRY_COMPARE(vm.rows()->count(), 1);
        QCOMPARE(vm.items().first().title, QStringLiteral("Nigar"));

        f->server.setReplyHook({});
        answerStaff(f->server, 200,
                    QByteArray(R"({"data":[{"domain":"nurlan-tikinti.az","email":"Aysel@nurlan-tikinti.az"},)"
                               R"({"domain":"nurlan-tikinti.az","email":"nurlan@nurlan-tikinti.az"}]})"),
                    400);
        await(f->app->auth()->switchTo(kAysel));
        QTRY_COMPARE(vm.view(), DirectoryModel::Loading);
        QCOMPARE(vm.rows()->count(), 0);
        QVERIFY(settledView(vm, DirectoryModel::List));
        QCOMPARE(shape(vm.items()), QStringLiteral("Aysel@nurlan-tikinti.az* nurlan@nurlan-tikinti.az"));
        QCOMPARE(staffTokens(f->server).last(), f->app->tokenOf(kAysel));
    }
};

QTEST_MAIN(TestDirectory)
#include "tst_directory.moc"
