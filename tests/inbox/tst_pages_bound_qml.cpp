// Qt Quick tests of the pages, sheets, dialogs and questions of both shells across a change
// of account (bound/tst_*.qml) against the in-process stand-in, with the inbox shell's
// harness as `Inbox`.
#include "InboxHarness.h"

#include "core/theme/Fonts.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

class BoundSetup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        m_harness = std::make_unique<inboxtest::InboxHarness>();
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Inbox"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<inboxtest::InboxHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(pages_bound, BoundSetup)
#include "tst_pages_bound_qml.moc"
