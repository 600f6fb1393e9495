// The chat list against the stand-in: whose token asks (an active mailbox, the company
// session alone, neither), the rows' second lines and unread marks as the service's answer
// gives them, the failure view's error, and which view shows across a refresh and a change
// of the session.
#include "AuthFixture.h"

#include "features/chat/ChatProviders.h"
#include "features/chat/ChatViewModels.h"

#include "core/state/SettledValue.h"
#include "core/storage/MailboxAddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace authtest;
using sovra::standin::ReceivedRequest;
using sovra::standin::ScriptedReply;

namespace {

const QString kCorvanaPassword = QStringLiteral("corvana-demo-1");

bool isChatList(const ReceivedRequest &r)
{
    return r.method == "GET" && r.path.endsWith(QLatin1String("/chat"));
}

QStringList chatListTokens(StandinServer &server)
{
    QStringList out;
    for (const ReceivedRequest &r : server.requests())
        if (isChatList(r))
            out << QString::fromLatin1(r.bearerToken());
    return out;
}

/// The chat list's answers are these bytes from now on.
void answerChatList(StandinServer &server, int status, const QByteArray &body, int delayMs = 0)
{
    server.setReplyHook([status, body, delayMs](const ReceivedRequest &r, ScriptedReply &reply) {
        if (!isChatList(r))
            return;
        reply.status = status;
        reply.body = body;
        reply.headers.clear();
        reply.delayMs = delayMs;
    });
}

QByteArray page(const QJsonArray &peers, int unreadTotal)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), peers},
                                     {QStringLiteral("meta"), QJsonObject{{QStringLiteral("unread_total"), unreadTotal}}}})
        .toJson(QJsonDocument::Compact);
}

QJsonObject peer(const QString &email, const QJsonObject &more = {})
{
    QJsonObject o = more;
    o.insert(QStringLiteral("email"), email);
    return o;
}

} // namespace

class TestChatList : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    state::Container &c() { return f->app->c; }

    bool settledView(ChatPeersViewModel &vm, PeopleListViewModel::View view)
    {
        return QTest::qWaitFor([&] { return vm.view() == view; }, 8000);
    }

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
    }
    void cleanup()
    {
        f.reset();
    }

    // Whose token asks for the list: the active mailbox's (also beside a company session),
    // else the company session's mail-service token; with neither nothing is asked.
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
            QVERIFY(sovra::testing::await(f->app->company()->loginWithCorvana(kNurlan, kCorvanaPassword)));
        if (mailbox)
            f->app->signIn(kNurlan);
        QCOMPARE(f->app->s().hasActiveMailbox(), mailbox);
        QCOMPARE(f->app->s().company.has_value(), company);
        f->server.clearRequests();

        const ChatPeerList list = sovra::testing::await(state::settledValue(c(), chatPeersProvider));
        const qint64 unread = sovra::testing::await(state::settledValue(c(), chatUnreadProvider));
        QCOMPARE(unread, list.unreadTotal);
        const QStringList tokens = chatListTokens(f->server);
        if (!mailbox && !company) {
            QVERIFY(list.peers.isEmpty());
            QCOMPARE(unread, 0);
            QCOMPARE(tokens, QStringList());
            return;
        }
        const QString expected = mailbox ? f->app->tokenOf(kNurlan) : f->app->s().company->token();
        QVERIFY(!expected.isEmpty());
        QCOMPARE(tokens, QStringList{expected});
        // Nurlan's colleagues, never Nurlan.
        QVERIFY(!list.peers.isEmpty());
        for (const ChatPeer &p : list.peers)
            QVERIFY(!sameMailbox(p.email(), kNurlan));
    }

    // What each row shows of the answer, in English and in Azerbaijani: the second line's
    // rules, the unread marks and the time.
    void rows()
    {
        const QString at = QStringLiteral("2026-03-02T09:15:00Z");
        answerChatList(f->server, 200,
                       page(QJsonArray{
                                peer(QStringLiteral("a@x.az"), {{"name", "Anar"}, {"is_manager", true}, {"position", "Boss"},
                                                                {"last_message", "   "}, {"last_from_me", true}}),
                                peer(QStringLiteral("b@x.az"), {{"name", "Bahar"}, {"position", "Engineer"},
                                                                {"last_message", ""}, {"last_from_me", true}}),
                                peer(QStringLiteral("c@x.az"), {{"name", "  "}, {"last_message", QJsonValue::Null}}),
                                peer(QStringLiteral("d@x.az"), {{"name", "Dilara"}, {"position", "  "}}),
                                peer(QStringLiteral("e@x.az"), {{"name", "Elvin"}, {"is_manager", true},
                                                                {"last_message", "  See you \n"}, {"last_from_me", true},
                                                                {"last_at", at}}),
                                peer(QStringLiteral("f@x.az"), {{"name", "Fidan"}, {"last_message", "Salam"},
                                                                {"unread", 3}, {"last_at", at}}),
                            },
                            3));
        f->app->signIn(kNurlan);
        ChatPeersViewModel vm(c());
        QVERIFY(settledView(vm, PeopleListViewModel::List));

        struct Expect {
            QString label, en, az;
            bool unread;
            bool time;
        };
        const QList<Expect> expected{
            {"Anar", "Manager", QStringLiteral("Rəhbər"), false, false},
            {"Bahar", "Engineer", "Engineer", false, false},
            {"c@x.az", "c@x.az", "c@x.az", false, false},
            {"Dilara", "d@x.az", "d@x.az", false, false},
            {"Elvin", "You: See you", "Siz: See you", false, true},
            {"Fidan", "Salam", "Salam", true, true},
        };
        auto check = [&](bool english) {
            const QList<ChatListRow> &rows = vm.items();
            QCOMPARE(rows.size(), expected.size());
            for (int i = 0; i < rows.size(); ++i) {
                const Expect &e = expected[i];
                QCOMPARE(rows[i].label, e.label);
                QCOMPARE(rows[i].preview, english ? e.en : e.az);
                QCOMPARE(rows[i].unread(), e.unread);
                QCOMPARE(rows[i].unreadCount, e.unread ? 3 : 0);
                QCOMPARE(!rows[i].time.isEmpty(), e.time);
            }
        };
        check(true);
        // The rows follow the interface language.
        c().notifier(localeProvider)->set(QStringLiteral("az"));
        QTRY_COMPARE(vm.items().value(0).preview, QStringLiteral("Rəhbər"));
        check(false);
    }

    // The list's times follow midnight by the chat clock: a message of 23:50 reads as its
    // time until midnight, then "Yesterday", while the list stays open.
    void timesFollowMidnight()
    {
        const QDate day(2026, 3, 2);
        auto now = std::make_shared<QDateTime>(QDateTime(day, QTime(23, 59, 59, 200)));
        c().overrideWithValue(chatClockProvider, ChatClock([now] { return *now; }));
        const QString at = QDateTime(day, QTime(23, 50)).toUTC().toString(Qt::ISODate);
        answerChatList(f->server, 200,
                       page(QJsonArray{peer(QStringLiteral("f@x.az"), {{"name", "Fidan"}, {"last_message", "Salam"},
                                                                       {"last_at", at}})},
                            0));
        f->app->signIn(kNurlan);
        ChatPeersViewModel vm(c());
        QVERIFY(settledView(vm, PeopleListViewModel::List));
        QCOMPARE(vm.items().value(0).time, QStringLiteral("23:50"));
        *now = QDateTime(day.addDays(1), QTime(0, 0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(vm.items().value(0).time, QStringLiteral("Yesterday"), 5000);
    }

    // A failure that is no ApiError (the answer's data is no list) shows as an unknown
    // error with the unexpected-response text; a service error keeps its own message. The
    // retry asks again and shows the list.
    void failureView_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("data is no list") << 200 << QByteArray(R"({"data":{"email":"a@x.az"}})") << "unknown"
                                         << "Unexpected response received.";
        QTest::newRow("service error") << 500 << QByteArray(R"({"message":"Broken"})") << "server" << "Broken";
    }
    void failureView()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        answerChatList(f->server, status, body);
        f->app->signIn(kNurlan);
        ChatPeersViewModel vm(c());
        QVERIFY(settledView(vm, PeopleListViewModel::Error));
        const ApiError error = vm.error().value<ApiError>();
        QCOMPARE(error.kindName(), kind);
        QCOMPARE(error.message(), message);
        QCOMPARE(vm.rows()->count(), 0);
        // The unread total fails with the list.
        bool unreadFailed = false;
        try {
            sovra::testing::await(state::settledValue(c(), chatUnreadProvider));
        } catch (...) {
            unreadFailed = true;
        }
        QVERIFY(unreadFailed);

        f->server.setReplyHook({});
        vm.reload();
        QCOMPARE(vm.view(), PeopleListViewModel::Loading);
        QVERIFY(settledView(vm, PeopleListViewModel::List));
        QVERIFY(!vm.error().isValid());
        QVERIFY(vm.rows()->count() > 0);
    }

    // A refresh keeps the rows until the new list is there and resolves only then; a change of
    // the session shows the skeleton until the new identity's list has arrived.
    void refreshKeepsRowsSessionChangeDoesNot()
    {
        f->app->signIn(kAysel);
        f->app->signIn(kNurlan);
        ChatPeersViewModel vm(c());
        QVERIFY(settledView(vm, PeopleListViewModel::List));
        const int shown = vm.rows()->count();
        QVERIFY(shown > 0);

        // A slow answer with one more colleague.
        QJsonArray more{peer(QStringLiteral("new@nurlan-tikinti.az"), {{"name", "Nigar"}})};
        answerChatList(f->server, 200, page(more, 0), 400);
        QSignalSpy changed(&vm, &PeopleListViewModel::changed);
        QCoro::QmlTask task = vm.refresh();
        Q_UNUSED(task);
        QCOMPARE(vm.view(), PeopleListViewModel::List);
        QCOMPARE(vm.rows()->count(), shown);
        QTRY_COMPARE(vm.rows()->count(), 1);
        QCOMPARE(vm.items().first().label, QStringLiteral("Nigar"));
        QCOMPARE(vm.view(), PeopleListViewModel::List);

        // Switching mailboxes: nothing of Nurlan's list shows while Aysel's loads.
        f->server.setReplyHook({});
        answerChatList(f->server, 200, page(QJsonArray{peer(QStringLiteral("x@nurlan-tikinti.az"))}, 0), 400);
        sovra::testing::await(f->app->auth()->switchTo(kAysel));
        QTRY_COMPARE(vm.view(), PeopleListViewModel::Loading);
        QCOMPARE(vm.rows()->count(), 0);
        QVERIFY(settledView(vm, PeopleListViewModel::List));
        QCOMPARE(vm.items().first().email(), QStringLiteral("x@nurlan-tikinti.az"));
        QCOMPARE(chatListTokens(f->server).last(), f->app->tokenOf(kAysel));
    }

    // The view model's refresh resolves once the new value is there, with its outcome.
    void refreshResolves()
    {
        f->app->signIn(kNurlan);
        ChatPeersViewModel vm(c());
        QVERIFY(settledView(vm, PeopleListViewModel::List));
        const int before = chatListTokens(f->server).size();
        answerChatList(f->server, 503, QByteArray(R"({"message":"Later"})"), 200);
        const ActionResult result = sovra::testing::await(vm.refreshNow());
        QVERIFY(!result.ok);
        QCOMPARE(result.error->message(), QStringLiteral("Later"));
        QCOMPARE(chatListTokens(f->server).size(), before + 1);
        QCOMPARE(vm.view(), PeopleListViewModel::Error);
    }
};

QTEST_MAIN(TestChatList)
#include "tst_chat_list.moc"
