// Qt Quick tests of the manager dashboard (qml/tst_*.qml) over made data, through the
// dashboard's test bed (`Dash`).
#include "DashboardHarness.h"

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
        m_harness = std::make_unique<dashtest::DashboardHarness>();
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Dash"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<dashtest::DashboardHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(companydashboard, Setup)
#include "tst_companydashboard_qml.moc"
