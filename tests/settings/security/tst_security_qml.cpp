// Qt Quick tests of the security page and the two-step setup (qml/tst_*.qml) against the
// in-process stand-in, through the pages' test bed (`Security`).
#include "SecurityHarness.h"
#include "TabWalk.h"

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
        m_harness = std::make_unique<securitytest::SecurityHarness>();
        sovratest::TabWalk::registerType();
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Security"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<securitytest::SecurityHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(security, Setup)
#include "tst_security_qml.moc"
