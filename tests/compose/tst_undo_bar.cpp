// The undo bar on the application's snack bar host against the stand-in: a countdown that
// ends in one send, a bar replaced by another that sends at once, an undo that comes after
// the commit, the reopened page after an undo, each outcome's snack bar and the lists it
// refreshes, and a bar whose account is no longer the active one.
#include "MailFixture.h"

#include "L.h"
#include "core/i18n/LocaleProviders.h"
#include "core/widgets/states/SnackHost.h"
#include "features/compose/ComposeController.h"
#include "features/compose/ComposeModel.h"
#include "features/compose/ComposeOutbox.h"
#include "features/scheduled/ScheduledController.h"
#include "features/scheduled/ScheduledProviders.h"

using namespace mailtest;
using namespace sovra;

namespace {

// Matches every POST whose path ends in /send, so the commit of a held-back message counts here;
// the tests count these to prove that exactly one send went out.
bool isSendNow(const ReceivedRequest &r) { return r.method == "POST" && r.path.endsWith(QLatin1String("/send")); }
// A DELETE on a /scheduled/ path: the undo of a held-back message or the cancel of a scheduled
// one.
bool isCancel(const ReceivedRequest &r) { return r.method == "DELETE" && r.path.contains(QLatin1String("/scheduled/")); }
// A list request for the sent folder; comparing its count before and after shows whether an
// outcome reloaded the Sent list.
bool isSentList(const ReceivedRequest &r) { return isList(r) && r.queryValue(QStringLiteral("folder")) == QLatin1String("sent"); }

} // namespace

// Each test gets a fresh Fixture from init, so request counts and scheduled entries start empty.
// Compose windows live as long as their subscriptions in open do. Every reopen request the outbox
// emits is collected in reopened.
class UndoBarTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // Listeners that keep each compose provider alive; clearing the vector drops them, which
    // heldBack does once the send is handed over.
    std::vector<state::Subscription> open;
    // The payloads of reopenRequested, in the order they were emitted; init clears it.
    QList<ComposeRequest> reopened;

    // These read from the current fixture's container on every call, so after init has replaced
    // the fixture they return the new app's objects.
    std::shared_ptr<ComposeOutbox> outbox() { return f->app->c.read(composeOutboxProvider); }
    std::shared_ptr<SnackHost> snacks() { return f->app->c.read(snackHostProvider); }
    std::shared_ptr<const L> l() { return f->app->c.read(lProvider); }

    std::shared_ptr<ComposeController> window()
    {
        // Each message its own window (equal arguments would share one).
        static int made = 0;
        ComposeArgs args;
        args.initialTo = QStringLiteral("site%1@example.az").arg(++made);
        const ComposeKey key{args, currentIdentity(f->app->c)};
        // An empty callback is enough: the subscription only keeps the provider for this key from
        // being dropped, and notifier then returns that same controller.
        open.push_back(f->app->c.listen(composeProvider(key), [] {}));
        return f->app->c.notifier(composeProvider(key));
    }
    /// A message written and handed to the service with an undo delay, as the compose
    /// window does it; the state it had is the one to restore.
    std::pair<ScheduledMessage, std::shared_ptr<const ComposeState>> heldBack(int seconds)
    {
        auto c = window();
        c->addRecipient(QStringLiteral("to"), kRashad);
        c->setSubject(QStringLiteral("Crane at noon"));
        c->setText(QStringLiteral("The crane arrives at noon."));
        // await waits until the delayed send resolves; an empty result means the service refused
        // it, and qFatal then stops the whole run, not just this test.
        const std::optional<ScheduledMessage> entry = await(c->sendWithUndo(seconds));
        if (!entry)
            qFatal("the service did not take the delayed send");
        // The window goes; what it had is kept.
        auto restore = std::make_shared<const ComposeState>(c->state());
        open.clear();
        return {*entry, restore};
    }
    /// Starts the bar for Nurlan's message, as the compose window does when it closes.
    std::shared_ptr<UndoSendSession> start(const ScheduledMessage &entry, int seconds,
                                           std::shared_ptr<const ComposeState> restore = {},
                                           std::optional<QString> token = std::nullopt)
    {
        // The identity is always Nurlan's; the token stays empty unless a test passes one, as
        // theBarBelongsToTheAccountThatSent does. session() is the bar that was just started.
        outbox()->startUndoSend(entry, seconds, std::move(restore), ComposeIdentity{kNurlan, token});
        return outbox()->session();
    }
    QString statusOf(const ScheduledMessage &entry, const QString &email = kNurlan)
    {
        for (const standin::ScheduledEntry &e : f->mailbox(email).scheduled)
            if (e.id == entry.id())
                return e.status;
        return {};
    }
    // The undo bar is recognised by its key, so any other snack bar that is open counts as not
    // shown.
    bool undoBarShown() { return snacks()->isOpen() && snacks()->key() == QLatin1String("undo-send-bar"); }

private slots:
    // The outbox belongs to the new fixture's container, so it is connected again in every test.
    void init()
    {
        f = std::make_unique<Fixture>();
        f->start();
        reopened.clear();
        connect(outbox().get(), &ComposeOutbox::reopenRequested, this,
                [this](const QVariant &r) { reopened << r.value<ComposeRequest>(); });
    }
    // The subscriptions are dropped while the container they listen to still exists.
    void cleanup()
    {
        open.clear();
        f.reset();
    }

    // With 10 seconds, each of nine ticks leaves 9, 8, … 1 and keeps the bar; the tenth reaches
    // zero and commits. Nothing is cancelled and nothing is reopened.
    void withoutInteractionTheCountdownSendsOnce()
    {
        const auto [entry, restore] = heldBack(10);
        auto s = start(entry, 10, restore);
        QVERIFY(undoBarShown());
        QCOMPARE(snacks()->actionLabel(), l()->undoUndo());
        QVERIFY(snacks()->persistent());
        for (int i = 9; i >= 1; --i) {
            s->tick();
            QCOMPARE(s->remaining(), i);
            QVERIFY(undoBarShown());
        }
        s->tick();
        // At zero the bar goes and the message is sent.
        QVERIFY(!undoBarShown());
        // The snack text is polled with QTRY because the "sent" bar appears only once the commit's
        // reply arrives.
        QCOMPARE(await(outbox()->settled()), UndoSendEnd::sent);
        QTRY_COMPARE(snacks()->text(), l()->schedMessageSent());
        QVERIFY(!snacks()->persistent());
        QCOMPARE(f->requests(isSendNow).size(), 1);
        QCOMPARE(statusOf(entry), QStringLiteral("sent"));
        QVERIFY(f->requests(isCancel).isEmpty());
        QVERIFY(reopened.isEmpty());
    }

    void theScheduledBarsCancelLeavesADraft()
    {
        // A schedule's snack bar stays 6 s; its action cancels the entry as the window's
        // account and says so.
        auto c = window();
        c->addRecipient(QStringLiteral("to"), kRashad);
        c->setSubject(QStringLiteral("Crane tomorrow"));
        const std::optional<ScheduledMessage> entry =
            await(c->schedule(QDateTime::currentDateTime().addDays(1)));
        QVERIFY(entry);
        // The scheduled list shows the entry; its next reload is minutes away.
        auto scheduled = f->app->c.notifier(scheduledProvider);
        const auto listed = [&] { return f->app->c.read(scheduledByDraftUidProvider).contains(entry->draftUid()); };
        scheduled->refresh();
        QTRY_VERIFY(listed());
        // Shows the schedule's own snack bar, whose action is Cancel rather than Undo.
        outbox()->notifyScheduled(*entry, ComposeIdentity{kNurlan, std::nullopt});
        QCOMPARE(snacks()->actionLabel(), l()->composeCancel());
        snacks()->act();
        QTRY_COMPARE(snacks()->text(), l()->schedCancelled());
        QCOMPARE(f->requests(isCancel).size(), 1);
        // Only "no longer pending" is checked, not a particular status string.
        QVERIFY(statusOf(*entry) != QStringLiteral("pending"));
        // The cancel went through the scheduled list: its badge and the draft's chip follow
        // at once, not at the next reload.
        QVERIFY(!listed());
    }

    // After one tick, a plain notice takes the host; the bar settles at once as a send, without
    // waiting for the countdown. The second half shows that dismissing gives the same end, so the
    // send count rises to 2.
    void anotherSnackBarSendsAtOnce()
    {
        const auto [entry, restore] = heldBack(10);
        auto s = start(entry, 10, restore);
        s->tick();
        outbox()->notify(QStringLiteral("Saved to drafts."));
        QVERIFY(s->settled());
        QCOMPARE(await(s->result()), UndoSendEnd::sent);
        QCOMPARE(f->requests(isSendNow).size(), 1);
        QCOMPARE(statusOf(entry), QStringLiteral("sent"));
        // Swiping the bar away sends as well.
        const auto [second, kept] = heldBack(10);
        auto t = start(second, 10, kept);
        snacks()->dismiss();
        QCOMPARE(await(t->result()), UndoSendEnd::sent);
        QCOMPARE(f->requests(isSendNow).size(), 2);
    }

    // The commit reply is held for 300 ms, so the undo lands while the commit is still in flight.
    // Three ticks use up the 3-second delay; the undo then yields the commit's outcome (sent),
    // with no cancel request and no reopen.
    void undoAfterTheCommitGetsTheCommitsOutcome()
    {
        const auto [entry, restore] = heldBack(3);
        f->server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isSendNow(r))
                reply.delayMs = 300;
        });
        auto s = start(entry, 3, restore);
        s->tick();
        s->tick();
        s->tick(); // the commit is on its way
        QVERIFY(s->settled());
        outbox()->undo();
        QCOMPARE(await(s->undo()), UndoSendEnd::sent);
        QVERIFY(f->requests(isCancel).isEmpty());
        QCOMPARE(f->requests(isSendNow).size(), 1);
        QVERIFY(reopened.isEmpty());
    }

    // Acting on the bar cancels the entry. The reopen request carries the draft uid, Nurlan as
    // identity, and no schedule.
    void undoReopensWhatWasWritten()
    {
        const auto [entry, restore] = heldBack(5);
        auto s = start(entry, 5, restore);
        s->tick();
        snacks()->act(); // the bar's Undo
        QCOMPARE(await(s->result()), UndoSendEnd::undone);
        QCOMPARE(statusOf(entry), QStringLiteral("cancelled"));
        QTRY_COMPARE(reopened.size(), 1);
        QVERIFY(!snacks()->isOpen());
        QCOMPARE(reopened[0].args.draftUid, std::optional<qint64>(entry.draftUid()));
        QCOMPARE(reopened[0].identity, kNurlan);
        QVERIFY(!reopened[0].args.scheduled);

        ComposeModel page(&f->app->c, nullptr);
        page.open(reopened[0].args);
        QCOMPARE(page.text(), QStringLiteral("The crane arrives at noon."));
        // Two recipients: Rashad comes second, after the address the window was opened with, so
        // the page took the kept state rather than reloading.
        QCOMPARE(page.to().size(), 2);
        QCOMPARE(page.to()[1].value<MailAddress>().email(), kRashad);
        QVERIFY(!page.loadingDraft());
    }

    // With no kept state, args.restore is empty and the page must fetch the draft from the
    // service, so the subject is polled until the load finishes.
    void withoutAKeptStateTheReopenedPageLoadsTheDraft()
    {
        const auto [entry, restore] = heldBack(5);
        auto s = start(entry, 5, nullptr);
        QCOMPARE(await(s->undo()), UndoSendEnd::undone);
        QTRY_COMPARE(reopened.size(), 1);
        QVERIFY(!reopened[0].args.restore);
        ComposeModel page(&f->app->c, nullptr);
        page.open(reopened[0].args);
        QTRY_COMPARE(page.subject(), QStringLiteral("Crane at noon"));
        QVERIFY(page.text().startsWith(QStringLiteral("The crane arrives at noon.")));
    }

    // The undo column chooses which request the hook rewrites: the cancel when true, the commit
    // when false. Texts starting with "L." are mapped to localized strings inside the test. In
    // these rows drop is always false.
    void eachOutcomeHasItsSnackBar_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reloadsSent");
        // A 200 reply whose entry reports failure ends as failed, and last_error becomes the snack
        // text.
        QTest::newRow("failed") << false << 200
                                << QByteArray(R"({"data":{"id":1,"status":"failed","last_error":"Mailbox full."}})")
                                << false << int(UndoSendEnd::failed) << "Mailbox full." << false;
        QTest::newRow("failed without a reason") << false << 200 << QByteArray(R"({"data":{"id":1,"status":"failed"}})")
                                                 << false << int(UndoSendEnd::failed) << "L.schedNotSent" << false;
        // A 422 on the cancel means the message had already gone, so the end is tooLate and the
        // Sent list is reloaded.
        QTest::newRow("too late") << true << 422 << QByteArray(R"({"message":"No longer waiting."})") << false
                                  << int(UndoSendEnd::tooLate) << "L.undoAlreadySent" << true;
        QTest::newRow("undo failed") << true << 503 << QByteArray(R"({"message":"Try again later."})") << false
                                     << int(UndoSendEnd::undoFailed) << "Try again later." << true;
        // The data field is a number, not an object, so the cancel reply cannot be read; this ends
        // as undoFailed with the generic error.
        QTest::newRow("undo unreadable") << true << 200 << QByteArray(R"({"data":5})") << false
                                         << int(UndoSendEnd::undoFailed) << "L.errUnexpected" << true;
    }
    void eachOutcomeHasItsSnackBar()
    {
        QFETCH(bool, undo);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(int, end);
        QFETCH(QString, text);
        QFETCH(bool, reloadsSent);
        if (text == QLatin1String("L.schedNotSent"))
            text = l()->schedNotSent();
        else if (text == QLatin1String("L.undoAlreadySent"))
            text = l()->undoAlreadySent();
        else if (text == QLatin1String("L.errUnexpected"))
            text = l()->errUnexpected();
        // Opening Sent and waiting for it first makes later reloads countable against the baseline
        // taken at 418.
        f->open(QStringLiteral("sent"));
        QVERIFY(f->settled(QStringLiteral("sent")));
        const auto [entry, restore] = heldBack(5);
        f->server.setReplyHook([=](const ReceivedRequest &r, ScriptedReply &reply) {
            if (undo ? isCancel(r) : isSendNow(r)) {
                reply.status = status;
                reply.body = body;
                reply.drop = drop;
            }
        });
        const int sentLoads = f->requests(isSentList).size();
        auto s = start(entry, 5, restore);
        // Act is the Undo path and dismiss sends at once, matching the hook set on the cancel or
        // on the commit.
        if (undo)
            snacks()->act();
        else
            snacks()->dismiss();
        QCOMPARE(int(await(s->result())), end);
        QTRY_COMPARE(snacks()->text(), text);
        QVERIFY(snacks()->isOpen());
        if (reloadsSent)
            QTRY_VERIFY(f->requests(isSentList).size() > sentLoads);
        QVERIFY(reopened.isEmpty());
        // A failed send keeps its bar, with an Open action; acting on it reopens the draft
        // together with the kept state.
        if (end == int(UndoSendEnd::failed)) {
            // It stays until the user opens the message again.
            QVERIFY(snacks()->persistent());
            QCOMPARE(snacks()->actionLabel(), l()->undoOpen());
            snacks()->act();
            QCOMPARE(reopened.size(), 1);
            QCOMPARE(reopened[0].args.draftUid, std::optional<qint64>(entry.draftUid()));
            QVERIFY(reopened[0].args.restore);
        }
    }

    // Two held-back messages carry Nurlan's token while Rashad is signed in. Both requests must
    // use Nurlan's bearer token, and Rashad's Sent list must not be reloaded.
    void theBarBelongsToTheAccountThatSent()
    {
        const auto [sentNow, kept] = heldBack(5);
        const auto [takenBack, kept2] = heldBack(5);
        const QString nurlan = f->app->tokenOf(kNurlan);
        // Both bars count for Nurlan while Rashad becomes the active mailbox.
        auto first = start(sentNow, 5, kept, QString(nurlan));
        f->app->signIn(kRashad);
        f->open(QStringLiteral("sent"));
        QVERIFY(f->settled(QStringLiteral("sent")));
        const QByteArray rashad = "Bearer " + f->app->tokenOf(kRashad).toUtf8();
        auto rashadLoads = [&] {
            return f->requests([&](const ReceivedRequest &r) { return isSentList(r) && r.header("Authorization") == rashad; })
                .size();
        };
        const int rashadSent = rashadLoads();
        for (int i = 0; i < 5; ++i)
            first->tick();
        QCOMPARE(await(first->result()), UndoSendEnd::sent);
        QCOMPARE(statusOf(sentNow, kNurlan), QStringLiteral("sent"));
        QCOMPARE(f->requests(isSendNow).last().header("Authorization"), "Bearer " + nurlan.toUtf8());

        auto second = start(takenBack, 5, kept2, QString(nurlan));
        snacks()->act();
        QCOMPARE(await(second->result()), UndoSendEnd::undone);
        QCOMPARE(statusOf(takenBack, kNurlan), QStringLiteral("cancelled"));
        QCOMPARE(f->requests(isCancel).last().header("Authorization"), "Bearer " + nurlan.toUtf8());
        // The reopened page is Nurlan's; Rashad's lists are left alone.
        QTRY_COMPARE(reopened.size(), 1);
        QCOMPARE(reopened[0].identity, kNurlan);
        // The 100 ms wait gives any stray reload time to be issued before the count is compared.
        QTest::qWait(100);
        QCOMPARE(rashadLoads(), rashadSent);
    }
};

// Runs each private slot as a test, with init before it and cleanup after it.
QTEST_MAIN(UndoBarTest)
#include "tst_undo_bar.moc"
