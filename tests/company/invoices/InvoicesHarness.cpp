/*
 * Backs the invoices QML tests and the screenshot tool. It runs a server on a loopback port with
 * one reply hook, which rewrites checkout payment pages and then applies whatever answer()
 * scripted. Each start() builds a new application container on in-memory preferences, with a URL
 * opener that only records into m_opened. start() ends every session, rebuilds the container and
 * signs in by role, then clears the recorded requests and addresses, so requests() and opened()
 * count from that point only. The container is made the global app, and it is unset before it is
 * replaced or destroyed.
 */
#include "InvoicesHarness.h"

#include "DemoState.h"

#include "core/platform/UrlOpener.h"
#include "core/storage/PreferencesStore.h"
#include "core/widgets/states/SnackHost.h"

#include <QJsonDocument>

namespace invoicestest {

using namespace sovra;

namespace {

// Appends each address as text to the harness's list and reports success; the pointer is the
// owning harness's m_opened, which outlives every App it builds.
class RecordingOpener : public UrlOpener {
public:
    explicit RecordingOpener(QStringList *opened) : m_opened(opened) {}
    bool open(const QUrl &url) override
    {
        *m_opened << url.toString();
        return true;
    }

private:
    QStringList *m_opened;
};

} // namespace

InvoicesHarness::InvoicesHarness()
{
    // Port 0 lets the system pick a free port.
    m_server.listenLoopback(0);
    m_server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        // The payment page as the payment service's https page (the stand-in serves its own on
        // its loopback address).
        if (r.path.endsWith(QLatin1String("/epoint/checkout")) && reply.status == 200) {
            QJsonObject body = QJsonDocument::fromJson(reply.body).object();
            QUrl page(body.value(QStringLiteral("redirect_url")).toString());
            page.setScheme(QStringLiteral("https"));
            page.setHost(QStringLiteral("pay.epoint.example"));
            page.setPort(-1);
            body.insert(QStringLiteral("redirect_url"), page.toString());
            reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        }
        // After answer(QString(), 0), as start() calls it, the suffix is empty and every reply
        // stays as the server built it.
        if (m_suffix.isEmpty() || !r.path.endsWith(m_suffix))
            return;
        reply.delayMs = m_delayMs;
        // Status 0 only delays the reply; the server's own status, body and headers are kept.
        if (m_status == 0)
            return;
        reply.status = m_status;
        reply.body = m_body;
        reply.headers.clear();
    });
    fresh();
}

InvoicesHarness::~InvoicesHarness()
{
    // The hook captures this, so it is removed before the members it reads go away.
    m_server.setReplyHook({});
    // Unset the global app only if it still points at this harness's container.
    if (state::Container::app() == &m_app->c)
        state::Container::setApp(nullptr);
}

void InvoicesHarness::fresh()
{
    // The old App is destroyed when m_app is reassigned, so the global pointer is cleared first.
    if (m_app && state::Container::app() == &m_app->c)
        state::Container::setApp(nullptr);
    // The server and the protected store are shared across runs, so stored sessions carry into the
    // new App; start() logs out before calling this.
    m_app = std::make_unique<authtest::App>(m_server, m_keychain, [this](state::Container &c) {
        c.overrideWithValue(preferencesStoreProvider,
                            std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        c.overrideWithValue(urlOpenerProvider, std::shared_ptr<UrlOpener>(std::make_shared<RecordingOpener>(&m_opened)));
    });
    state::Container::setApp(&m_app->c);
    if (!m_app->restored())
        qWarning("the session was not restored");
}

bool InvoicesHarness::start(const QString &who)
{
    answer(QString(), 0);
    auto auth = m_app->auth();
    try {
        // At most 10 logouts: a mailbox session is logged out while an email is active, otherwise
        // the company session.
        for (int guard = 0; guard < 10 && m_app->s().stage == AuthStage::loggedIn; ++guard) {
            if (m_app->s().activeEmail)
                authtest::await(auth->logout());
            else
                authtest::await(auth->logoutCompany());
        }
        fresh();
        if (who == u"manager"
            && !authtest::await(m_app->company()->loginWithCorvana(authtest::kNurlan, QStringLiteral("corvana-demo-1"))))
            return false;
        if (who == u"comanager")
            m_app->signIn(authtest::kRashad);
    } catch (...) {
        return false;
    }
    // Flush before clearing, so requests made while signing in are not counted.
    m_app->c.flush();
    m_server.clearRequests();
    m_opened.clear();
    // Roles other than "none" need a company session and "none" needs none; an unknown role name
    // is treated like "none" at sign-in, so it returns false.
    return m_app->s().company.has_value() == (who != u"none");
}

void InvoicesHarness::answer(const QString &suffix, int status, const QString &body, int delayMs)
{
    m_suffix = suffix;
    m_status = status;
    m_body = body.toUtf8();
    m_delayMs = delayMs;
}

int InvoicesHarness::requests(const QString &suffix) const
{
    int n = 0;
    for (const standin::ReceivedRequest &r : m_server.requests())
        if (r.path.endsWith(suffix))
            ++n;
    return n;
}

void InvoicesHarness::setStatus(int id, const QString &status)
{
    // Every invoice with that id takes the status; an unknown id changes nothing.
    for (standin::Invoice &i : m_server.state().invoices)
        if (i.id == id)
            i.status = status;
}

QStringList InvoicesHarness::opened() const
{
    return m_opened;
}

QString InvoicesHarness::snack() const
{
    return m_app->c.read(snackHostProvider)->text();
}

} // namespace invoicestest
