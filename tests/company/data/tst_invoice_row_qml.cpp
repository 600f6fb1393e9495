// Qt Quick test of the invoice row (qml/tst_invoice_row.qml). With SOVRA_SHOTS set to a
// folder, the test also saves the rows it made there as PNG files to look at.
#include "core/api/models/CompanyRecords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "QuickTestApp.h"

#include <memory>

namespace {

// Builds a CorvanaInvoice from the JSON text for QML; text that fails to parse reaches parse as an
// empty object.
QVariant invoice(const char *json)
{
    return QVariant::fromValue(sovra::CorvanaInvoice::parse(QJsonDocument::fromJson(json).object()));
}

} // namespace

class Setup : public QObject {
    Q_OBJECT
public slots:
    // The container is held for the whole run and released in cleanupTestCase.
    void applicationAvailable() { m_container = sovratest::makeQuickTestApp(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        // Cases for the row: a total given as a string or as a number, a blank summary, an
        // overlong summary, and no number field at all.
        QVariantMap invoices;
        invoices[QStringLiteral("paid")] = invoice(R"({"id":9001,"number":"CV-2024-0117","status":"paid","total":"199.00",
            "summary":"Biznes Pro – 1 il","date":"2026-01-10T09:00:00Z"})");
        invoices[QStringLiteral("unpaidBlank")] = invoice(R"({"id":9005,"number":"CV-2025-0063","status":"unpaid","total":4.90,
            "summary":"   ","date":"2026-02-01T09:00:00Z"})");
        invoices[QStringLiteral("refunded")] = invoice(R"({"id":9006,"number":"CV-2025-0041","status":"refunded","total":"0.70",
            "summary":"SSL yoxlaması","date":"2025-11-20T09:00:00Z"})");
        invoices[QStringLiteral("noNumber")] = invoice(R"({"id":42,"status":"cancelled","total":30,
            "summary":"Domen köçürməsi – çox uzun bir xülasə ki, sətrə sığmır və kəsilməlidir","date":"2025-03-02T09:00:00Z"})");
        engine->rootContext()->setContextProperty(QStringLiteral("invoices"), invoices);
        // Empty when SOVRA_SHOTS is unset, which leaves the saving of rows off.
        engine->rootContext()->setContextProperty(QStringLiteral("shotsDir"), qEnvironmentVariable("SOVRA_SHOTS"));
    }
    void cleanupTestCase()
    {
        // The global app pointer is cleared before the container it points at is destroyed.
        sovra::state::Container::setApp(nullptr);
        m_container.reset();
    }

private:
    std::unique_ptr<sovra::state::Container> m_container;
};

QUICK_TEST_MAIN_WITH_SETUP(invoice_row, Setup)
#include "tst_invoice_row_qml.moc"
