// Qt Quick tests of the chat list, the record button and the recording bar (qml/tst_*.qml).
// The list runs against the in-process stand-in through the inbox's test bed (`Inbox`).
#include "../inbox/InboxHarness.h"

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

QUICK_TEST_MAIN_WITH_SETUP(chat, Setup)
#include "tst_chat_qml.moc"
