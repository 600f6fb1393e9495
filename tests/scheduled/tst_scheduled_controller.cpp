// The scheduled list against the stand-in: loading and the refresh tick (on a clock the
// test moves, the tick fired by hand), failures kept over the last list, the stale rule,
// the actions and the lists they bring back in step, late answers after a change of
// account; the badge, the entries by draft, the texts of a row and the cancel snack bar.
#include "MailFixture.h"

#include "L.h"
#include "core/i18n/LocaleProviders.h"
#include "core/widgets/states/SnackHost.h"
#include "features/scheduled/MailListsStale.h"
#include "features/scheduled/ScheduledController.h"
#include "features/scheduled/ScheduledList.h"

#include <QJsonDocument>
#include <QtTest>

#include <stdexcept>

using namespace mailtest;
using standin::ScheduledEntry;

namespace {

// Parses a JSON literal into an entry the way the client reads the service's answers; the row and
// panel tests feed their cases through it.
ScheduledMessage entryOf(const char *json)
{
    return ScheduledMessage::parse(QJsonDocument::fromJson(json).object());
}

// An entry with a fixed id and only a status and a send time, which is all the tick delay looks
// at.
ScheduledMessage timed(const QString &status, const QDateTime &at)
{
    ScheduledMessage::Fields f;
    f.id = 1;
    f.status = status;
    f.sendAt = at;
    return ScheduledMessage(f);
}

/// The stand-in's scheduled sends of the owner replaced by these (draft uids of real drafts).
void putEntries(Fixture &f, const QList<ScheduledEntry> &entries) { f.mailbox().scheduled = entries; }

ScheduledEntry standinEntry(int id, int draftUid, const QString &status, const QDateTime &sendAt)
{
    ScheduledEntry e;
    e.id = id;
    e.draftUid = draftUid;
    e.status = status;
    e.sendAt = sendAt.toUTC();
    return e;
}

QList<qint64> idsOf(const ScheduledEntries &list)
{
    QList<qint64> out;
    for (const ScheduledMessage &e : list)
        out << e.id();
    return out;
}

/// Whole seconds: send times travel without fractions.
QDateTime wholeSecondNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec());
}

// The time sits behind a shared pointer, so the function installed as the scheduled clock and
// advance() work on the same value; moving the clock is seen by the next read without reinstalling
// anything.
struct Clock {
    std::shared_ptr<QDateTime> now = std::make_shared<QDateTime>(wholeSecondNow());
    void advance(qint64 secs) { *now = now->addSecs(secs); }
};

/// The client signed in to the owner's mailbox with the scheduled list on a test clock,
/// watched as the drawer's badge watches it.
struct SchedFixture : Fixture {
    Clock clock;
    // Order matters: start() signs in first, then the clock is replaced before anything reads the
    // scheduled provider, then a listener kept in watching observes the list for the fixture's
    // lifetime.
    void startScheduled(const QString &email = kNurlan)
    {
        start(email);
        auto now = clock.now;
        app->c.overrideWith(scheduledClockProvider,
                            [now](state::Ref) -> std::function<QDateTime()> { return [now] { return *now; }; });
        watching.push_back(app->c.listen(scheduledProvider, [] {}));
    }
    std::shared_ptr<ScheduledController> controller() { return app->c.notifier(scheduledProvider); }
    const ScheduledState &list() { return app->c.read(scheduledProvider); }
    // Waits until neither the first load nor a refresh is running; with a failed load it still
    // returns true once the failure has landed.
    bool loaded(int ms = 5000)
    {
        return QTest::qWaitFor([&] { return !list().isLoading && !controller()->refreshing(); }, ms);
    }
    int asked(const QString &method, const QString &pathEnd, const QString &folder = {})
    {
        return requests([&](const ReceivedRequest &r) {
                   return r.method == method.toLatin1() && r.path.endsWith(pathEnd)
                       && (folder.isEmpty() || r.queryValue(QStringLiteral("folder")) == folder);
               }).size();
    }
    // Returns 0 when no message in the mailbox has this subject.
    int draftUid(const QString &subject)
    {
        for (const standin::MailMessage &m : mailbox().messages)
            if (m.subject == subject)
                return m.uid;
        return 0;
    }
};

} // namespace

class TestScheduledController : public QObject {
    Q_OBJECT
private slots:
    // Rows traced against a fixed 10:00: due in 120 s gives 120 + 75 = 195 s; due in 1200 s would
    // give 1275 s but is expected at 600 s, a ten-minute ceiling; an entry still sending 5 min
    // past its time gives 30 s; failed, sent and cancelled entries and one without a send time
    // give no tick; with 3600 s and 180 s open, the earlier wins, 180 + 75 = 255 s.
    void tickDelay_data()
    {
        QTest::addColumn<QList<ScheduledMessage>>("list");
        QTest::addColumn<qint64>("expectedMs"); // -1: no tick
        const QDateTime now(QDate(2026, 3, 2), QTime(10, 0));
        QTest::newRow("due in 2 min") << QList{timed("pending", now.addSecs(120))} << qint64(195000);
        QTest::newRow("due in 20 min") << QList{timed("pending", now.addSecs(1200))} << qint64(600000);
        QTest::newRow("5 min ago, still sending") << QList{timed("sending", now.addSecs(-300))} << qint64(30000);
        QTest::newRow("only failed") << QList{timed("failed", now.addSecs(120))} << qint64(-1);
        QTest::newRow("no send time") << QList{ScheduledMessage(ScheduledMessage::Fields{.status = "pending"})} << qint64(-1);
        QTest::newRow("closed ones do not count") << QList{timed("sent", now.addSecs(60)), timed("cancelled", now)} << qint64(-1);
        QTest::newRow("earliest open wins, failed skipped")
            << QList{timed("pending", now.addSecs(3600)), timed("failed", now.addSecs(-600)), timed("pending", now.addSecs(180))}
            << qint64(255000);
    }
    void tickDelay()
    {
        QFETCH(QList<ScheduledMessage>, list);
        QFETCH(qint64, expectedMs);
        // The same fixed moment as in the data, so every offset there is exact.
        const QDateTime now(QDate(2026, 3, 2), QTime(10, 0));
        // No tick comes back as an empty optional, compared here as -1.
        const std::optional<qint64> delay = scheduledTickDelayMs(list, now);
        QCOMPARE(delay.value_or(-1), expectedMs);
    }

    void loadsArmsAndTicks()
    {
        SchedFixture f;
        putEntries(f, {standinEntry(7001, f.draftUid("Weekly progress report"), "pending",
                                    f.clock.now->addSecs(120))});
        f.startScheduled();
        QVERIFY(f.loaded());
        QCOMPARE(f.list().value->size(), 1);
        // The entry is due in 120 s, so the timer waits 120 + 75 = 195 s.
        QCOMPARE(f.controller()->armedDelayMs(), std::optional<qint64>(195000));

        // The tick reloads and arms again from the new list.
        const int before = f.asked("GET", "/scheduled");
        // After 100 s the entry is due in 20 s, so the next arming is 20 + 75 = 95 s.
        f.clock.advance(100);
        f.controller()->fireTick();
        QVERIFY(f.loaded());
        QCOMPARE(f.asked("GET", "/scheduled"), before + 1);
        QCOMPARE(f.controller()->armedDelayMs(), std::optional<qint64>(95000));

        // Nothing waiting: no tick.
        f.mailbox().scheduled.first().status = QStringLiteral("failed");
        f.controller()->fireTick();
        QVERIFY(f.loaded());
        QVERIFY(!f.controller()->armedDelayMs());
    }

    void aFailedRefreshKeepsTheListAndArmsAgain()
    {
        SchedFixture f;
        putEntries(f, {standinEntry(7001, f.draftUid("Weekly progress report"), "pending",
                                    f.clock.now->addSecs(1200))});
        f.startScheduled();
        QVERIFY(f.loaded());
        QCOMPARE(f.controller()->armedDelayMs(), std::optional<qint64>(600000));
        const QList<qint64> shown = idsOf(*f.list().value);

        f.server.state().scheduledFailures.insert(QStringLiteral("list"), {404, 1});
        // Fifteen minutes on, the entry that was 1200 s away is due in 300 s.
        f.clock.advance(15 * 60);
        await(f.controller()->refresh()); // never throws
        QVERIFY(f.list().hasError());
        QVERIFY(!f.list().isLoading);
        QCOMPARE(idsOf(*f.list().value), shown);
        // Armed again from the last list on the moved clock: 5 min + 75 s.
        QCOMPARE(f.controller()->armedDelayMs(), std::optional<qint64>(375000));

        // The view shows a banner over the rows, not the failure view.
        ScheduledListViewModel vm(f.app->c);
        // A failed refresh over a loaded list keeps the rows on show and carries the error as a
        // banner.
        QCOMPARE(vm.view(), ScheduledListViewModel::View::List);
        QVERIFY(vm.bannerError().isValid());
        QCOMPARE(vm.bannerError().value<ApiError>().status(), std::optional<int>(404));

        // A first load that fails has no list and arms nothing.
        SchedFixture g;
        g.server.state().scheduledFailures.insert(QStringLiteral("list"), {404, 1});
        g.startScheduled();
        QVERIFY(g.loaded());
        QVERIFY(g.list().hasError());
        QVERIFY(!g.list().hasValue());
        QVERIFY(!g.controller()->armedDelayMs());
        ScheduledListViewModel failed(g.app->c);
        QCOMPARE(failed.view(), ScheduledListViewModel::View::Error);
    }

    void refreshIfStale()
    {
        SchedFixture f;
        f.startScheduled();
        QVERIFY(f.loaded());
        const int first = f.asked("GET", "/scheduled");

        // 59 s after the load the list is not stale and no request goes out; at 60 s it is.
        f.clock.advance(59);
        await(f.controller()->refreshIfStale());
        QCOMPARE(f.asked("GET", "/scheduled"), first);
        f.clock.advance(1);
        await(f.controller()->refreshIfStale());
        QCOMPARE(f.asked("GET", "/scheduled"), first + 1);

        // A running refresh is enough.
        f.clock.advance(120);
        // Holding the list answer for 300 ms keeps the refresh running while refreshIfStale is
        // called.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.endsWith(u"/scheduled"))
                reply.delayMs = 300;
        });
        QCoro::Task<void> running = f.controller()->refresh();
        QVERIFY(f.controller()->refreshing());
        await(f.controller()->refreshIfStale());
        await(std::move(running));
        // Only two list requests after the first: the stale one above and the running one.
        // refreshIfStale started none of its own.
        QCOMPARE(f.asked("GET", "/scheduled"), first + 2);
        f.server.setReplyHook({});

        // From an error state without a successful load, it reloads.
        SchedFixture g;
        g.server.state().scheduledFailures.insert(QStringLiteral("list"), {404, 1});
        g.startScheduled();
        QVERIFY(g.loaded());
        QVERIFY(g.list().hasError());
        const int failedOnce = g.asked("GET", "/scheduled");
        // No clock move is needed: an error without any loaded list counts as stale.
        await(g.controller()->refreshIfStale());
        QCOMPARE(g.asked("GET", "/scheduled"), failedOnce + 1);
        QVERIFY(!g.list().hasError());
        QVERIFY(g.list().hasValue());
    }

    void actionsBringTheListsBackInStep()
    {
        SchedFixture f;
        f.startScheduled();
        f.open(QStringLiteral("drafts"));
        f.open(QStringLiteral("sent"));
        auto folders = f.app->c.listen(foldersProvider, [] {});
        QVERIFY(f.settled(QStringLiteral("drafts")));
        QVERIFY(f.settled(QStringLiteral("sent")));
        QVERIFY(f.loaded());
        QVERIFY(QTest::qWaitFor([&] { return !f.app->c.read(foldersProvider).isLoading; }, 5000));
        // Picks the first pending entry whose draft still exists, so send-now has a real draft to
        // act on.
        const qint64 failing = [&] {
            for (const ScheduledMessage &e : *f.list().value)
                if (e.isPending() && !e.draftMissing())
                    return e.id();
            return qint64(0);
        }();
        QVERIFY(failing > 0);

        // Request counts in a fixed order: drafts messages, sent messages, folders, scheduled
        // list; the comparisons below index into it.
        auto counts = [&] {
            return QList<int>{f.asked("GET", "/messages", "drafts"), f.asked("GET", "/messages", "sent"),
                              f.asked("GET", "/folders"), f.asked("GET", "/scheduled")};
        };
        // A failed send-now leaves Sent alone but reloads drafts, folders and the list, then fails.
        const QList<int> before = counts();
        // The next send-now call fails with 409, once.
        f.server.state().scheduledFailures.insert(QStringLiteral("send"), {409, 1});
        try {
            await(f.controller()->sendNow(failing));
            QFAIL("send-now should have failed");
        } catch (const ApiError &e) {
            QCOMPARE(e.status(), std::optional<int>(409));
            // The list was loaded again before the failure was reported.
            QCOMPARE(f.asked("GET", "/scheduled"), before[3] + 1);
        }
        QVERIFY(f.settled(QStringLiteral("drafts")));
        QVERIFY(QTest::qWaitFor([&] { return !f.app->c.read(foldersProvider).isLoading; }, 5000));
        const QList<int> afterFailure = counts();
        // Drafts, folders and the list each reloaded once; Sent was not asked again.
        QCOMPARE(afterFailure[0], before[0] + 1);
        QCOMPARE(afterFailure[1], before[1]);
        QCOMPARE(afterFailure[2], before[2] + 1);
        QCOMPARE(afterFailure[3], before[3] + 1);

        // A send-now that went: Sent reloads too, and the entry is no longer open.
        const ScheduledMessage sent = await(f.controller()->sendNow(failing));
        QCOMPARE(sent.status(), QStringLiteral("sent"));
        QVERIFY(f.settled(QStringLiteral("sent")));
        QCOMPARE(counts()[1], before[1] + 1);
        // A sent entry is closed, so it drops out of the by-draft map.
        QVERIFY(!f.app->c.read(scheduledByDraftUidProvider).contains(sent.draftUid()));

        // A refused cancel of a closed entry reports the service's 422.
        try {
            await(f.controller()->cancel(failing));
            QFAIL("cancelling a sent entry should fail");
        } catch (const ApiError &e) {
            QCOMPARE(e.status(), std::optional<int>(422));
        }
    }

    void anAnswerAfterAChangeOfAccountIsDropped()
    {
        SchedFixture f;
        // Signed in to Rashad first, then to the owner; the owner is active when the list loads.
        f.start(kRashad);
        f.app->signIn(kNurlan);
        auto now = f.clock.now;
        f.app->c.overrideWith(scheduledClockProvider,
                              [now](state::Ref) -> std::function<QDateTime()> { return [now] { return *now; }; });
        f.watching.push_back(f.app->c.listen(scheduledProvider, [] {}));
        QVERIFY(f.loaded());
        const qint64 id = f.list().value->first().id();

        // The cancel's answer is held for 400 ms so that it arrives after the account has changed.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "DELETE" && r.path.contains(u"/scheduled/"))
                reply.delayMs = 400;
        });
        ScheduledListViewModel vm(f.app->c);
        QCoro::Task<ActionResult> cancelling = vm.cancelTask(id);
        // A short wait lets the cancel request leave before the switch.
        QTest::qWait(50);
        // A new controller object for the new account is what the wait below looks for.
        const ScheduledController *owners = f.controller().get();
        await(f.app->auth()->switchTo(kRashad));
        QVERIFY(QTest::qWaitFor([&] { return f.controller().get() != owners; }, 5000));
        QVERIFY(f.loaded());
        // One list request for the owner, one for Rashad after the switch.
        QCOMPARE(f.asked("GET", "/scheduled"), 2); // the owner's list, then Rashad's
        const QList<qint64> rashads = idsOf(f.list().value.value_or(ScheduledEntries()));
        const int listed = f.asked("GET", "/scheduled");
        const int drafts = f.app->c.read(mailListRevisionProvider(QStringLiteral("drafts")));
        const int foldersRev = f.app->c.read(folderListRevisionProvider);

        // The late answer is dropped: neither a success nor an error, and nothing below moves. No
        // list reload, no change to Rashad's list, no drafts or folder revision bump, no snack
        // bar.
        const ActionResult result = await(std::move(cancelling));
        QVERIFY(!result.ok);
        QVERIFY(!result.error);
        QTest::qWait(100);
        QCOMPARE(f.asked("GET", "/scheduled"), listed);
        QCOMPARE(idsOf(f.list().value.value_or(ScheduledEntries())), rashads);
        QVERIFY(!f.list().hasError());
        QCOMPARE(f.app->c.read(mailListRevisionProvider(QStringLiteral("drafts"))), drafts);
        QCOMPARE(f.app->c.read(folderListRevisionProvider), foldersRev);
        QVERIFY(!f.app->c.read(snackHostProvider)->isOpen());
        // The owner's entry was cancelled on the service all the same.
        for (const ScheduledEntry &e : f.mailbox(kNurlan).scheduled)
            if (e.id == id)
                QCOMPARE(e.status, QStringLiteral("cancelled"));
    }

    // Marking "drafts" stale reaches every list whose folder has the slug "drafts" (in any
    // case), by its id, and no other list; marking the folder list stale reloads it.
    void draftListsFollowTheDraftsCounterBySlug()
    {
        SchedFixture f;
        standin::MailFolder other;
        // A system folder whose id differs from its slug, and whose slug "Drafts" differs in case
        // from "drafts".
        other.id = QStringLiteral("Qaralamalar");
        other.name = other.id;
        other.slug = QStringLiteral("Drafts");
        other.system = true;
        f.mailbox().folders << other;
        f.start();
        auto folders = f.app->c.listen(foldersProvider, [] {});
        QVERIFY(QTest::qWaitFor([&] { return f.app->c.read(foldersProvider).hasValue(); }, 5000));
        for (const QString &folder : {QStringLiteral("drafts"), QStringLiteral("Qaralamalar"), QStringLiteral("inbox")}) {
            f.open(folder);
            QVERIFY(f.settled(folder));
        }
        const int drafts = f.asked("GET", "/messages", "drafts");
        const int byId = f.asked("GET", "/messages", "Qaralamalar");
        // Request counts per folder before marking anything stale, as the baseline for the waits
        // below.
        const int inbox = f.asked("GET", "/messages", "inbox");
        const int folderLists = f.asked("GET", "/folders");

        markMailListStale(f.app->c, QStringLiteral("drafts"));
        markFolderListStale(f.app->c);
        // The folder is reloaded by its own id, Qaralamalar, because its slug matches "drafts".
        QVERIFY(QTest::qWaitFor([&] { return f.asked("GET", "/messages", "Qaralamalar") == byId + 1; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return f.asked("GET", "/folders") == folderLists + 1; }, 5000));
        QVERIFY(f.settled(QStringLiteral("drafts")));
        QCOMPARE(f.asked("GET", "/messages", "drafts"), drafts + 1);
        QTest::qWait(100);
        // The pause gives a stray inbox reload time to show up; none does.
        QCOMPARE(f.asked("GET", "/messages", "inbox"), inbox);
    }

    void badgeAndEntriesByDraft()
    {
        SchedFixture f;
        const int draft = f.draftUid("Weekly progress report");
        const int other = f.draftUid("Təhvil qrafiki");
        // One hour ahead, so every entry is in the future on the test clock.
        const QDateTime later = f.clock.now->addSecs(3600);
        putEntries(f, {standinEntry(7001, draft, "pending", later), standinEntry(7002, other, "failed", later),
                       standinEntry(7003, draft, "cancelled", later.addSecs(60)),
                       standinEntry(7004, f.draftUid("Sifariş təsdiqi"), "sent", later)});
        f.startScheduled();
        QVERIFY(f.loaded());
        // Two open entries count, the pending 7001 and the failed 7002; the cancelled and the sent
        // ones do not.
        QCOMPARE(f.app->c.read(scheduledBadgeProvider), (ScheduledBadge{true, 2}));
        const ScheduledByDraft byDraft = f.app->c.read(scheduledByDraftUidProvider);
        QCOMPARE(byDraft.size(), 2);
        QCOMPARE(byDraft.value(draft).id(), qint64(7001)); // the closed entry after it does not win
        QCOMPARE(byDraft.value(other).id(), qint64(7002));

        // The list shows the open ones only, in the service's order.
        ScheduledListViewModel vm(f.app->c);
        // Rows and count both show the two open entries; the failed one makes anyFailed true.
        QCOMPARE(vm.rows()->rowCount(), 2);
        QCOMPARE(vm.count(), 2);
        QVERIFY(vm.anyFailed());
    }

    void rowTexts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("snippet");
        QTest::addColumn<QList<bool>>("chips");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("avatar");
        QTest::addColumn<bool>("tappable");

        // One named recipient reused in several cases below.
        const QByteArray emma = R"({"name":"Emma Stone","email":"emma@example.com"})";
        // A missing draft with no message summary: the fallback name, "Draft not found" as a muted
        // subject, and the fallback as the avatar address too.
        QTest::newRow("no summary")
            << QByteArray(R"({"id":1,"status":"pending","send_at":"2030-01-01T10:00:00Z","draft_missing":true})")
            << "No recipient" << "Draft not found" << true << "" << QList<bool>{false} << "" << "No recipient" << true;
        QTest::newRow("one recipient, trimmed texts")
            << QByteArray(R"({"id":1,"status":"pending","message":{"uid":5,"to":[)" + emma
                          + R"(],"subject":"  Report ","snippet":" Hello \n"}})")
            << "Emma Stone" << "Report" << false << "Hello" << QList<bool>{false} << "" << "emma@example.com" << true;
        // Three recipients show the first name plus the number of others; a subject of spaces
        // becomes "(no subject)".
        QTest::newRow("three recipients, blank subject")
            << QByteArray(R"({"id":1,"status":"pending","message":{"uid":5,"to":[)" + emma
                          + R"(,{"email":"b@x.az"},{"email":"c@x.az"}],"subject":"   ","snippet":""}})")
            << "Emma Stone +2" << "(no subject)" << false << "" << QList<bool>{false} << "" << "emma@example.com" << true;
        // Without a name, the address stands in for it.
        QTest::newRow("address only")
            << QByteArray(R"({"id":1,"status":"pending","message":{"uid":5,"to":[{"email":"b@x.az"}],"subject":"S"}})")
            << "b@x.az" << "S" << false << "" << QList<bool>{false} << "" << "b@x.az" << true;
        // A failed entry with a send time shows two chips, the first marked failed, and its last
        // error trimmed.
        QTest::newRow("failed with a time and an error")
            << QByteArray(R"({"id":1,"status":"failed","send_at":"2030-01-01T10:00:00Z","last_error":" Refused (550) ","message":{"uid":5,"to":[)"
                          + emma + R"(],"subject":"S"}})")
            << "Emma Stone" << "S" << false << "" << QList<bool>{true, false} << "Refused (550)" << "emma@example.com" << true;
        // Without a send time, a failed entry has one unmarked chip and no error text.
        QTest::newRow("failed without a time")
            << QByteArray(R"({"id":1,"status":"failed","message":{"uid":5,"to":[)" + emma + R"(],"subject":"S"}})")
            << "Emma Stone" << "S" << false << "" << QList<bool>{false} << "" << "emma@example.com" << true;
        // An entry already sending is the only case here that cannot be tapped.
        QTest::newRow("sending cannot be tapped")
            << QByteArray(R"({"id":1,"status":"sending","send_at":"2030-01-01T10:00:00Z","message":{"uid":5,"to":[)" + emma
                          + R"(],"subject":"S"}})")
            << "Emma Stone" << "S" << false << "" << QList<bool>{false} << "" << "emma@example.com" << false;
    }
    void rowTexts()
    {
        QFETCH(QByteArray, json);
        state::Container c;
        // English is set so the expected strings in the data match.
        c.notifier(localeProvider)->set(QStringLiteral("en"));
        const std::shared_ptr<const L> l = c.read(lProvider);
        const ScheduledRowText t = scheduledRowText(entryOf(json.constData()), *l);
        QTEST(t.nameLine, "name");
        QTEST(t.subjectLine, "subject");
        QTEST(t.subjectMuted, "muted");
        QTEST(t.snippet, "snippet");
        QTEST(t.chips, "chips");
        QTEST(t.errorText, "error");
        QTEST(t.avatarAddress, "avatar");
        QTEST(t.tappable, "tappable");
        // The accessible name joins the name and subject lines with ". ".
        QCOMPARE(t.accessibleName, t.nameLine + QStringLiteral(". ") + t.subjectLine);
    }

    void chipsAndPanel()
    {
        state::Container c;
        c.notifier(localeProvider)->set(QStringLiteral("en"));
        const L &l = *c.read(lProvider);
        const ScheduledMessage sending = entryOf(R"({"id":1,"status":"sending","send_at":"2030-01-01T10:00:00Z"})");
        // A sending entry's chip reads as sending.
        QCOMPARE(scheduleChipText(sending, false, l), l.schedSending());
        const ScheduledMessage failed = entryOf(R"({"id":1,"status":"failed"})");
        QVERIFY(scheduleChipFailed(failed, false));
        QCOMPARE(scheduleChipText(failed, false, l), l.schedNotSent());
        // With the second argument true, the failed entry's chip reads as scheduled instead of not
        // sent.
        QCOMPARE(scheduleChipText(failed, true, l), l.schedScheduled());

        // A missing draft with a message subject is broken: its title is the trimmed subject, and
        // it has no time text.
        const ScheduledPanelText broken = scheduledPanelText(
            entryOf(R"({"id":1,"status":"pending","draft_missing":true,"message":{"uid":5,"subject":" Plan "}})"), l, "en");
        QVERIFY(broken.broken);
        QCOMPARE(broken.title, QStringLiteral("Plan"));
        QVERIFY(broken.timeText.isEmpty());
        // With no message at all, the title falls back to "Draft not found".
        const ScheduledPanelText missing = scheduledPanelText(entryOf(R"({"id":1,"status":"pending"})"), l, "en");
        QVERIFY(missing.broken);
        QCOMPARE(missing.title, l.schedDraftNotFound());

        // A sent outcome reads as sent; a failed one shows its last error, or "not sent" when
        // there is none.
        QCOMPARE(sendNowOutcomeText(entryOf(R"({"status":"sent"})"), l), l.schedMessageSent());
        QCOMPARE(sendNowOutcomeText(entryOf(R"({"status":"failed","last_error":"Refused"})"), l), QStringLiteral("Refused"));
        QCOMPARE(sendNowOutcomeText(entryOf(R"({"status":"failed"})"), l), l.schedNotSent());
    }

    void cancelSnackBar()
    {
        state::Container c;
        c.notifier(localeProvider)->set(QStringLiteral("en"));
        const std::shared_ptr<const L> l = c.read(lProvider);
        auto host = std::make_shared<SnackHost>();
        // 0 completes, 1 throws an ApiError carrying the service's message, 2 throws a plain
        // exception.
        auto op = [](int how) -> QCoro::Task<ScheduledMessage> {
            if (how == 1)
                throw ApiError(ApiErrorKind::validation, QStringLiteral("Already on its way."), std::nullopt, 409);
            if (how == 2)
                throw std::runtime_error("boom");
            co_return ScheduledMessage();
        };
        await(cancelScheduledWithToast(host, l, op(0)));
        QCOMPARE(host->text(), l->schedCancelled());
        await(cancelScheduledWithToast(host, l, op(1)));
        // An ApiError shows its own message; any other exception shows the generic unexpected
        // error.
        QCOMPARE(host->text(), QStringLiteral("Already on its way."));
        await(cancelScheduledWithToast(host, l, op(2)));
        QCOMPARE(host->text(), l->errUnexpected());
        const int shown = host->serial();
        await(cancelScheduledWithToast(host, l, op(0), [] { return false; }));
        // When the last argument returns false, no snack bar is shown, so the serial stays the
        // same.
        QCOMPARE(host->serial(), shown);
    }

    // The stand-in sends what is due, but holds an undo-delayed send for its commit (or
    // cancel) until ten minutes after its time.
    void standinHoldsUndoDelayedSends()
    {
        SchedFixture f;
        standin::DemoState &st = f.server.state();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // An undo entry that fell due a minute ago.
        ScheduledEntry held = standinEntry(7101, f.draftUid("Weekly progress report"), "pending", now.addSecs(-60));
        held.undo = true;
        putEntries(f, {held, standinEntry(7102, f.draftUid("Təhvil qrafiki"), "pending", now.addSecs(-1))});
        st.runDueSends(now);
        QCOMPARE(f.mailbox().scheduled[0].status, QStringLiteral("pending"));
        // The entry without undo, due a second ago, is sent at once; the held one waits.
        QCOMPARE(f.mailbox().scheduled[1].status, QStringLiteral("sent"));
        st.runDueSends(now.addSecs(8 * 60)); // nine minutes after its time
        QCOMPARE(f.mailbox().scheduled[0].status, QStringLiteral("pending"));
        st.runDueSends(now.addSecs(9 * 60)); // ten minutes after it
        QCOMPARE(f.mailbox().scheduled[0].status, QStringLiteral("sent"));

        // A scripted failure lasts its number of calls.
        st.scheduledFailures.insert(QStringLiteral("cancel"), {409, 2});
        // Each call for "cancel" uses up one of its two failures; a call for "send" finds none and
        // leaves them alone.
        QCOMPARE(st.takeScheduledFailure(QStringLiteral("cancel")), std::optional<int>(409));
        QCOMPARE(st.takeScheduledFailure(QStringLiteral("send")), std::nullopt);
        QCOMPARE(st.takeScheduledFailure(QStringLiteral("cancel")), std::optional<int>(409));
        QCOMPARE(st.takeScheduledFailure(QStringLiteral("cancel")), std::nullopt);
    }

    void isScheduledFolder()
    {
        // Only the exact "@scheduled" matches: a different case, a missing @ or a leading space
        // does not.
        QVERIFY(sovra::isScheduledFolder(QStringLiteral("@scheduled")));
        QVERIFY(!sovra::isScheduledFolder(QStringLiteral("@Scheduled")));
        QVERIFY(!sovra::isScheduledFolder(QStringLiteral("scheduled")));
        QVERIFY(!sovra::isScheduledFolder(QStringLiteral(" @scheduled")));
    }
};

QTEST_MAIN(TestScheduledController)
#include "tst_scheduled_controller.moc"
