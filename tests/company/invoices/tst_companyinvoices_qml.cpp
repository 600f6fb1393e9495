// Qt Quick tests of the invoices and the invoice sheet (qml/tst_*.qml) against the in-process stand-in,
// through the page's test bed (`Invoices`).
#include "InvoicesHarness.h"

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
        m_harness = std::make_unique<invoicestest::InvoicesHarness>();
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Invoices"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<invoicestest::InvoicesHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(companyinvoices, Setup)
#include "tst_companyinvoices_qml.moc"
