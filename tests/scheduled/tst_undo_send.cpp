// The undo-send session and its setting against the stand-in: the countdown (driven a
// tick at a time), the one call of commit or undo that reaches the service, how each
// refusal and failure ends, the setting's reading, its optimistic write and the wait for
// it before a send.
#include "MailFixture.h"

#include "L.h"
#include "core/auth/SessionProviders.h"
#include "core/i18n/LocaleProviders.h"
#include "features/scheduled/UndoSend.h"

using namespace mailtest;
using namespace sovra;

namespace {

// isSendNow matches the commit call (a POST whose path ends in /send) and isCancel matches the
// undo call (a DELETE on a path under /scheduled/). The tests count these requests to see how many
// calls reached the service.
bool isSendNow(const ReceivedRequest &r) { return r.method == "POST" && r.path.endsWith(QLatin1String("/send")); }
bool isCancel(const ReceivedRequest &r) { return r.method == "DELETE" && r.path.contains(QLatin1String("/scheduled/")); }

} // namespace

// Each test gets a fresh Fixture from init, and cleanup destroys it. Mailboxes, recorded requests
// and reply hooks therefore never carry over from one test to the next.
class UndoSendTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

    /// A message held back on the service, as a delayed send leaves it (far enough ahead
    /// that the service does not send it by itself).
    ScheduledMessage heldBack(const QString &email = kNurlan)
    {
        // The draft goes into the mailbox's drafts folder. A scheduled entry then points at its
        // uid, so commit and undo have a real server record to change.
        standin::Mailbox &box = f->mailbox(email);
        standin::MailMessage draft;
        draft.folderId = QStringLiteral("drafts");
        draft.subject = QStringLiteral("Crane at noon");
        draft.to = {{QString(), kRashad}};
        draft.bodyPlain = QStringLiteral("The crane arrives at noon.");
        const int uid = f->server.state().addMessage(box, draft).uid;
        standin::ScheduledEntry e;
        e.id = f->server.state().nextId("scheduled");
        e.draftUid = uid;
        // Ten minutes ahead keeps the server from sending the entry during the test, so any "sent"
        // status comes from the session's own call.
        e.sendAt = QDateTime::currentDateTimeUtc().addSecs(600);
        e.status = QStringLiteral("pending");
        e.undo = true;
        box.scheduled << e;
        // The returned ScheduledMessage is parsed from only id, draft_uid and status; statusOf
        // later matches the server entry by that id.
        return ScheduledMessage::parse(QJsonObject{{"id", e.id}, {"draft_uid", uid}, {"status", "pending"}});
    }
    std::shared_ptr<UndoSendSession> session(const ScheduledMessage &entry, int seconds = 5)
    {
        // An empty ApiSource is passed here. The tests that switch accounts pass a lambda instead,
        // one that builds an api from a kept token.
        return std::make_shared<UndoSendSession>(f->app->c.read(apiProvider), entry, seconds,
                                                 UndoSendSession::ApiSource{}, f->app->c.read(lProvider));
    }
    QString statusOf(const ScheduledMessage &entry, const QString &email = kNurlan)
    {
        // Reads the server's own record of the entry, not the session's view; an id that is not
        // found gives an empty string.
        for (const standin::ScheduledEntry &e : f->mailbox(email).scheduled)
            if (e.id == entry.id())
                return e.status;
        return {};
    }
    /// Answers the matching requests with `status` and `body`, or drops them.
    void answer(std::function<bool(const ReceivedRequest &)> which, int status, QByteArray body, bool drop = false)
    {
        // Requests that fail `which` keep the server's normal answer. With drop set the request
        // gets no reply, which the "no answer" row turns into a network error.
        f->server.setReplyHook([which, status, body, drop](const ReceivedRequest &r, ScriptedReply &reply) {
            if (!which(r))
                return;
            reply.status = status;
            reply.body = body;
            reply.drop = drop;
        });
    }

private slots:
    void init()
    {
        // start must run before any test body, since heldBack and session read the running
        // fixture's server and container.
        f = std::make_unique<Fixture>();
        f->start();
    }
    void cleanup() { f.reset(); }

    // With 5 seconds, each tick lowers remaining by one. The connected lambda records 5 (the value
    // before start), then 4, 3, 2, 1 and 0. The send request must be absent after four ticks and
    // appear exactly once after the fifth.
    void theCountdownCommitsAtItsLastTick()
    {
        const ScheduledMessage entry = heldBack();
        auto s = session(entry, 5);
        QList<int> seen{s->remaining()};
        connect(s.get(), &UndoSendSession::remainingChanged, this, [&] { seen << s->remaining(); });
        s->start();
        QVERIFY(s->counting());
        for (int i = 0; i < 4; ++i)
            s->tick();
        QVERIFY(!s->settled());
        QVERIFY(f->requests(isSendNow).isEmpty());
        s->tick();
        QVERIFY(s->settled());
        QVERIFY(!s->counting());
        QCOMPARE(await(s->result()), UndoSendEnd::sent);
        QCOMPARE(seen, (QList<int>{5, 4, 3, 2, 1, 0}));
        QCOMPARE(f->requests(isSendNow).size(), 1);
        QCOMPARE(statusOf(entry), QStringLiteral("sent"));
        // A late tick and a second commit change nothing.
        s->tick();
        QCOMPARE(await(s->commit()), UndoSendEnd::sent);
        QCOMPARE(f->requests(isSendNow).size(), 1);
        QCOMPARE(seen.size(), 6);
    }

    // The first block starts commit without awaiting it, so undo arrives while the send is in
    // flight. The second block calls undo first.
    void theFirstOfCommitAndUndoIsTheOnlyCall()
    {
        {
            const ScheduledMessage entry = heldBack();
            auto s = session(entry);
            s->start();
            // The task is held unawaited so that undo is called while the commit is still running.
            QCoro::Task<UndoSendEnd> committing = s->commit();
            // Undo after the commit began only waits for the commit's outcome.
            QCOMPARE(await(s->undo()), UndoSendEnd::sent);
            QCOMPARE(await(std::move(committing)), UndoSendEnd::sent);
            QVERIFY(f->requests(isCancel).isEmpty());
        }
        {
            const ScheduledMessage entry = heldBack();
            auto s = session(entry);
            s->start();
            // The send count is taken after start, so any request start itself made is excluded;
            // commit after undo must add none.
            const int sends = f->requests(isSendNow).size();
            QCOMPARE(await(s->undo()), UndoSendEnd::undone);
            QVERIFY(!s->counting());
            QCOMPARE(await(s->commit()), UndoSendEnd::undone);
            QCOMPARE(f->requests(isSendNow).size(), sends);
            QCOMPARE(statusOf(entry), QStringLiteral("cancelled"));
            QVERIFY(!s->error());
        }
    }

    // The undo column picks which call is scripted. A kind of -1 skips the kind check. A message
    // of "unexpected" compares against the localized errUnexpected text, and an empty message is
    // not checked. Example: a 409 on cancel ends tooLate, while a 200 whose data is the number 5
    // ends undoFailed with kind unknown.
    void howARefusedOrFailedCallEnds_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const QByteArray closed = R"({"message":"No longer waiting.","code":"schedule_closed"})";
        QTest::newRow("cancel: conflict") << true << 409 << QByteArray(R"({"message":"Already sending."})") << false
                                          << int(UndoSendEnd::tooLate) << -1 << "Already sending.";
        QTest::newRow("cancel: refused") << true << 422 << closed << false << int(UndoSendEnd::tooLate)
                                         << int(ApiErrorKind::validation) << "No longer waiting.";
        QTest::newRow("cancel: no answer") << true << 0 << QByteArray() << true << int(UndoSendEnd::undoFailed)
                                           << int(ApiErrorKind::network) << QString();
        QTest::newRow("cancel: unreadable") << true << 200 << QByteArray(R"({"data":5})") << false
                                            << int(UndoSendEnd::undoFailed) << int(ApiErrorKind::unknown) << "unexpected";
        QTest::newRow("send: server error") << false << 500 << QByteArray(R"({"message":"Mail server down."})") << false
                                            << int(UndoSendEnd::failed) << int(ApiErrorKind::server) << "Mail server down.";
        QTest::newRow("send: entry failed") << false << 200
                                            << QByteArray(R"({"data":{"id":1,"status":"failed","last_error":"Mailbox full."}})")
                                            << false << int(UndoSendEnd::failed) << int(ApiErrorKind::server) << "Mailbox full.";
        QTest::newRow("send: unreadable") << false << 200 << QByteArray(R"({"data":5})") << false
                                          << int(UndoSendEnd::failed) << int(ApiErrorKind::unknown) << "unexpected";
    }
    void howARefusedOrFailedCallEnds()
    {
        QFETCH(bool, undo);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(int, end);
        QFETCH(int, kind);
        QFETCH(QString, message);
        const ScheduledMessage entry = heldBack();
        // Only the call under test is scripted; the other one keeps the server's ordinary answer.
        answer(undo ? isCancel : isSendNow, status, body, drop);
        auto s = session(entry);
        s->start();
        // Both branches yield a Task<UndoSendEnd>, so the same comparison covers undo and commit.
        QCOMPARE(int(await(undo ? s->undo() : s->commit())), end);
        QVERIFY(s->error());
        if (kind >= 0)
            QCOMPARE(int(s->error()->kind()), kind);
        if (message == QLatin1String("unexpected"))
            QCOMPARE(s->error()->message(), f->app->c.read(lProvider)->errUnexpected());
        else if (!message.isEmpty())
            QCOMPARE(s->error()->message(), message);
        // The outcome is settled for good.
        QCOMPARE(int(await(s->result())), end);
    }

    // The countdown's send can find the entry already gone out: the service sent it at its
    // time. Such a refusal is a sent message; one for an entry that is still held, or that
    // ended otherwise, stays a failure.
    void aSendRefusedAsNoLongerWaiting_data()
    {
        // entryBecame sets the server entry before the commit. "sent" really sends the draft
        // through sendDraftNow, while other values only overwrite the status. A refusal counts as
        // sent only when the entry truly went out, whether the refusal is 409 or 422.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("entryBecame");
        QTest::addColumn<int>("end");
        /// Another mailbox became the active one during the countdown.
        QTest::addColumn<bool>("switched");
        QTest::newRow("409, sent") << 409 << "sent" << int(UndoSendEnd::sent) << false;
        QTest::newRow("422, sent") << 422 << "sent" << int(UndoSendEnd::sent) << false;
        QTest::newRow("422, cancelled elsewhere") << 422 << "cancelled" << int(UndoSendEnd::failed) << false;
        QTest::newRow("409, still held") << 409 << "pending" << int(UndoSendEnd::failed) << false;
        QTest::newRow("after a switch: 422, sent") << 422 << "sent" << int(UndoSendEnd::sent) << true;
        QTest::newRow("after a switch: 422, cancelled elsewhere") << 422 << "cancelled" << int(UndoSendEnd::failed) << true;
    }
    void aSendRefusedAsNoLongerWaiting()
    {
        QFETCH(int, status);
        QFETCH(QString, entryBecame);
        QFETCH(int, end);
        QFETCH(bool, switched);
        const ScheduledMessage entry = heldBack();
        standin::Mailbox &box = f->mailbox();
        for (standin::ScheduledEntry &e : box.scheduled) {
            if (e.id != entry.id())
                continue;
            if (entryBecame == u"sent")
                f->server.state().sendDraftNow(box, e);
            else
                e.status = entryBecame;
        }
        // 422 is the stand-in's own answer for an entry that no longer waits; 409 its
        // scripted conflict.
        if (status == 409)
            f->server.state().scheduledFailures.insert(QStringLiteral("send"), {409, 1});
        // In the switched rows Rashad becomes active. The session is still given Nurlan's token
        // through the lambda, so the commit goes out as the entry's owner.
        std::shared_ptr<UndoSendSession> s;
        if (switched) {
            const QString nurlan = f->app->tokenOf(kNurlan);
            f->app->signIn(kRashad);
            s = std::make_shared<UndoSendSession>(f->app->c.read(apiProvider), entry, 5,
                                                  [this, nurlan] { return apiWithToken(f->app->c, nurlan); },
                                                  f->app->c.read(lProvider));
        } else {
            s = session(entry);
        }
        s->start();
        QCOMPARE(int(await(s->commit())), end);
        // Every row makes exactly one send request, so a refusal is never retried, whatever the
        // entry became.
        QCOMPARE(f->requests(isSendNow).size(), 1);
        if (end == int(UndoSendEnd::sent)) {
            QVERIFY(!s->error());
        } else {
            QVERIFY(s->error());
            // The failure keeps the refusal's HTTP status, so 409 and 422 stay distinguishable.
            QCOMPARE(s->error()->status(), status);
        }
    }

    void theSessionCallsAsItsAccount()
    {
        // Nurlan's message, held back while Rashad becomes the active mailbox.
        const ScheduledMessage entry = heldBack(kNurlan);
        const QString nurlan = f->app->tokenOf(kNurlan);
        f->app->signIn(kRashad);
        auto s = std::make_shared<UndoSendSession>(f->app->c.read(apiProvider), entry, 5,
                                                   [this, nurlan] { return apiWithToken(f->app->c, nurlan); }, f->app->c.read(lProvider));
        QCOMPARE(await(s->commit()), UndoSendEnd::sent);
        QCOMPARE(statusOf(entry, kNurlan), QStringLiteral("sent"));
        // The send request carries Nurlan's bearer token even though Rashad is the active account,
        // showing the ApiSource lambda decided who called.
        QCOMPARE(f->requests(isSendNow).last().header("Authorization"), "Bearer " + nurlan.toUtf8());
    }

    // From the rows: anything that is not a number or numeric text gives 10, and negatives give 0.
    // 3 is raised to 5, 7.9 is cut to 7, and 45 is capped at 30. Integer text is trimmed and read,
    // so " 12 " gives 12, while "7.5" as text gives 10.
    void settingValues_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("seconds");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 10;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 10;
        QTest::newRow("true") << QJsonValue(true) << 10;
        QTest::newRow("a list") << QJsonValue(QJsonArray{5}) << 10;
        QTest::newRow("not a number") << QJsonValue("abc") << 10;
        QTest::newRow("text 0") << QJsonValue("0") << 0;
        QTest::newRow("-2") << QJsonValue(-2) << 0;
        QTest::newRow("3") << QJsonValue(3) << 5;
        QTest::newRow("5") << QJsonValue(5) << 5;
        QTest::newRow("7.9") << QJsonValue(7.9) << 7;
        QTest::newRow("text 12 with spaces") << QJsonValue(" 12 ") << 12;
        QTest::newRow("text 7.5") << QJsonValue("7.5") << 10;
        QTest::newRow("30") << QJsonValue(30) << 30;
        QTest::newRow("45") << QJsonValue(45) << 30;
    }
    void settingValues()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, seconds);
        QCOMPARE(parseUndoSendSeconds(value), seconds);
    }

    void theSettingIsReadPerAccountAndWrittenAlone()
    {
        // The value is stored as the text "15" to show that text is parsed. The extra key lets the
        // test check that a save leaves other settings untouched.
        f->mailbox(kNurlan).settings = {{"undo_send_seconds", "15"}, {"iface.blockImages", true}};
        auto &c = f->app->c;
        // The subscription keeps the provider listened to so it loads; QTRY then waits until
        // loading ends.
        auto sub = c.listen(undoSendSecondsProvider, [] {});
        QTRY_VERIFY(!c.read(undoSendSecondsProvider).isLoading);
        QCOMPARE(c.read(undoSendSecondsProvider).value, std::optional<int>(15));

        // The new value shows at once; the service gets that one key.
        auto controller = c.notifier(undoSendSecondsProvider);
        // The new value shows before the save task is awaited, so the UI can update ahead of the
        // service.
        QCoro::Task<void> saving = controller->set(20);
        QCOMPARE(c.read(undoSendSecondsProvider).value, std::optional<int>(20));
        await(std::move(saving));
        // The last PUT must hold only undo_send_seconds inside payload. The check at the next
        // lines shows iface.blockImages kept its value on the server.
        const ReceivedRequest put = f->requests([](const ReceivedRequest &r) { return r.method == "PUT"; }).last();
        QCOMPARE(QJsonDocument::fromJson(put.body).object(),
                 (QJsonObject{{"payload", QJsonObject{{"undo_send_seconds", 20}}}}));
        QCOMPARE(f->mailbox(kNurlan).settings.value("undo_send_seconds").toInt(), 20);
        QCOMPARE(f->mailbox(kNurlan).settings.value("iface.blockImages"), QJsonValue(true));

        // A refused save puts the previous value back and tells the caller.
        std::optional<ApiError> refused;
        // The server refuses 99 with a validation error, as the caught kind shows. The provider
        // first shows 99, then returns to 20 without entering an error state, and the error
        // reaches only the caller.
        QCoro::Task<void> refusing = controller->set(99);
        QCOMPARE(c.read(undoSendSecondsProvider).value, std::optional<int>(99));
        try {
            await(std::move(refusing));
        } catch (const ApiError &e) {
            refused = e;
        }
        QVERIFY(refused);
        QCOMPARE(refused->kind(), ApiErrorKind::validation);
        QCOMPARE(c.read(undoSendSecondsProvider).value, std::optional<int>(20));
        QVERIFY(!c.read(undoSendSecondsProvider).hasError());
        QCOMPARE(f->mailbox(kNurlan).settings.value("undo_send_seconds").toInt(), 20);

        // Another account has its own value; the holder follows the active one.
        f->mailbox(kRashad).settings = {{"undo_send_seconds", 0}};
        const QString nurlan = f->app->tokenOf(kNurlan);
        f->app->signIn(kRashad);
        // Signing in as Rashad makes the provider reload for the new active account, so the test
        // waits until it reads Rashad's 0 and loading has ended.
        QTRY_VERIFY(c.read(undoSendSecondsProvider).value == std::optional<int>(0)
                    && !c.read(undoSendSecondsProvider).isLoading);
        // A null api gives the active account's value (Rashad's 0). Nurlan's token reads Nurlan's
        // 20, even though that is not the provider's current account.
        QCOMPARE(await(undoSecondsOrDefault(c, nullptr)), 0);
        QCOMPARE(await(undoSecondsOrDefault(c, apiWithToken(c, nurlan))), 20);
    }

    void aSlowOrFailedReadGivesTheDefault()
    {
        f->mailbox(kNurlan).settings = {{"undo_send_seconds", 5}};
        auto &c = f->app->c;
        // Settings reads are delayed 3000 ms so that undoSecondsOrDefault must give up before the
        // answer arrives.
        f->server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.endsWith(QLatin1String("/settings")))
                reply.delayMs = 3000;
        });
        QElapsedTimer waited;
        waited.start();
        QCOMPARE(await(undoSecondsOrDefault(c, nullptr)), 10);
        // 2900 ms is below the 3000 ms delay, so the default 10 came from a shorter wait, not from
        // the late answer.
        QVERIFY(waited.elapsed() < 2900);
        // Once the read has arrived, the value is there at once.
        QTRY_VERIFY_WITH_TIMEOUT(c.read(undoSendSecondsProvider).value == std::optional<int>(5), 5000);
        QCOMPARE(await(undoSecondsOrDefault(c, nullptr)), 5);

        answer([](const ReceivedRequest &r) { return r.path.endsWith(QLatin1String("/settings")); }, 500, "{}");
        // Invalidating forces a fresh read, which now meets the scripted 500. The helper falls
        // back to 10, and the provider keeps the error.
        c.invalidate(undoSendSecondsProvider);
        QCOMPARE(await(undoSecondsOrDefault(c, nullptr)), 10);
        QVERIFY(c.read(undoSendSecondsProvider).hasError());
    }
};

QTEST_MAIN(UndoSendTest)
#include "tst_undo_send.moc"
