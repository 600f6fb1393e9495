// Qt Quick tests of the inbox shell, the folder drawer and the account switcher
// (qml/tst_*.qml) against the in-process stand-in; `Inbox` signs mailboxes in, taps
// notifications, shapes the stand-in's answers and reads its requests.
#include "InboxHarness.h"

#include "core/theme/Fonts.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

class Setup : public QObject {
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

QUICK_TEST_MAIN_WITH_SETUP(inbox, Setup)
#include "tst_inbox_qml.moc"
