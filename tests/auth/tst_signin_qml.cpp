// Qt Quick tests of the sign-in, registration and two-step screens (qml/tst_*.qml)
// against the in-process stand-in services.
#include "SignInHarness.h"

#include "TabWalk.h"
#include "core/theme/Fonts.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

// Test hooks for QUICK_TEST_MAIN_WITH_SETUP: one harness serves every QML test file.
class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        // Created once the application exists, before any QML engine reads it.
        m_harness = std::make_unique<sovra::test::SignInHarness>();
        sovra::registerBundledFonts();
        sovratest::TabWalk::registerType();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        // Every test's QML sees the harness as "harness". The object stays owned here and is
        // destroyed in cleanupTestCase.
        engine->rootContext()->setContextProperty(QStringLiteral("harness"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<sovra::test::SignInHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(signin, Setup)
#include "tst_signin_qml.moc"
