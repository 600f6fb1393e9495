// Qt Quick tests of the task pickers and editors (pickers/tst_*.qml) against the stand-in,
// signed in as nurlan@. `Tasks` loads the lists the tests edit, scripts the stand-in's
// refusals and reads what the stand-in holds; `setClock` sets the tasks clock (the system's
// until then).
#include "QuickSession.h"

#include "features/tasks/state/TaskHolders.h"
#include "features/tasks/state/TasksController.h"

#include "DemoState.h"

#include <QDateTime>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimeZone>
#include <QtQuickTest>

using namespace sovra;

class TasksHarness : public QObject {
    Q_OBJECT
public:
    TasksHarness()
    {
        server.listenLoopback(0);
        app = std::make_unique<authtest::App>(server, keychain, [this](state::Container &c) {
            c.overrideWith(tasksClockProvider, [this](state::Ref) {
                TasksClock clock = TasksClock::system();
                if (m_now.isValid())
                    clock.now = [now = m_now] { return now; };
                clock.zone = m_zone;
                return clock;
            });
        });
    }

    std::shared_ptr<TasksController> controller() { return app->c.notifier(todosProvider); }

    /// The user's first personal task, loaded through the controller (the live copy).
    Q_INVOKABLE sovra::TodoItem personalTask()
    {
        auto c = controller();
        sovra::testing::await(c->load(TasksView::personalKey()));
        const auto list = c->state().listOf(TasksView::personalKey());
        return list && !list->isEmpty() ? list->first() : TodoItem();
    }
    /// The live copy of a task.
    Q_INVOKABLE QVariant live(qint64 id) { return toVariant(controller()->itemById(id)); }
    /// The first board whose groups number `groups` or more (0: any), with its groups.
    Q_INVOKABLE QVariant board(int groups)
    {
        auto c = controller();
        sovra::testing::await(c->loadBoards());
        for (const TaskBoard &b : c->state().boards) {
            if (b.groups().size() >= groups && (groups > 0 || b.groups().isEmpty()))
                return QVariant::fromValue(b);
        }
        return {};
    }
    /// The stand-in's status of a task.
    Q_INVOKABLE QString statusOnServer(int id)
    {
        for (const auto &t : server.state().todos)
            if (t.id == id)
                return t.status;
        return {};
    }
    /// The next `times` requests of the task action fail with `status`.
    Q_INVOKABLE void fail(const QString &action, int status, int times = 1)
    {
        server.state().taskFailures.insert(action, {status, times});
    }
    /// `n` people (the first without a name).
    Q_INVOKABLE QVariantList people(int n) const
    {
        QList<TaskAssignee> out;
        for (int i = 0; i < n; ++i)
            out << TaskAssignee(QStringLiteral("p%1@nurlan-tikinti.az").arg(i), i == 0 ? QString() : QStringLiteral("Person %1").arg(i));
        return toVariantList(out);
    }
    /// A task with that many notes, checklist items (the first `done` checked) and files.
    Q_INVOKABLE sovra::TodoItem taskWith(int notes, int steps, int done, int files) const
    {
        TodoItem::Fields f;
        f.id = 9000;
        f.updatesCount = notes;
        for (int i = 0; i < steps; ++i)
            f.checklist << ChecklistItem(i + 1, QStringLiteral("s%1").arg(i), i < done, i);
        for (int i = 0; i < files; ++i)
            f.attachments << TaskAttachment({.id = i + 1, .name = QStringLiteral("f%1.pdf").arg(i), .mime = std::nullopt, .size = 1});
        return TodoItem(std::move(f));
    }
    Q_INVOKABLE void reset()
    {
        server.state().taskFailures.clear();
        if (m_now.isValid() || m_zone.isValid())
            setClock(QString(), QString());
    }
    /// The tasks clock stands at `now` (ISO 8601; empty: the system's time) in the zone of
    /// that id (empty: the system's), made again as a new zone of the system's would be.
    Q_INVOKABLE void setClock(const QString &now, const QString &zone)
    {
        m_now = QDateTime::fromString(now, Qt::ISODate);
        m_zone = zone.isEmpty() ? QTimeZone() : QTimeZone(zone.toLatin1());
        app->c.invalidate(tasksClockProvider);
    }
    /// The company's first open task of board 1, given to the user and due at `due` (ISO 8601),
    /// with My work loaded: a task that every view of the board and My work shows near the
    /// top.
    Q_INVOKABLE sovra::TodoItem dueTask(const QString &due)
    {
        auto c = controller();
        sovra::testing::await(c->loadBoards());
        sovra::testing::await(c->load(TasksView::board(1)));
        TodoItem first;
        for (const TodoItem &t : c->state().listOf(TasksView::board(1)).value_or(QList<TodoItem>()))
            if (taskStatusOf(t) != TaskStatus::done) {
                first = t;
                break;
            }
        if (first.id() == 0)
            return {};
        sovra::testing::await(c->setAssignees(first, {TaskAssignee(authtest::kNurlan, QString())}));
        sovra::testing::await(c->setDue(*c->itemById(first.id()), QDateTime::fromString(due, Qt::ISODate)));
        sovra::testing::await(c->load(TasksView::mineKey()));
        return c->itemById(first.id()).value_or(TodoItem());
    }
    Q_INVOKABLE QString me() const { return authtest::kNurlan; }

    standin::StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    std::unique_ptr<authtest::App> app;

private:
    QDateTime m_now;
    QTimeZone m_zone;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { m_harness = sovratest::signedInHarness<TasksHarness>(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        sovratest::exposeHarness(engine, QStringLiteral("Tasks"), m_harness.get());
    }
    void cleanupTestCase() { sovratest::endHarness(m_harness); }

private:
    std::unique_ptr<TasksHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(taskpickers, Setup)
#include "tst_task_pickers_qml.moc"
