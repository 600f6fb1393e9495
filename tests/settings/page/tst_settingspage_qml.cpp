// Qt Quick tests of the settings page and the profile tab (qml/tst_*.qml) against the
// in-process stand-in, through the page's test bed (`Settings`).
#include "SettingsHarness.h"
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
        m_harness = std::make_unique<settingstest::SettingsHarness>();
        sovratest::TabWalk::registerType();
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Settings"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<settingstest::SettingsHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(settingspage, Setup)
#include "tst_settingspage_qml.moc"
