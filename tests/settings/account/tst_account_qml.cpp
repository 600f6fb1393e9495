// Qt Quick tests of the password and deletion pages (qml/tst_*.qml) against the in-process
// stand-in, through the pages' test bed (`Account`).
#include "AccountHarness.h"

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
        m_harness = std::make_unique<accounttest::AccountHarness>();
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Account"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<accounttest::AccountHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(account, Setup)
#include "tst_account_qml.moc"
