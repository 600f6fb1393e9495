// Qt Quick tests of the person sheet (qml/tst_*.qml) against the in-process stand-in;
// `Person` signs in, makes addresses, holds contact adds and reads the clipboard.
#include "PersonHarness.h"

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
        m_harness = std::make_unique<persontest::PersonHarness>();
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Person"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<persontest::PersonHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(person, Setup)
#include "tst_person_qml.moc"
