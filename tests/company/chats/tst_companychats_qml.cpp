// Qt Quick tests of the team chats' screens (qml/tst_*.qml) against the in-process stand-in,
// through the chats' test bed (`Chats`).
#include "ChatsHarness.h"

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
        m_harness = std::make_unique<chatstest::ChatsHarness>();
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Chats"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<chatstest::ChatsHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(companychats, Setup)
#include "tst_companychats_qml.moc"
