// Qt Quick tests of the tasks home views against the in-process stand-in, on the inbox
// shell's test bed (`Inbox`), with `Tasks` to read what the stand-in holds.
#include "../inbox/InboxHarness.h"

#include "DemoState.h"
#include "core/theme/Fonts.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

class TasksScript : public QObject {
    Q_OBJECT
public:
    explicit TasksScript(inboxtest::InboxHarness *harness) : m_harness(harness) {}
    /// The open tasks assigned to `email`, as the service counts them.
    Q_INVOKABLE int myWorkOpen(const QString &email) const
    {
        int n = 0;
        for (const sovra::standin::Todo &t : m_harness->server().state().todos)
            n += t.assignees.contains(email) && !t.doneAt.isValid() && t.status != QLatin1String("done") ? 1 : 0;
        return n;
    }
    /// The open tasks of a board (not done).
    Q_INVOKABLE int boardOpen(int boardId) const
    {
        int n = 0;
        for (const sovra::standin::Todo &t : m_harness->server().state().todos)
            n += t.boardId == boardId && t.status != QLatin1String("done") ? 1 : 0;
        return n;
    }
    Q_INVOKABLE QString boardName(int boardId) const
    {
        for (const sovra::standin::TaskBoard &b : m_harness->server().state().boards)
            if (b.id == boardId)
                return b.name;
        return {};
    }

private:
    inboxtest::InboxHarness *m_harness;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        m_harness = std::make_unique<inboxtest::InboxHarness>();
        m_script = std::make_unique<TasksScript>(m_harness.get());
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Inbox"), m_harness.get());
        engine->rootContext()->setContextProperty(QStringLiteral("Tasks"), m_script.get());
    }
    void cleanupTestCase()
    {
        m_script.reset();
        m_harness.reset();
    }

private:
    std::unique_ptr<inboxtest::InboxHarness> m_harness;
    std::unique_ptr<TasksScript> m_script;
};

QUICK_TEST_MAIN_WITH_SETUP(taskhome, Setup)
#include "tst_task_home_qml.moc"
