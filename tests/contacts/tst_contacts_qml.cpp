// Qt Quick tests of the address book (qml/tst_*.qml): the screen, its rows and the edit
// sheet against the stand-in, signed in as the demo company's owner. `Contacts` scripts
// the stand-in's answers and tells which requests it saw.
#include "QuickSession.h"

#include "features/contacts/ContactsProviders.h"

#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlEngine>
#include <QVariantMap>
#include <QtQuickTest>

using namespace sovra;
using sovra::standin::ReceivedRequest;
using sovra::standin::ScriptedReply;

class ContactsHarness : public QObject {
    Q_OBJECT
public:
    ContactsHarness()
    {
        server.listenLoopback(0);
        app = std::make_unique<authtest::App>(server, keychain);
    }

    /// GET "/contacts" answers with `status` and `body` until `plain()`; the list loads anew.
    Q_INVOKABLE void answerList(int status, const QString &body)
    {
        const QByteArray bytes = body.toUtf8();
        server.setReplyHook([status, bytes](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "GET" && r.path.endsWith(QLatin1String("/contacts"))) {
                reply.status = status;
                reply.body = bytes;
                reply.headers.clear();
            }
        });
        app->c.invalidate(contactsProvider);
    }
    /// The stand-in answers as itself again.
    Q_INVOKABLE void plain() { server.setReplyHook({}); }
    /// No scripted answers, no requests seen, the list loaded anew.
    Q_INVOKABLE void reset()
    {
        plain();
        app->c.invalidate(contactsProvider);
        server.clearRequests();
    }
    /// Requests whose method is `method` and whose path contains `part`.
    Q_INVOKABLE int count(const QString &method, const QString &part) const
    {
        int n = 0;
        for (const ReceivedRequest &r : server.requests())
            n += r.method == method.toLatin1() && r.path.contains(part) ? 1 : 0;
        return n;
    }
    /// The JSON body of the last request with `method` whose path contains `part`, as a map
    /// (the avatars of new rows are asked for by POST too).
    Q_INVOKABLE QVariantMap lastBody(const QString &method, const QString &part) const
    {
        QVariantMap out;
        for (const ReceivedRequest &r : server.requests())
            if (r.method == method.toLatin1() && r.path.contains(part))
                out = r.json().toVariantMap();
        return out;
    }

    standin::StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    std::unique_ptr<authtest::App> app;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { m_harness = sovratest::signedInHarness<ContactsHarness>(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        sovratest::exposeHarness(engine, QStringLiteral("Contacts"), m_harness.get());
    }
    void cleanupTestCase() { sovratest::endHarness(m_harness); }

private:
    std::unique_ptr<ContactsHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(contacts, Setup)
#include "tst_contacts_qml.moc"
