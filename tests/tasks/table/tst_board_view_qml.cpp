// Qt Quick tests of the board view, its table and its controls (qml/tst_*.qml) against the
// stand-in, signed in as nurlan@. `Tasks` loads the boards, scripts the stand-in's refusals
// and reads what the stand-in holds.
#include "QuickSession.h"

#include "features/tasks/state/TaskHolders.h"
#include "features/tasks/state/TasksController.h"

#include "DemoState.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

using namespace sovra;

class BoardHarness : public QObject {
    Q_OBJECT
public:
    BoardHarness()
    {
        server.listenLoopback(0);
        app = std::make_unique<authtest::App>(server, keychain);
    }

    std::shared_ptr<TasksController> controller() { return app->c.notifier(todosProvider); }

    /// Loads the boards (and waits for the answer, whatever it is).
    Q_INVOKABLE void loadBoards()
    {
        try {
            sovra::testing::await(controller()->loadBoards());
        } catch (...) {
        }
    }
    /// A new tasks controller from the initial state (its boards load starts at once).
    Q_INVOKABLE void rebuildTasks() { app->c.invalidate(todosProvider); }
    /// The board as loaded, or undefined.
    Q_INVOKABLE QVariant board(qint64 id) { return toVariant(controller()->state().boardById(id)); }
    /// The next `times` requests of the task action fail with `status`.
    Q_INVOKABLE void fail(const QString &action, int status, int times = 1)
    {
        server.state().taskFailures.insert(action, {status, times});
    }
    Q_INVOKABLE void reset() { server.state().taskFailures.clear(); }
    /// How many tasks of the board the stand-in holds with that title.
    Q_INVOKABLE int countOnServer(int boardId, const QString &title)
    {
        int n = 0;
        for (const auto &t : server.state().todos)
            if (t.boardId == boardId && t.title == title)
                ++n;
        return n;
    }
    Q_INVOKABLE int tasksOnServer(int boardId)
    {
        int n = 0;
        for (const auto &t : server.state().todos)
            if (t.boardId == boardId)
                ++n;
        return n;
    }
    Q_INVOKABLE bool boardOnServer(int id)
    {
        for (const auto &b : server.state().boards)
            if (b.id == id)
                return true;
        return false;
    }

    standin::StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    std::unique_ptr<authtest::App> app;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { m_harness = sovratest::signedInHarness<BoardHarness>(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        sovratest::exposeHarness(engine, QStringLiteral("Tasks"), m_harness.get());
    }
    void cleanupTestCase() { sovratest::endHarness(m_harness); }

private:
    std::unique_ptr<BoardHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(boardview, Setup)
#include "tst_board_view_qml.moc"
