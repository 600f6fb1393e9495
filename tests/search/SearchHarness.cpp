/*
 * Sets up a signed-in app on a loopback test server for search tests, with in-memory preferences,
 * and makes its container the process-wide app. One reply hook reads the harness's delay and
 * failure fields on each search request, so setDelay and failWith take effect on later searches
 * without reinstalling the hook. reset sets both back to zero, clears the search state and empties
 * the request log. searches counts logged search GETs, optionally filtered by q and page.
 */
#include "SearchHarness.h"

#include "core/storage/PreferencesStore.h"
#include "features/search/SearchController.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>

namespace searchtest {

using namespace sovra;

namespace {
bool isSearch(const standin::ReceivedRequest &r)
{
    return r.method == "GET" && r.path.endsWith(QLatin1String("/search"));
}
} // namespace

SearchHarness::SearchHarness()
{
    // Port 0 lets the system choose a free port.
    m_server.listenLoopback(0);
    m_app = std::make_unique<authtest::App>(m_server, m_keychain, [](state::Container &c) {
        c.overrideWithValue(preferencesStoreProvider,
                            std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
    });
    if (!m_app->restored())
        qWarning("the session did not restore");
    m_app->signIn(authtest::kNurlan);
    state::Container::setApp(&m_app->c);
    hook();
}

SearchHarness::~SearchHarness()
{
    state::Container::setApp(nullptr);
    m_server.setReplyHook({});
}

void SearchHarness::hook()
{
    m_server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        if (!isSearch(r))
            return;
        reply.delayMs = m_delayMs;
        // A status of 0 means no failure. Otherwise the body is a JSON object holding the message,
        // for example {"message": "..."} with status 500.
        if (m_failStatus > 0) {
            reply.status = m_failStatus;
            reply.body = QJsonDocument(QJsonObject{{QStringLiteral("message"), m_failMessage}}).toJson();
        }
    });
}

int SearchHarness::searches(const QString &q, int page) const
{
    int n = 0;
    for (const standin::ReceivedRequest &r : m_server.requests()) {
        if (!isSearch(r))
            continue;
        // An empty q or a page of 0 or less turns that filter off.
        if (!q.isEmpty() && r.queryValue(QStringLiteral("q")) != q)
            continue;
        if (page > 0 && r.queryValue(QStringLiteral("page")) != QString::number(page))
            continue;
        ++n;
    }
    return n;
}

void SearchHarness::clearRequests() { m_server.clearRequests(); }
void SearchHarness::setDelay(int ms) { m_delayMs = ms; }

void SearchHarness::failWith(int status, const QString &message)
{
    m_failStatus = status;
    m_failMessage = message;
}

void SearchHarness::reset()
{
    m_delayMs = 0;
    m_failStatus = 0;
    m_app->c.notifier(searchProvider)->clear();
    m_server.clearRequests();
}

void SearchHarness::setLanguage(const QString &code) { m_app->c.notifier(localeProvider)->set(code); }

void SearchHarness::provideMailRow()
{
    if (!QFile::exists(QStringLiteral(":/Sovra/Mail/MailRow.qml")))
        qmlRegisterType(QUrl(QStringLiteral("qrc:/search-test/MailRowStandIn.qml")), "Sovra.Mail", 1, 0, "MailRow");
}

} // namespace searchtest
