// Qt Quick tests of the company shell, its navigation and the company page
// (qml/tst_*.qml) against the in-process stand-in, through the test bed (`Company`).
#include "CompanyShellHarness.h"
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
        m_harness = std::make_unique<companyshelltest::CompanyShellHarness>();
        sovratest::TabWalk::registerType();
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Company"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<companyshelltest::CompanyShellHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(companyshell, Setup)
#include "tst_companyshell_qml.moc"
