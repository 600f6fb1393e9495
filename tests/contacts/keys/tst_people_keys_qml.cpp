// The contacts, the person sheet and the directory by keyboard alone (keys/tst_*.qml), against
// the stand-in, signed in as the demo company's owner. `People` makes the person sheet's
// records and counts the requests the stand-in saw.
#include "QuickSession.h"

#include "core/api/models/MailRecords.h"

#include "TabWalk.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

using namespace sovra;

class PeopleHarness : public QObject {
    Q_OBJECT
public:
    PeopleHarness()
    {
        server.listenLoopback(0);
        app = std::make_unique<authtest::App>(server, keychain);
    }

    /// A person as the person sheet takes them.
    Q_INVOKABLE sovra::MailAddress address(const QString &email, const QString &name = {}) const
    {
        return MailAddress({.name = name.isEmpty() ? std::nullopt : std::optional(name), .email = email});
    }
    /// No requests seen.
    Q_INVOKABLE void reset() { server.clearRequests(); }

    standin::StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    std::unique_ptr<authtest::App> app;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        sovratest::TabWalk::registerType();
        m_harness = sovratest::signedInHarness<PeopleHarness>();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        sovratest::exposeHarness(engine, QStringLiteral("People"), m_harness.get());
    }
    void cleanupTestCase() { sovratest::endHarness(m_harness); }

private:
    std::unique_ptr<PeopleHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(peoplekeys, Setup)
#include "tst_people_keys_qml.moc"
