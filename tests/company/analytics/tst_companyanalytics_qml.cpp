// Qt Quick tests of the analytics screen (qml/tst_*.qml) against the in-process stand-in,
// through the page's test bed (`Analytics`).
#include "AnalyticsHarness.h"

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
        m_harness = std::make_unique<analyticstest::AnalyticsHarness>();
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Analytics"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<analyticstest::AnalyticsHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(companyanalytics, Setup)
#include "tst_companyanalytics_qml.moc"
