// Qt Quick tests of the staff directory screen (qml/tst_*.qml) against the in-process
// stand-in, through the directory's test bed (`Directory`).
#include "DirectoryHarness.h"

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
        m_harness = std::make_unique<directorytest::DirectoryHarness>();
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Directory"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<directorytest::DirectoryHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(directory, Setup)
#include "tst_directory_qml.moc"
