// A folder's list against the stand-in and a real cache file: the cache before the first
// page, paging, filters, the list's actions, and answers that arrive for an identity the
// user has left.
#include "MailFixture.h"

#include "core/api/SovraApi.h"
#include "core/auth/SessionProviders.h"

#include <QCoroTimer>

using namespace mailtest;

// Each private slot below runs once as a test, and each slot with a matching _data slot runs once
// per data row; every test builds its own Fixture, so no state passes from one test to the next.
class TestMailboxController : public QObject {
    Q_OBJECT

    /// Seeds the owner's cached inbox with `n` rows dated an hour apart, newest first.
    static void seedCache(Fixture &f, int n, qint64 firstUid = 100000)
    {
        QList<QJsonObject> rows;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Row i gets uid firstUid - i and a date i + 1 hours back, so with the default 100000 and
        // n = 3 the rows are 100000, 99999 and 99998, the first one newest.
        for (int i = 0; i < n; ++i)
            rows << row(firstUid - i, now.addSecs(-3600 * (i + 1)));
        // QVERIFY in a void helper returns only from the helper on failure; the failure is still
        // recorded for the calling test.
        QVERIFY(await(f.store->putMessages(kNurlan, QStringLiteral("inbox"), rows)));
    }

private slots:
    void cachedRowsStandInUntilTheFirstPage()
    {
        Fixture f;
        seedCache(f, 150);
        // Holding each list answer back 600 ms lets the cache read finish first, so the cached
        // view can be seen before the first page replaces it.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isList(r))
                reply.delayMs = 600;
        });
        f.start();
        f.open();
        QVERIFY(QTest::qWaitFor([&] { return f.state().fromCache; }, 3000));
        // 150 rows were seeded but only cachedRowsShown appear, so the cached view is capped
        // rather than showing the whole cache.
        QCOMPARE(f.state().items.size(), MailboxController::cachedRowsShown);
        QVERIFY(!f.state().loading);
        // The newest seeded row, uid 100000, leads the cached list, so cached rows come back
        // newest first.
        QCOMPARE(f.state().items.first().subject(), QStringLiteral("cached 100000"));

        // settled() waits for the service's first page; after it the list holds exactly one page
        // and is no longer marked as coming from the cache.
        QVERIFY(f.settled());
        QCOMPARE(f.state().items.size(), MailboxController::pageSize);
        QVERIFY(!f.state().fromCache);
        QCOMPARE(f.state().meta->folderId(), QStringLiteral("inbox"));
    }

    void theServerAnsweringFirstHidesTheCache()
    {
        Fixture f;
        seedCache(f, 50);
        // The cache read is delayed 500 ms, well past the service's answer, to check that a late
        // cache result cannot replace fresher rows.
        f.storeDelayMs = 500; // the cache answers after the service
        f.start();
        bool sawCache = false;
        // The callback passed to open sets sawCache if it ever sees a state marked fromCache; it
        // stays set once true.
        f.open(QStringLiteral("inbox"), [&] { sawCache = sawCache || f.state().fromCache; });
        QVERIFY(f.settled());
        // 700 ms is longer than the 500 ms store delay, so the late cache answer has surely
        // arrived and had its chance to show.
        QTest::qWait(700);
        QVERIFY(!sawCache);
        QCOMPARE(f.state().items.size(), MailboxController::pageSize);
    }

    void aFailureKeepsTheCachedRowsUnderAnError()
    {
        Fixture f;
        seedCache(f, 30);
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isList(r)) {
                // The delay lets the 30 cached rows show first; the 503 then has to leave them in
                // place rather than clear the list.
                reply.delayMs = 400;
                reply.status = 503;
                setBody(reply, QJsonObject{{QStringLiteral("message"), QStringLiteral("Down for maintenance.")}});
            }
        });
        f.start();
        f.open();
        QVERIFY(QTest::qWaitFor([&] { return f.state().error.has_value(); }, 5000));
        // All 30 seeded rows are kept, which also shows that cachedRowsShown is at least 30.
        QCOMPARE(f.state().items.size(), 30);
        QVERIFY(f.state().fromCache);
        QVERIFY(!f.state().loading);
        // A 503 answer is reported with the server error kind.
        QCOMPARE(f.state().error->kind(), ApiErrorKind::server);
    }

    void rowsAreCachedUnderTheReportedFolderIdAndFoundAgain()
    {
        // The list is opened as "inbox"; the service calls the folder "INBOX".
        Fixture f;
        // Every list answer is rewritten so its meta names the folder "INBOX", while the request
        // itself still asks for "inbox".
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (!isList(r))
                return;
            QJsonObject body = bodyOf(reply);
            QJsonObject meta = body.value(QStringLiteral("meta")).toObject();
            meta.insert(QStringLiteral("folder_id"), QStringLiteral("INBOX"));
            body.insert(QStringLiteral("meta"), meta);
            setBody(reply, body);
        });
        // One old row under the requested id "inbox"; the wait below expects it to disappear once
        // the page is stored under the reported id.
        QVERIFY(await(f.store->putMessages(kNurlan, QStringLiteral("inbox"), {row(7, QDateTime::currentDateTimeUtc())})));
        f.start();
        f.open();
        QVERIFY(f.settled());
        // The check polls the store until no row is left under "inbox"; together with the next
        // check this shows the page was filed under "INBOX" only.
        QVERIFY(QTest::qWaitFor([&] { return await(f.store->uids(kNurlan, QStringLiteral("inbox"))).isEmpty(); }, 3000));
        // A full page of rows now sits under the reported id.
        QCOMPARE(await(f.store->uids(kNurlan, QStringLiteral("INBOX"))).size(), MailboxController::pageSize);

        // The next start shows those rows while its first page is on the way.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isList(r))
                reply.delayMs = 600;
        });
        // A second start opens "inbox" again; the cached rows found must be those filed under
        // "INBOX", so the lookup goes by the reported id.
        f.start();
        f.open();
        QVERIFY(QTest::qWaitFor([&] { return f.state().fromCache; }, 3000));
        // The whole stored page is shown from the cache, so one page fits within the cached view's
        // cap.
        QCOMPARE(f.state().items.size(), MailboxController::pageSize);
    }

    void furtherPagesUseTheReportedSizeAndSkipRepeats_data()
    {
        QTest::addColumn<QJsonValue>("reportedSize");
        QTest::addColumn<QString>("askedSize");
        // When the first page reports no per_page, the next request falls back to asking for 40
        // rows.
        QTest::newRow("no page size") << QJsonValue(QJsonValue::Undefined) << QStringLiteral("40");
        QTest::newRow("40") << QJsonValue(40) << QStringLiteral("40");
        QTest::newRow("25") << QJsonValue(25) << QStringLiteral("25");
    }
    void furtherPagesUseTheReportedSizeAndSkipRepeats()
    {
        QFETCH(QJsonValue, reportedSize);
        QFETCH(QString, askedSize);
        Fixture f;
        // Only the answer to page 1 is edited, so only the first page's reported size can decide
        // what page 2 asks for.
        f.server.setReplyHook([reportedSize](const ReceivedRequest &r, ScriptedReply &reply) {
            if (!isList(r) || r.queryValue(QStringLiteral("page")) != QLatin1String("1"))
                return;
            QJsonObject body = bodyOf(reply);
            QJsonObject meta = body.value(QStringLiteral("meta")).toObject();
            if (reportedSize.isUndefined())
                meta.remove(QStringLiteral("per_page"));
            else
                meta.insert(QStringLiteral("per_page"), reportedSize);
            body.insert(QStringLiteral("meta"), meta);
            setBody(reply, body);
        });
        f.start();
        f.open();
        QVERIFY(f.settled());
        const QList<qint64> firstPage = uidsOf(f.state().items);

        // Three new messages shift the pages: the next page repeats the last three rows.
        for (int i = 0; i < 3; ++i) {
            standin::MailMessage m;
            m.subject = QStringLiteral("Shifted %1").arg(i);
            f.server.state().deliverMail(kNurlan, QStringLiteral("inbox"), m);
        }
        await(f.box()->loadMore());
        const auto further = f.requests([](const ReceivedRequest &r) {
            return isList(r) && r.queryValue(QStringLiteral("page")) == QLatin1String("2");
        });
        // Exactly one request for page 2 is made by a single loadMore.
        QCOMPARE(further.size(), 1);
        QCOMPARE(further.first().queryValue(QStringLiteral("per_page")), askedSize);
        const QList<qint64> shown = uidsOf(f.state().items);
        // A set built from the shown uids has as many members as the list, so the three repeated
        // rows were skipped.
        QCOMPARE(QSet<qint64>(shown.begin(), shown.end()).size(), shown.size());
        // The first page stays at the top, unchanged and in its order.
        QCOMPARE(shown.mid(0, firstPage.size()), firstPage);
        QVERIFY(!f.state().loadingMore);
    }

    void furtherPagesBringEveryRowOnceAfterLocalChanges_data()
    {
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("arrived");
        QTest::addColumn<bool>("undoOne");
        // removed counts rows taken off the first page, arrived counts new messages delivered
        // after that, and undoOne brings the first removed row back.
        QTest::newRow("five moved away") << 5 << 0 << false;
        QTest::newRow("new mail above") << 0 << 3 << false;
        QTest::newRow("moved away, then new mail") << 5 << 2 << false;
        QTest::newRow("moved away, one undone") << 5 << 0 << true;
    }
    void furtherPagesBringEveryRowOnceAfterLocalChanges()
    {
        QFETCH(int, removed);
        QFETCH(int, arrived);
        QFETCH(bool, undoOne);
        Fixture f;
        f.start();
        f.open();
        QVERIFY(f.settled());
        // At least seven pages make sure loadMore is exercised several times after the local
        // changes.
        QVERIFY(f.state().meta->lastPage() >= 7); // the demo inbox: about 300 messages
        const QList<qint64> firstPage = uidsOf(f.state().items);

        // Rows of the first page archived, trashed and marked spam, one swipe at a time
        // and in one bulk action.
        QList<MessageSummary> gone;
        // Rows at indexes 3, 10, 17, 24 and 31 are taken for removed = 5, spaced seven apart
        // across the first page.
        for (int i = 0; i < removed; ++i)
            gone << f.state().items.at(3 + i * 7);
        if (removed > 0) {
            // The first two removed rows each go by their own move, one to trash and one to spam;
            // the rest leave in one bulk action.
            QVERIFY(await(f.box()->moveMany({gone.at(0).uid()}, QStringLiteral("trash"))));
            QVERIFY(await(f.box()->moveMany({gone.at(1).uid()}, QStringLiteral("spam"))));
            QList<qint64> rest;
            for (int i = 2; i < removed; ++i)
                rest << gone.at(i).uid();
            await(f.box()->bulk(rest));
        }
        if (undoOne)
            await(f.box()->undoMove(gone.at(0), QStringLiteral("trash")));
        for (int i = 0; i < arrived; ++i) {
            standin::MailMessage m;
            m.subject = QStringLiteral("Arrived %1").arg(i);
            f.server.state().deliverMail(kNurlan, QStringLiteral("inbox"), m);
        }

        // The guard stops after 20 calls so a list that never reports its end fails the checks
        // below instead of hanging.
        for (int guard = 0; f.state().hasMore() && guard < 20; ++guard)
            await(f.box()->loadMore());
        QVERIFY(!f.state().hasMore());
        QVERIFY(!f.state().error);

        // Every message of the inbox that was there before the new mail, exactly once.
        QList<qint64> expected;
        // The expected set is every message the service holds in the inbox now, leaving out those
        // delivered by this test.
        for (const standin::MailMessage *m : f.server.state().messagesIn(f.mailbox(), QStringLiteral("inbox")))
            if (!m->subject.startsWith(QLatin1String("Arrived ")))
                expected << m->uid;
        const QList<qint64> shown = uidsOf(f.state().items);
        QCOMPARE(QSet<qint64>(shown.begin(), shown.end()).size(), shown.size());
        QList<qint64> older;
        for (qint64 uid : shown)
            if (expected.contains(uid))
                older << uid;
        // Each older message is shown, and the earlier check on duplicates makes it exactly once.
        QCOMPARE(older.size(), expected.size());
        // Only the newly delivered messages may add to the older ones; with arrived = 3 at most
        // three extra rows are allowed.
        QVERIFY(shown.size() <= expected.size() + arrived);
        // The rows shown before stay first, in their order.
        QList<qint64> kept = firstPage;
        for (const MessageSummary &g : gone)
            if (!(undoOne && g.uid() == gone.at(0).uid()))
                kept.removeOne(g.uid());
        QCOMPARE(shown.mid(0, kept.size()), kept);
    }

    void anUnreadListPagesPastRowsMarkedRead()
    {
        Fixture f;
        f.start();
        f.open();
        // Enough unread mail for several pages.
        for (standin::MailMessage *m : f.server.state().messagesIn(f.mailbox(), QStringLiteral("inbox")))
            m->unread = m->uid % 3 != 0;
        f.box()->setFilter(MailFilter::Unread);
        QVERIFY(f.settled());
        QVERIFY(f.state().hasMore());
        QList<qint64> read;
        // Rows 0, 5, 10 and 15 are marked read one at a time.
        for (int i = 0; i < 4; ++i) {
            read << f.state().items.at(i * 5).uid();
            await(f.box()->setUnread(read.last(), false));
        }
        // Rows marked read stay in the unread list until it reloads, so the page keeps its full
        // size.
        QCOMPARE(f.state().items.size(), MailboxController::pageSize); // marked rows stay shown

        for (int guard = 0; f.state().hasMore() && guard < 20; ++guard)
            await(f.box()->loadMore());
        // The expected rows are the four marked read plus every message the service still holds as
        // unread.
        QList<qint64> expected = read;
        for (const standin::MailMessage *m : f.server.state().messagesIn(f.mailbox(), QStringLiteral("inbox")))
            if (m->unread)
                expected << m->uid;
        const QList<qint64> shown = uidsOf(f.state().items);
        QCOMPARE(shown.size(), expected.size());
        // Compared as sets, because the check is that every row arrives and none twice, not in
        // which order.
        QCOMPARE(QSet<qint64>(shown.begin(), shown.end()), QSet<qint64>(expected.begin(), expected.end()));
    }

    void oneFilterChangeAsksForOneFirstPage_data()
    {
        QTest::addColumn<bool>("listShown");
        QTest::newRow("a list already shown") << true;
        QTest::newRow("a list opened with the filter") << false;
    }
    void oneFilterChangeAsksForOneFirstPage()
    {
        QFETCH(bool, listShown);
        Fixture f;
        f.start();
        if (listShown) {
            f.open();
            QVERIFY(f.settled());
            // Requests are cleared so only those caused by the filter change are counted.
            f.server.clearRequests();
        }
        // As the shell applies a filter chosen in the folder drawer: the controller may be
        // made by this very call.
        f.box()->setFilter(MailFilter::Unread);
        // Opening right after setFilter must not start a second first-page request.
        f.open();
        QVERIFY(f.settled());
        // The 300 ms wait gives any extra first-page request time to show up before the count.
        QTest::qWait(300);
        const auto firstPages = f.requests([](const ReceivedRequest &r) {
            return isList(r) && r.queryValue(QStringLiteral("folder")) == QLatin1String("inbox")
                   && r.queryValue(QStringLiteral("page")) == QLatin1String("1");
        });
        QCOMPARE(firstPages.size(), 1);
        // The single first-page request already carries the unread filter.
        QCOMPARE(firstPages.first().queryValue(QStringLiteral("filter")), QStringLiteral("unread"));
        QCOMPARE(f.state().filter, MailFilter::Unread);
    }

    void loadMoreSendsNothingOnTheLastPageOrWhileLoading()
    {
        Fixture f;
        f.start();
        f.open(QStringLiteral("Layihələr/Tender")); // one page only
        QVERIFY(f.settled(QStringLiteral("Layihələr/Tender")));
        QVERIFY(!f.state(QStringLiteral("Layihələr/Tender")).hasMore());
        f.server.clearRequests();
        // On the last page loadMore returns without sending any list request.
        await(f.box(QStringLiteral("Layihələr/Tender"))->loadMore());
        QCOMPARE(f.requests(isList).size(), 0);

        // A 300 ms delay keeps the inbox's first load running while loadMore is called.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isList(r))
                reply.delayMs = 300;
        });
        f.open();
        QVERIFY(f.state().loading);
        // loadMore during the first load sends no request for a later page.
        await(f.box()->loadMore());
        QCOMPARE(f.requests([](const ReceivedRequest &r) {
                     return isList(r) && r.queryValue(QStringLiteral("page")) != QLatin1String("1");
                 }).size(),
                 0);
    }

    void aFilterEmptiesTheListAndIsNeverCached()
    {
        Fixture f;
        f.start();
        f.open();
        QVERIFY(f.settled());
        // The wait lasts until the unfiltered page is in the cache; all of it is then removed, so
        // any row stored afterwards must come from a filtered load.
        QVERIFY(QTest::qWaitFor([&] { return !await(f.store->uids(kNurlan, QStringLiteral("inbox"))).isEmpty(); }, 3000));
        QVERIFY(await(f.store->removeMessages(kNurlan, QStringLiteral("inbox"),
                                               await(f.store->uids(kNurlan, QStringLiteral("inbox"))).values())));
        // A selected row checks that a filter change also ends selection.
        f.box()->toggleSelect(f.state().items.first().uid());

        // The filter change empties the list and starts loading at once, before any answer
        // arrives.
        f.box()->setFilter(MailFilter::Unread);
        QVERIFY(f.state().items.isEmpty());
        QVERIFY(f.state().loading);
        QVERIFY(!f.state().selecting());
        QVERIFY(f.settled());
        QVERIFY(!f.state().items.isEmpty());
        for (const MessageSummary &m : f.state().items)
            QVERIFY(m.isUnread());
        QCOMPARE(f.requests(isList).last().queryValue(QStringLiteral("filter")), QStringLiteral("unread"));
        // A further filtered page is loaded too, so neither the first nor a later filtered page
        // may be written to the cache.
        if (f.state().hasMore())
            await(f.box()->loadMore());
        // 200 ms lets any asynchronous cache write land before the store is checked.
        QTest::qWait(200);
        QVERIFY(await(f.store->uids(kNurlan, QStringLiteral("inbox"))).isEmpty());

        // A filtered load that fails shows nothing of the previous filter.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            // Only the starred filter fails with a 500; the unread load before it was already
            // answered.
            if (isList(r) && r.queryValue(QStringLiteral("filter")) == QLatin1String("starred"))
                reply.status = 500;
        });
        f.box()->setFilter(MailFilter::Starred);
        QVERIFY(QTest::qWaitFor([&] { return f.state().error.has_value(); }, 5000));
        // No unread rows from the previous filter stay under the failed starred list.
        QVERIFY(f.state().items.isEmpty());
        QCOMPARE(f.state().filter, MailFilter::Starred);
    }

    void anAnswerForTheAccountLeftBehindIsDropped()
    {
        Fixture f;
        // The test starts signed in as kRashad, then signs in the owner as well, leaving the owner
        // active.
        f.start(kRashad);
        f.app->signIn(kNurlan); // two mailboxes, the owner's active
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isList(r))
                reply.delayMs = 500;
        });
        f.open();
        // 50 ms lets the owner's delayed list request go out before the switch.
        QTest::qWait(50);
        await(f.app->auth()->switchTo(kRashad));
        QVERIFY(f.settled());
        // 700 ms is past the 500 ms delay, so the owner's answer has arrived and could have been
        // applied.
        QTest::qWait(700); // the owner's late answer has arrived by now
        // Every row shown is addressed to kRashad, so the owner's late page was not shown in the
        // other mailbox.
        for (const MessageSummary &m : f.state().items) {
            QVERIFY(!m.to().isEmpty());
            QCOMPARE(m.to().first().email(), kRashad);
        }
        // The owner's late answer was not written to the owner's cache either.
        QVERIFY(await(f.store->uids(kNurlan, QStringLiteral("inbox"))).isEmpty());
        QVERIFY(!await(f.store->uids(kRashad, QStringLiteral("inbox"))).isEmpty());
    }

    void aFurtherPageAskedBeforeARefreshIsDropped()
    {
        // New mail arrives while page 2 loads; the refresh shows the new first page, and the
        // late page 2 (counted before the new mail) must not be appended after it.
        Fixture f;
        f.start();
        f.open();
        QVERIFY(f.settled());
        // Only page 2 is held back, so the refresh below ends before it.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isList(r) && r.queryValue(QStringLiteral("page")) == QLatin1String("2"))
                reply.delayMs = 500;
        });
        // The task is kept rather than awaited, so the refresh can run while page 2 is still
        // loading.
        QCoro::Task<void> more = f.box()->loadMore();
        QVERIFY(f.state().loadingMore);
        standin::MailMessage m;
        m.subject = QStringLiteral("Arrived meanwhile");
        const int uid = f.server.state().deliverMail(kNurlan, QStringLiteral("inbox"), m);
        await(f.box()->refresh());
        // Awaiting the late page 2 now lets it arrive after the refresh has already replaced the
        // list.
        await(std::move(more));
        // Exactly one page is shown, so the late page 2 was dropped rather than appended.
        QCOMPARE(f.state().items.size(), MailboxController::pageSize);
        QCOMPARE(f.state().items.first().uid(), qint64(uid));
        QVERIFY(!f.state().loadingMore);
        // The meta stays at page 1, so the dropped answer did not advance paging either.
        QCOMPARE(f.state().meta->page(), 1);
    }

    void theFolderListFallsBackToTheCacheOffline()
    {
        Fixture f;
        f.start();
        // The empty listener keeps the folders provider alive so its value can be read and
        // reloaded.
        auto keep = f.app->c.listen(foldersProvider, [] {});
        QVERIFY(QTest::qWaitFor([&] { return f.app->c.read(foldersProvider).hasValue(); }, 5000));
        const qsizetype count = f.app->c.read(foldersProvider).value->size();
        QVERIFY(count >= 8);
        // The wait lasts until the cache holds as many folders as were fetched, which the offline
        // fallback then needs.
        QVERIFY(QTest::qWaitFor([&] { return await(f.store->folders(kNurlan)).size() == count; }, 3000));

        // Folder requests are dropped, so the reload gets no answer at all.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.endsWith(QLatin1String("/folders")))
                reply.drop = true;
        });
        // The reload ends without an error and with the cached folders, count unchanged.
        f.app->c.invalidate(foldersProvider);
        QVERIFY(QTest::qWaitFor([&] { return !f.app->c.read(foldersProvider).isLoading; }, 8000));
        QVERIFY(!f.app->c.read(foldersProvider).hasError());
        QCOMPARE(f.app->c.read(foldersProvider).value->size(), count);

        // Without cached folders the failure shows.
        QVERIFY(await(f.store->clearAccount(kNurlan)));
        f.app->c.invalidate(foldersProvider);
        QVERIFY(QTest::qWaitFor([&] { return !f.app->c.read(foldersProvider).isLoading; }, 8000));
        QVERIFY(f.app->c.read(foldersProvider).hasError());
    }

    // --- actions -------------------------------------------------------------------------

    void aRefusedMoveComesBackInDateOrderOnce()
    {
        Fixture f;
        f.start();
        f.open();
        QVERIFY(f.settled());
        const QList<qint64> before = uidsOf(f.state().items);
        const qint64 total = f.state().total();
        // Rows at 5, 1 and 9 are picked out of order to check they come back in date order.
        const QList<qint64> moving{before.at(5), before.at(1), before.at(9)};
        f.server.setReplyHook([&f, moving](const ReceivedRequest &r, ScriptedReply &reply) {
            // The hook moves the rows back to the inbox before answering, so the service state
            // matches a refusal whichever request it handles first.
            if (r.path.endsWith(QLatin1String("/messages/move"))) {
                // The service refuses the move: whichever of the move and the refresh below
                // it takes first, its folder keeps the rows.
                for (const qint64 uid : moving)
                    f.server.state().message(f.mailbox(), int(uid))->folderId = QStringLiteral("inbox");
                // Long enough for the refresh below to end first on a busy machine.
                reply.delayMs = 2000;
                reply.status = 422;
                setBody(reply, QJsonObject{{QStringLiteral("message"), QStringLiteral("Folder is read-only.")}});
            }
        });
        // The move starts and removes the three rows at once, before any answer.
        QCoro::Task<std::optional<QList<MessageSummary>>> moving_ = f.box()->moveMany(moving, QStringLiteral("trash"));
        QCOMPARE(f.state().items.size(), before.size() - 3);
        // A refresh meanwhile brings the rows back from the service before the refusal.
        await(f.box()->refresh());
        // The rows are back in their date order, the same as before the move.
        QCOMPARE(uidsOf(f.state().items), before);
        const std::optional<QList<MessageSummary>> moved = await(std::move(moving_));
        // A refused move gives an empty optional.
        QVERIFY(!moved);
        // The refusal does not add the rows a second time, since the refresh already brought them
        // back.
        QCOMPARE(uidsOf(f.state().items), before);
        QCOMPARE(f.state().error->message(), QStringLiteral("Folder is read-only."));
        // The total is back where it started, so the optimistic change to the count was undone
        // once.
        QCOMPARE(f.state().total(), total);
    }

    void movesArchiveAndUndo()
    {
        Fixture f;
        f.start();
        f.open();
        QVERIFY(f.settled());
        const QList<qint64> before = uidsOf(f.state().items);

        // None of the uids is in the list: nothing is sent.
        f.server.clearRequests();
        // Uids 1 and 2 are not in the list and an empty list has no rows, so both calls give an
        // empty optional and send nothing.
        QVERIFY(!await(f.box()->moveMany({1, 2}, QStringLiteral("trash"))));
        QVERIFY(!await(f.box()->moveMany({}, QStringLiteral("trash"))));
        QCOMPARE(f.server.requests().size(), 0);

        // A swipe to Trash, then Undo: one move each way.
        const MessageSummary swiped = f.state().items.at(2);
        const std::optional<QList<MessageSummary>> moved = await(f.box()->moveMany({swiped.uid()}, QStringLiteral("trash")));
        QVERIFY(moved && moved->size() == 1);
        QVERIFY(!uidsOf(f.state().items).contains(swiped.uid()));
        QCOMPARE(f.server.state().message(f.mailbox(), int(swiped.uid()))->folderId, QStringLiteral("trash"));
        // The undo puts the row back in the list before its request is answered.
        QCoro::Task<void> undo = f.box()->undoMove(swiped, QStringLiteral("trash"));
        QCOMPARE(uidsOf(f.state().items), before); // back at once
        await(std::move(undo));
        const auto moves = f.requests([](const ReceivedRequest &r) { return r.path.endsWith(QLatin1String("/messages/move")); });
        QCOMPARE(moves.size(), 2);
        // The undo request moves the message from trash back to the inbox.
        QCOMPARE(moves.last().json().value(QStringLiteral("folder")).toString(), QStringLiteral("trash"));
        QCOMPARE(moves.last().json().value(QStringLiteral("target")).toString(), QStringLiteral("inbox"));
        QCOMPARE(f.server.state().message(f.mailbox(), int(swiped.uid()))->folderId, QStringLiteral("inbox"));

        // Archiving two selected rows.
        f.box()->toggleSelect(before.at(0));
        f.box()->toggleSelect(before.at(3));
        // bulk sends the two selected rows to the archive folder, as the check on the service
        // shows, and clears selection.
        await(f.box()->bulk({before.at(0), before.at(3)}));
        QVERIFY(!f.state().selecting());
        QCOMPARE(f.state().items.size(), before.size() - 2);
        QCOMPARE(f.server.state().message(f.mailbox(), int(before.at(3)))->folderId, QStringLiteral("archive"));
        // 100 ms lets the cache drop the archived row before it is checked.
        QTest::qWait(100);
        QVERIFY(!await(f.store->uids(kNurlan, QStringLiteral("inbox"))).contains(before.at(0)));
    }

    void optimisticChangesKeepTheCountTrue_data()
    {
        // What is done, which request the service refuses ("" none), and how far the count
        // ends from where it started.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("change");
        QTest::newRow("delete, undo") << "delete undo" << "" << 0;
        QTest::newRow("delete refused") << "delete" << "/messages/move" << 0;
        QTest::newRow("spam of two refused") << "spam2" << "/messages/move" << 0;
        QTest::newRow("bulk archive") << "archive2" << "" << -2;
        QTest::newRow("bulk archive refused") << "archive2" << "/messages/bulk" << 0;
        // With only the undo refused, the delete stands, so the count ends one lower.
        QTest::newRow("delete, undo refused") << "delete undo" << "undo" << -1;
        QTest::newRow("unread list: mark read") << "unread read" << "" << -1;
        QTest::newRow("unread list: mark read refused") << "unread read" << "PATCH" << 0;
        QTest::newRow("unread list: mark read, unread again") << "unread read unreadAgain" << "" << 0;
        QTest::newRow("unread list: opened") << "unread opened" << "" << -1;
        // In the all list, marking a row read leaves the total unchanged.
        QTest::newRow("all list: mark read") << "read" << "" << 0;
    }
    void optimisticChangesKeepTheCountTrue()
    {
        QFETCH(QString, action);
        QFETCH(QString, refused);
        QFETCH(int, change);
        const QStringList steps = action.split(u' ');
        Fixture f;
        f.start();
        f.open();
        QVERIFY(f.settled());
        if (steps.contains(QLatin1String("unread"))) {
            f.box()->setFilter(MailFilter::Unread);
            QVERIFY(f.settled());
        }
        // An empty refused accepts everything; "undo" refuses only the move back to the inbox;
        // "PATCH" refuses only PATCH requests; any other value refuses requests whose path ends
        // with it, but never an undo.
        f.server.setReplyHook([refused](const ReceivedRequest &r, ScriptedReply &reply) {
            const bool undo = r.path.endsWith(QLatin1String("/messages/move"))
                              && r.json().value(QStringLiteral("target")).toString() == QLatin1String("inbox");
            if (refused.isEmpty() || (refused == QLatin1String("undo") ? !undo
                                      : refused == QLatin1String("PATCH") ? r.method != "PATCH"
                                      : !r.path.endsWith(refused) || undo))
                return;
            reply.status = 422;
            setBody(reply, QJsonObject{{QStringLiteral("message"), QStringLiteral("Not now.")}});
        });
        // start must exceed 2 so that removing two rows still leaves a count that can be compared.
        const qint64 start = f.state().total();
        QVERIFY(start > 2);
        // Rows 1 and 2 are used so that the row at index 0 stays above them.
        MessageSummary first = f.state().items.at(1);
        const MessageSummary second = f.state().items.at(2);
        for (const QString &step : steps) {
            if (step == u"delete") {
                await(f.box()->moveMany({first.uid()}, QStringLiteral("trash")));
            } else if (step == u"undo") {
                await(f.box()->undoMove(first, QStringLiteral("trash")));
            } else if (step == u"spam2") {
                await(f.box()->moveMany({first.uid(), second.uid()}, QStringLiteral("spam")));
            } else if (step == u"archive2") {
                await(f.box()->bulk({first.uid(), second.uid()}));
            } else if (step == u"read") {
                // In the all list the row is made unread on the service and refreshed first, so
                // marking it read is a real change.
                if (!first.isUnread()) // the all list: make sure the row is unread first
                    f.server.state().setMailFlags(kNurlan, int(first.uid()), true, std::nullopt);
                await(f.box()->refresh());
                await(f.box()->setUnread(first.uid(), false));
            } else if (step == u"unreadAgain") {
                await(f.box()->setUnread(first.uid(), true));
            } else if (step == u"opened") {
                // markReadLocally changes only the list; the service is then set to match, as a
                // reader would, so a later refresh agrees.
                f.box()->markReadLocally(first.uid());
                f.server.state().setMailFlags(kNurlan, int(first.uid()), false, std::nullopt); // the reader tells the service
            }
        }
        // The count after the actions must match the expected change, for refused and accepted
        // requests alike.
        QCOMPARE(f.state().total(), start + change);
        // The count shown is the service's (the stand-in carries out a request whose answer
        // a test turns into a refusal, so only accepted changes can be compared).
        if (refused.isEmpty()) {
            await(f.box()->refresh());
            QCOMPARE(f.state().total(), start + change);
        }
    }

    void markingReadAndUnread()
    {
        Fixture f;
        f.start();
        f.open();
        QVERIFY(f.settled());
        const MessageSummary first = f.state().items.first();
        f.server.clearRequests();
        // Asking for the state the row already has sends no request.
        await(f.box()->setUnread(first.uid(), first.isUnread())); // already so: nothing sent
        QCOMPARE(f.server.requests().size(), 0);

        await(f.box()->setUnread(first.uid(), !first.isUnread()));
        QCOMPARE(f.state().items.first().isUnread(), !first.isUnread());
        QCOMPARE(f.server.state().message(f.mailbox(), int(first.uid()))->unread, !first.isUnread());
        // The wait lasts until the cached first row carries the new flag, so the change was
        // written through to the cache.
        QVERIFY(QTest::qWaitFor([&] {
            const auto rows = await(f.store->messages(kNurlan, QStringLiteral("inbox"), 1));
            return !rows.isEmpty() && rows.first().value(QStringLiteral("is_unread")).toBool() == !first.isUnread();
        }, 3000));

        // Every PATCH now fails, so the next flag change is refused.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "PATCH")
                reply.status = 500;
        });
        await(f.box()->setUnread(first.uid(), first.isUnread()));
        // After the refusal the row goes back to the flag it had before the failed call.
        QCOMPARE(f.state().items.first().isUnread(), !first.isUnread()); // turned back
        QVERIFY(f.state().error);

        // The row reads as read right away, even with PATCH requests still failing.
        f.box()->markReadLocally(first.uid());
        QVERIFY(!f.state().items.first().isUnread());
    }
};

// QTEST_MAIN builds the program's main, which runs every private slot of this class as a test.
QTEST_MAIN(TestMailboxController)
#include "tst_mailbox_controller.moc"
