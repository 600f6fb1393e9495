// The start-up gate against the application's real window: it opens at the first frame
// that shows content as the views state it (`FirstContent`), never by their names: here
// every object of the window is renamed before each frame is looked at. The benchmark's way
// from the first rows to the first message is taken the same way.
#include "FrameFixture.h"

#include "ContentFrame.h"
#include "StartupProbe.h"

#include "core/cache/MailStore.h"
#include "core/startup/FirstContent.h"
#include "core/startup/StartupSettled.h"
#include "core/widgets/states/SnackHost.h"
#include "features/mail/MailboxController.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <optional>

using namespace sovra;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kTopUid = 700000;

/// Every object of the window, items and the rest, gets the same name.
void renameAll(QObject *object, QSet<QObject *> &seen)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    object->setObjectName(QStringLiteral("renamed"));
    for (QObject *child : object->children())
        renameAll(child, seen);
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            renameAll(child, seen);
}

QJsonObject cachedRow(int i)
{
    return QJsonObject{{QStringLiteral("uid"), kTopUid - i},
                       {QStringLiteral("folder_id"), QStringLiteral("inbox")},
                       {QStringLiteral("subject"), QStringLiteral("Kept from the last visit %1").arg(i + 1)},
                       {QStringLiteral("from"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Leyla Əliyeva")},
                                                            {QStringLiteral("email"), frame::kLeyla}}},
                       {QStringLiteral("date"), QDateTime::currentDateTimeUtc().addSecs(-600 * (i + 1)).toString(Qt::ISODate)},
                       {QStringLiteral("is_unread"), false}};
}

/// The client over the stand-in with a mail cache of its own, and the application's window
/// made as the program makes it: watched from its creation on, before its first frame.
struct Start : frame::App {
    QTemporaryDir dir;
    std::shared_ptr<MailStore> store = std::make_shared<MailStore>(dir.filePath(QStringLiteral("cache.db")));
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<StartupProbe> probe;
    std::optional<StartupProbe::Outcome> outcome;

    Start()
    {
        auto shared = store;
        c.overrideWith(mailStoreProvider, [shared](state::Ref) -> QCoro::Task<std::shared_ptr<MailStore>> {
            std::shared_ptr<MailStore> s = shared; // co_return would move from the capture
            co_return s;
        });
        c.overrideWithValue(mailboxCheckPeriodProvider, 60 * 60 * 1000);
        // Closed, as the program starts: what waits for the first frame stays waiting here.
        c.set(startupSettledProvider, false);
        state::Container::setApp(&c);
        engine.addImportPath(QStringLiteral("qrc:/"));
    }
    ~Start()
    {
        probe.reset();
        window.reset();
        server.setReplyHook({});
        state::Container::setApp(nullptr);
    }

    /// Signs the demo mailbox in and caches its inbox as an earlier run would have left it:
    /// `rows` rows, the top one with its body.
    void signInWithCache(int rows)
    {
        QVERIFY(restored());
        signIn(frame::kNurlan);
        if (rows == 0)
            return;
        QList<QJsonObject> cached;
        for (int i = 0; i < rows; ++i)
            cached << cachedRow(i);
        QVERIFY(frame::await(store->putMessages(frame::kNurlan, QStringLiteral("inbox"), cached)));
        QJsonObject body = cached.first();
        body.insert(QStringLiteral("body_plain"), QStringLiteral("Salam, the schedule is ready."));
        QVERIFY(frame::await(store->putBody(frame::kNurlan, QStringLiteral("inbox"), kTopUid, body)));
    }
    /// Every list of messages answers so.
    void listsAnswer(standin::ScriptedReply scripted)
    {
        server.setReplyHook([scripted](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
            if (r.path.endsWith(QLatin1String("/messages")))
                reply = scripted;
        });
    }
    void open(std::chrono::milliseconds fallback)
    {
        QQmlComponent main(&engine, QUrl(QStringLiteral("qrc:/Sovra/App/Main.qml")));
        QObject *object = main.beginCreate(engine.rootContext());
        QVERIFY2(object, qPrintable(main.errorString()));
        window.reset(qobject_cast<QQuickWindow *>(object));
        QVERIFY(window);
        // Connected first: runs before the watchers look at each frame.
        QObject::connect(
            window.get(), &QQuickWindow::afterAnimating, window.get(),
            [w = window.get()] {
                QSet<QObject *> seen;
                renameAll(w, seen);
            },
            Qt::DirectConnection);
        probe = std::make_unique<StartupProbe>(window.get(), fallback);
        QObject::connect(probe.get(), &StartupProbe::settled, probe.get(),
                         [this](StartupProbe::Outcome how) { outcome = how; });
        main.completeCreate();
    }
    FirstContent::Kinds shown() const { return FirstContent::shownIn(window.get()); }
};

/// The snack bar views of the window that are shown (found by their type: every object is
/// renamed on each frame here).
int shownSnackBars(QQuickItem *item)
{
    int n = 0;
    if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("SnackHostView"))
        && item->isVisible())
        ++n;
    for (QQuickItem *child : item->childItems())
        n += shownSnackBars(child);
    return n;
}

} // namespace

class TestFirstContent : public QObject {
    Q_OBJECT
private slots:
    void opensAtTheFirstFrameWithContent_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("cachedRows");
        QTest::addColumn<QString>("lists");
        QTest::addColumn<int>("expected");
        QTest::newRow("cached rows, the service silent") << true << 40 << "stall" << int(FirstContent::Rows);
        QTest::newRow("rows of the service") << true << 0 << "answer" << int(FirstContent::Rows);
        QTest::newRow("a failed list") << true << 0 << "fail" << int(FirstContent::Settled);
        QTest::newRow("the sign-in view") << false << 0 << "answer" << int(FirstContent::Settled);
    }
    void opensAtTheFirstFrameWithContent()
    {
        QFETCH(bool, signedIn);
        QFETCH(int, cachedRows);
        QFETCH(QString, lists);
        QFETCH(int, expected);
        Start start;
        if (signedIn)
            start.signInWithCache(cachedRows);
        else
            QVERIFY(start.restored());
        if (lists == u"stall")
            start.listsAnswer({.stall = true});
        else if (lists == u"fail")
            start.listsAnswer({.status = 500, .body = R"({"error":{"message":"down"}})"});
        // Far beyond the wait: only the content can open the gate.
        start.open(60s);
        QTRY_VERIFY_WITH_TIMEOUT(start.outcome.has_value(), 20000);
        QCOMPARE(*start.outcome, StartupProbe::Outcome::content);
        QVERIFY(start.shown() & FirstContent::Kind(expected));
        QCOMPARE(start.window->objectName(), QStringLiteral("renamed"));
    }

    void anInboxThatNeverSettlesOpensAfterItsTime()
    {
        Start start;
        start.signInWithCache(0);
        start.listsAnswer({.stall = true});
        start.open(300ms);
        QTRY_VERIFY_WITH_TIMEOUT(start.outcome.has_value(), 20000);
        QCOMPARE(*start.outcome, StartupProbe::Outcome::fallback);
        QCOMPARE(start.shown(), FirstContent::Kinds(FirstContent::Shell));
    }

    // A message of the application's snack bar shows on the inbox though no compose page
    // was ever opened, and only once.
    void theApplicationsSnackBarShowsWithoutAComposePage()
    {
        Start start;
        start.signInWithCache(0);
        start.open(300ms);
        QTRY_VERIFY_WITH_TIMEOUT(start.outcome.has_value(), 20000);
        QCOMPARE(shownSnackBars(start.window->contentItem()), 0);
        start.c.read(snackHostProvider)->show({.text = QStringLiteral("Saved"), .persistent = true});
        QTRY_COMPARE(shownSnackBars(start.window->contentItem()), 1);
    }

    void theFirstRowOpensToItsMessage()
    {
        Start start;
        start.signInWithCache(40);
        start.listsAnswer({.stall = true});
        start.open(60s);
        ContentFrame rows(start.window.get(), FirstContent::Rows);
        QSignalSpy rowsShown(&rows, &ContentFrame::shown);
        QVERIFY(rowsShown.wait(20000));
        QVERIFY(!(start.shown() & FirstContent::Message));
        ContentFrame message(start.window.get(), FirstContent::Message);
        QSignalSpy messageShown(&message, &ContentFrame::shown);
        QCOMPARE(FirstContent::openFirst(start.window.get(), FirstContent::Rows), 1);
        QVERIFY(messageShown.wait(20000));
        QVERIFY(start.shown() & FirstContent::Message);
    }
};

QTEST_MAIN(TestFirstContent)
#include "tst_first_content.moc"
