// Qt Quick tests of the task overview page (qml/tst_*.qml) against the in-process stand-in,
// through the page's test bed (`Overview`).
#include "TasksHarness.h"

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
        m_harness = std::make_unique<companytaskstest::TasksHarness>();
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Overview"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<companytaskstest::TasksHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(companytasks, Setup)
#include "tst_companytasks_qml.moc"
