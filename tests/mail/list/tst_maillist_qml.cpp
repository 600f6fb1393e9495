// Qt Quick tests of the mail list screen and its rows (qml/tst_*.qml) against the
// in-process stand-in, signed in to the demo owner's mailbox; `Mail` shapes the service's
// answers and counts the requests.
#include "MailListHarness.h"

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
        m_harness = std::make_unique<sovra::test::MailListHarness>();
        sovra::registerBundledFonts();
        if (!m_harness->signIn())
            qWarning("the demo owner could not sign in");
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Mail"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<sovra::test::MailListHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(maillist, Setup)
#include "tst_maillist_qml.moc"
