// Qt Quick tests of the task detail (qml/tst_*.qml) against the stand-in, signed in as
// nurlan@. `Tasks` loads the tasks the tests open, scripts the stand-in's refusals and reads
// what the stand-in holds.
#include "QuickSession.h"

#include "features/tasks/state/TasksController.h"

#include "DemoState.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

using namespace sovra;

class DetailHarness : public QObject {
    Q_OBJECT
    /// Where the screenshots go (SOVRA_SHOTS_DIR); empty: none are taken.
    Q_PROPERTY(QString shotsDir READ shotsDir CONSTANT)
public:
    DetailHarness()
    {
        server.listenLoopback(0);
        app = std::make_unique<authtest::App>(server, keychain);
    }

    std::shared_ptr<TasksController> controller() { return app->c.notifier(todosProvider); }

    /// The user's first personal task (the live copy).
    Q_INVOKABLE sovra::TodoItem personalTask()
    {
        auto c = controller();
        sovra::testing::await(c->load(TasksView::personalKey()));
        const auto list = c->state().listOf(TasksView::personalKey());
        return list && !list->isEmpty() ? list->first() : TodoItem();
    }
    /// A task of the company's first board that has a group and is not done (the live copy).
    Q_INVOKABLE sovra::TodoItem boardTask()
    {
        auto c = controller();
        sovra::testing::await(c->loadBoards());
        sovra::testing::await(c->load(TasksView::board(1)));
        for (const TodoItem &t : c->state().listOf(TasksView::board(1)).value_or(QList<TodoItem>()))
            if (t.groupId() && !t.doneAt())
                return t;
        return {};
    }
    /// The live copy of a task, or undefined.
    Q_INVOKABLE QVariant live(qint64 id) { return toVariant(controller()->itemById(id)); }
    /// The stand-in still holds the task.
    Q_INVOKABLE bool onServer(int id)
    {
        for (const auto &t : server.state().todos)
            if (t.id == id)
                return true;
        return false;
    }
    /// The stand-in's done mark of a checklist entry; undefined when it has no such entry.
    Q_INVOKABLE QVariant stepDoneOnServer(int taskId, int stepId)
    {
        for (const auto &t : server.state().todos)
            if (t.id == taskId)
                for (const auto &c : t.checklist)
                    if (c.id == stepId)
                        return c.done;
        return {};
    }
    /// The next `times` requests of the task action fail with `status`.
    Q_INVOKABLE void fail(const QString &action, int status, int times = 1)
    {
        server.state().taskFailures.insert(action, {status, times});
    }
    Q_INVOKABLE void reset() { server.state().taskFailures.clear(); }
    QString shotsDir() const { return qEnvironmentVariable("SOVRA_SHOTS_DIR"); }

    standin::StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    std::unique_ptr<authtest::App> app;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { m_harness = sovratest::signedInHarness<DetailHarness>(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        sovratest::exposeHarness(engine, QStringLiteral("Tasks"), m_harness.get());
    }
    void cleanupTestCase() { sovratest::endHarness(m_harness); }

private:
    std::unique_ptr<DetailHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(taskdetail, Setup)
#include "tst_task_detail_qml.moc"
