// Qt Quick tests of the search screen (qml/tst_*.qml) against the stand-in, through the
// application's container; `Harness` shapes the stand-in's answers.
#include "SearchHarness.h"

#include "core/theme/Fonts.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        m_harness = std::make_unique<searchtest::SearchHarness>();
        sovra::registerBundledFonts();
        searchtest::SearchHarness::provideMailRow();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Harness"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<searchtest::SearchHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(search, Setup)
#include "tst_search_qml.moc"
