// Keeping a list and its cache in step with the server: the periodic check, the
// reconciliation after a first page, body prefetch, and the remote-image setting.
#include "MailFixture.h"

#include "features/mail/RemoteImages.h"

using namespace mailtest;

class TestMailboxSync : public QObject {
    Q_OBJECT

private slots:
    void newMailOnTheServerReloadsTheFirstPage()
    {
        Fixture f;
        // The short period is set before start() and open(), so the list is checked many times
        // within the 3000 ms waits below.
        f.checkPeriodMs = 150;
        f.start();
        f.open();
        QVERIFY(f.settled());
        standin::MailMessage m;
        m.subject = QStringLiteral("Təcili: sifariş");
        // deliverMail returns the new message's uid, and the wait passes only once the periodic
        // check has put that uid at the top of the list.
        const int uid = f.server.state().deliverMail(kNurlan, QStringLiteral("inbox"), m);
        QVERIFY(QTest::qWaitFor([&] { return f.state().items.first().uid() == uid; }, 3000));
        QCOMPARE(f.state().items.first().subject(), QStringLiteral("Təcili: sifariş"));
    }

    void aFlagChangedElsewhereIsPatchedInListAndCache()
    {
        Fixture f;
        f.checkPeriodMs = 150;
        f.start();
        f.open();
        QVERIFY(f.settled());
        // The row is copied by value, so the checks below compare against its flags from before
        // the server changed them.
        const MessageSummary target = f.state().items.at(3);
        // Waits until row 3 is in the cache, so the cache check below sees an existing row being
        // patched rather than a new one being inserted.
        QVERIFY(QTest::qWaitFor([&] { return await(f.store->uids(kNurlan, QStringLiteral("inbox"))).contains(target.uid()); }, 3000));
        // Both the unread flag and the starred flag are flipped at once, and each must then differ
        // in the list and in the cache.
        QVERIFY(f.server.state().setMailFlags(kNurlan, int(target.uid()), !target.isUnread(), !target.isStarred()));
        QVERIFY(QTest::qWaitFor([&] { return f.state().items.at(3).isUnread() != target.isUnread(); }, 3000));
        QCOMPARE(f.state().items.at(3).isStarred(), !target.isStarred());
        QVERIFY(QTest::qWaitFor([&] {
            // Scans the first 10 cached inbox rows, which include row 3; the loop returns false
            // until both flags are flipped there.
            for (const QJsonObject &r : await(f.store->messages(kNurlan, QStringLiteral("inbox"), 10)))
                if (r.value(QStringLiteral("uid")).toInteger() == target.uid())
                    return r.value(QStringLiteral("is_unread")).toBool() != target.isUnread()
                        && r.value(QStringLiteral("is_starred")).toBool() != target.isStarred();
            return false;
        }, 3000));
    }

    void checksNeverOverlapAndSkipFilteredLists()
    {
        Fixture f;
        f.checkPeriodMs = 100;
        // Each check answer is held for 1200 ms, much longer than the 100 ms period, so ticks keep
        // firing while a check is still pending.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isCheck(r))
                reply.delayMs = 1200;
        });
        f.start();
        f.open();
        QVERIFY(f.settled());
        f.server.clearRequests();
        QTest::qWait(900); // nine ticks while the first check waits for its answer
        // A count of one after nine ticks shows that a tick does not start a new check while one
        // is still unanswered.
        QCOMPARE(f.requests(isCheck).size(), 1);

        // Switching to the Unread filter makes settled() wait for the filtered first page.
        f.box()->setFilter(MailFilter::Unread);
        QVERIFY(f.settled());
        QTest::qWait(1500); // the pending check ends; filtered lists are not checked
        f.server.clearRequests();
        // After the cleared log, this 500 ms window spans five periods, and no check may be sent
        // while the list is filtered.
        QTest::qWait(500);
        QCOMPARE(f.requests(isCheck).size(), 0);
    }

    void reconciliationKeepsOnlyWhatTheServerHasWithinItsWindow()
    {
        Fixture f;
        f.start();
        // Seen before: a message far below the server's window, and one above it that the
        // server no longer has.
        const QDateTime old = QDateTime::currentDateTimeUtc().addYears(-3);
        // Both rows are seeded before open(): uid 1 lies below the server's window and uid 900000
        // lies above it, among messages the server no longer has.
        QVERIFY(await(f.store->putMessages(kNurlan, QStringLiteral("inbox"), {row(1, old), row(900000, old)})));
        // The body for uid 900000 lets the check below show that dropping the row also drops its
        // body.
        QVERIFY(await(f.store->putBody(kNurlan, QStringLiteral("inbox"), 900000, QJsonObject{{"uid", 900000}})));
        // Flags the cache has wrong for a row beyond the first page.
        f.open();
        QVERIFY(f.settled());
        QVERIFY(QTest::qWaitFor([&] { return !await(f.store->uids(kNurlan, QStringLiteral("inbox"))).contains(900000); }, 3000));
        const QSet<qint64> cached = await(f.store->uids(kNurlan, QStringLiteral("inbox")));
        // uid 1 is outside the window the server answered for, so reconciliation keeps it.
        QVERIFY(cached.contains(1));
        QVERIFY(!await(f.store->hasBody(kNurlan, QStringLiteral("inbox"), 900000)));

        // A folder emptied on the server is emptied in the cache.
        f.open(QStringLiteral("Layihələr/Tender"));
        QVERIFY(f.settled(QStringLiteral("Layihələr/Tender")));
        // Waits until the folder has rows in the cache, so the later empty result comes from a
        // removal and not from a load that never happened.
        QVERIFY(QTest::qWaitFor([&] { return !await(f.store->uids(kNurlan, QStringLiteral("Layihələr/Tender"))).isEmpty(); }, 3000));
        f.mailbox().messages.removeIf([](const standin::MailMessage &m) { return m.folderId == QStringLiteral("Layihələr/Tender"); });
        await(f.box(QStringLiteral("Layihələr/Tender"))->refresh());
        QVERIFY(QTest::qWaitFor([&] { return await(f.store->uids(kNurlan, QStringLiteral("Layihələr/Tender"))).isEmpty(); }, 3000));
    }

    void prefetchFetchesMissingBodiesTwoAtATime()
    {
        Fixture f;
        // inFlight counts body requests received but not yet answered, and most keeps the highest
        // value inFlight reached.
        int inFlight = 0, most = 0;
        QObject::connect(&f.server, &StandinServer::replyWritten, &f.server, [&](const ReceivedRequest &r) {
            if (isBody(r))
                --inFlight;
        });
        QObject::connect(&f.server, &StandinServer::requestReceived, &f.server, [&] {
            if (isBody(f.server.lastRequest()))
                most = std::max(most, ++inFlight);
        });
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            // The 40 ms delay keeps body fetches overlapping, so any limit above two would show up
            // in most.
            if (isBody(r))
                reply.delayMs = 40;
        });
        f.start();
        // Ten of the thirty newest bodies are cached already.
        const auto newest = f.server.state().messagesIn(f.mailbox(), QStringLiteral("inbox"));
        // i takes the values 0, 3, …, 27, which caches ten of the thirty newest bodies and leaves
        // exactly 20 to fetch.
        for (int i = 0; i < 30; i += 3)
            QVERIFY(await(f.store->putBody(kNurlan, QStringLiteral("inbox"), newest.at(i)->uid, QJsonObject{{"uid", newest.at(i)->uid}})));
        f.open();
        QVERIFY(f.settled());
        QVERIFY(QTest::qWaitFor([&] { return f.requests(isBody).size() == 20; }, 8000));
        // An extra 300 ms, followed by the same count, shows that no body is fetched beyond those
        // 20.
        QTest::qWait(300);
        QCOMPARE(f.requests(isBody).size(), 20);
        QCOMPARE(most, 2);
        // Index 1 is not a multiple of 3, so this body was not cached in advance and must have
        // come from the prefetch.
        QVERIFY(await(f.store->hasBody(kNurlan, QStringLiteral("inbox"), newest.at(1)->uid)));
        for (const ReceivedRequest &r : f.requests(isBody))
            QCOMPARE(r.queryValue(QStringLiteral("inline")), QStringLiteral("1"));
    }

    void prefetchStopsWhenTheMailboxChanges()
    {
        Fixture f;
        // The 250 ms delay keeps body fetches in flight when the active mailbox switches.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isBody(r))
                reply.delayMs = 250;
        });
        f.start(kRashad);
        const QString rashadToken = f.app->tokenOf(kRashad);
        // Rashad is stored first, then Nurlan signs in and becomes active; the bearer token tells
        // apart whose requests the body fetches are.
        f.app->signIn(kNurlan);
        const QString nurlanToken = f.app->tokenOf(kNurlan);
        f.open();
        QVERIFY(f.settled());
        QVERIFY(QTest::qWaitFor([&] { return !f.requests(isBody).isEmpty(); }, 5000));
        await(f.app->auth()->switchTo(kRashad));
        const int atSwitch = int(f.requests([&](const ReceivedRequest &r) { return isBody(r) && r.bearerToken() == nurlanToken; }).size());
        QTest::qWait(1200);
        const int after = int(f.requests([&](const ReceivedRequest &r) { return isBody(r) && r.bearerToken() == nurlanToken; }).size());
        // Allows at most one more of Nurlan's body requests in the 1200 ms after the switch, a
        // span that would fit several more 250 ms fetches.
        QVERIFY2(after - atSwitch <= 1, qPrintable(QStringLiteral("%1 more").arg(after - atSwitch)));
        QVERIFY(after < 30);
        Q_UNUSED(rashadToken);
    }

    void remoteImagesFollowTheSettingAndFailClosed_data()
    {
        QTest::addColumn<QJsonValue>("iface");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("allowed");
        // Only a JSON boolean true blocks images; the text "true", a non-object iface or a missing
        // iface all allow them, while a 500 reply or a reply slower than the first read gives
        // false.
        QTest::newRow("blocked") << QJsonValue(QJsonObject{{"blockImages", true}}) << 200 << 0 << false;
        QTest::newRow("not blocked") << QJsonValue(QJsonObject{{"blockImages", false}}) << 200 << 0 << true;
        QTest::newRow("text true") << QJsonValue(QJsonObject{{"blockImages", "true"}}) << 200 << 0 << true;
        QTest::newRow("iface not an object") << QJsonValue(true) << 200 << 0 << true;
        QTest::newRow("no iface") << QJsonValue(QJsonValue::Undefined) << 200 << 0 << true;
        QTest::newRow("settings fail") << QJsonValue(QJsonObject{{"blockImages", false}}) << 500 << 0 << false;
        QTest::newRow("settings slow") << QJsonValue(QJsonObject{{"blockImages", false}}) << 200 << 3000 << false;
    }
    void remoteImagesFollowTheSettingAndFailClosed()
    {
        QFETCH(QJsonValue, iface);
        QFETCH(int, status);
        QFETCH(int, delayMs);
        QFETCH(bool, allowed);
        Fixture f;
        // An undefined column removes the iface key entirely, rather than storing an undefined
        // value under it.
        if (iface.isUndefined())
            f.mailbox().settings.remove(QStringLiteral("iface"));
        else
            f.mailbox().settings.insert(QStringLiteral("iface"), iface);
        // The hook captures status and delayMs by reference; they were declared before f, so they
        // outlive the fixture and its server.
        f.server.setReplyHook([&](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "GET" && r.path.endsWith(QLatin1String("/settings"))) {
                reply.status = status;
                reply.delayMs = delayMs;
            }
        });
        f.start();
        QCOMPARE(await(remoteImagesOn(f.app->c)), allowed);
        // In the slow row, the first read answered false before the setting arrived; once loading
        // ends, blockImages false makes the answer true.
        if (delayMs > 0) {
            // Once the slow answer is in, later requests follow it.
            QVERIFY(QTest::qWaitFor([&] { return !f.app->c.read(blockImagesProvider).isLoading; }, 5000));
            QCOMPARE(await(remoteImagesOn(f.app->c)), true);
        }
    }

    void theSettingIsReadAgainForAnotherIdentity()
    {
        Fixture f;
        f.mailbox(kRashad).settings.insert(QStringLiteral("iface"), QJsonObject{{"blockImages", true}});
        f.mailbox(kNurlan).settings.insert(QStringLiteral("iface"), QJsonObject{{"blockImages", false}});
        f.start(kRashad);
        // The listener is held for the whole test, so blockImagesProvider stays alive across the
        // sign-in, and the second read has to come from the new identity's setting.
        auto keep = f.app->c.listen(blockImagesProvider, [] {});
        QCOMPARE(await(remoteImagesOn(f.app->c)), false);
        f.app->signIn(kNurlan);
        QCOMPARE(await(remoteImagesOn(f.app->c)), true);
    }
};

QTEST_MAIN(TestMailboxSync)
#include "tst_mailbox_sync.moc"
