// Qt Quick tests of the catalogue page and the activation screen (qml/tst_*.qml) against the
// in-process stand-in, through the company pages' test bed (`Mailboxes`).
#include "../mailboxes/MailboxesHarness.h"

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
        m_harness = std::make_unique<mailboxestest::MailboxesHarness>();
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Mailboxes"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<mailboxestest::MailboxesHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(companypackages, Setup)
#include "tst_companypackages_qml.moc"
