// Qt Quick tests of the scheduled list against the in-process stand-in, on the inbox
// shell's test bed (`Inbox`) with `Scheduled` to script the stand-in's scheduled sends.
#include "InboxHarness.h"

#include "DemoState.h"
#include "core/theme/Fonts.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>
#include <optional>

class ScheduledScript : public QObject {
    Q_OBJECT
public:
    explicit ScheduledScript(inboxtest::InboxHarness *harness) : m_harness(harness) {}
    /// The next `times` calls of the action answer `status` (0 clears).
    Q_INVOKABLE void fail(const QString &action, int status, int times = 1)
    {
        auto &failures = m_harness->server().state().scheduledFailures;
        if (status == 0)
            failures.remove(action);
        else
            failures.insert(action, {status, times});
    }
    /// The owner's scheduled sends as the demo began (kept at the first call).
    Q_INVOKABLE void reset()
    {
        auto &list = m_harness->server().state().mailbox(QStringLiteral("nurlan@nurlan-tikinti.az"))->scheduled;
        if (!m_kept)
            m_kept = list;
        list = *m_kept;
        m_harness->server().state().scheduledFailures.clear();
    }
    /// The owner's scheduled sends all gone.
    Q_INVOKABLE void clear()
    {
        m_harness->server().state().mailbox(QStringLiteral("nurlan@nurlan-tikinti.az"))->scheduled.clear();
    }

private:
    inboxtest::InboxHarness *m_harness;
    std::optional<QList<sovra::standin::ScheduledEntry>> m_kept;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        m_harness = std::make_unique<inboxtest::InboxHarness>();
        m_script = std::make_unique<ScheduledScript>(m_harness.get());
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Inbox"), m_harness.get());
        engine->rootContext()->setContextProperty(QStringLiteral("Scheduled"), m_script.get());
    }
    void cleanupTestCase()
    {
        m_script.reset();
        m_harness.reset();
    }

private:
    std::unique_ptr<inboxtest::InboxHarness> m_harness;
    std::unique_ptr<ScheduledScript> m_script;
};

QUICK_TEST_MAIN_WITH_SETUP(scheduled, Setup)
#include "tst_scheduled_qml.moc"
