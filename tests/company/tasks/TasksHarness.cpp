#include "TasksHarness.h"

#include "DemoState.h"

#include "core/storage/PreferencesStore.h"

namespace companytaskstest {

using namespace sovra;

TasksHarness::TasksHarness(std::optional<TasksClock> clock)
{
    m_server.listenLoopback(0);
    m_app = std::make_unique<authtest::App>(m_server, m_keychain, [clock](state::Container &c) {
        c.overrideWithValue(preferencesStoreProvider,
                            std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        if (clock)
            c.overrideWithValue(tasksClockProvider, *clock);
    });
    // Scripts are scanned newest first, so a later answer overrides an earlier one for the same
    // request; the first match ends the search, and a request no script matches keeps the
    // service's reply.
    m_server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        for (qsizetype i = m_scripts.size() - 1; i >= 0; --i) {
            Script &s = m_scripts[i];
            if (!matches(r, s.method, s.suffix, s.query))
                continue;
            // Status 0 leaves the service's status, body and headers as they are and only applies
            // the delay; otherwise the headers are cleared so that only the scripted body is sent.
            if (s.status != 0) {
                reply.status = s.status;
                reply.body = s.body;
                reply.headers.clear();
            }
            reply.delayMs = s.delayMs;
            // Each match counts down left: times 2 gives 1 after the first match and 0 after the
            // second, which removes the script, while times 0 is never removed.
            if (s.left > 0 && --s.left == 0)
                m_scripts.removeAt(i);
            return;
        }
    });
    state::Container::setApp(&m_app->c);
    if (!m_app->restored())
        qWarning("the session was not restored");
}

TasksHarness::~TasksHarness()
{
    // The hook captures this, so it is dropped before the scripts go away.
    m_server.setReplyHook({});
    // Another harness may have installed its own container since; only our own is unset.
    if (state::Container::app() == &m_app->c)
        state::Container::setApp(nullptr);
}

bool TasksHarness::start()
{
    clearAnswers();
    auto auth = m_app->auth();
    try {
        // Ends a personal session first when one is active, otherwise the company session, for at
        // most ten rounds.
        for (int guard = 0; guard < 10 && m_app->s().stage == AuthStage::loggedIn; ++guard) {
            if (m_app->s().activeEmail)
                authtest::await(auth->logout());
            else
                authtest::await(auth->logoutCompany());
        }
        if (!authtest::await(m_app->company()->loginWithCorvana(authtest::kNurlan, QStringLiteral("corvana-demo-1"))))
            return false;
    } catch (...) {
        return false;
    }
    // Pending work is flushed before the recorded requests are cleared, so later counts start from
    // zero after sign-in.
    m_app->c.flush();
    m_server.clearRequests();
    return m_app->s().company.has_value();
}

bool TasksHarness::matches(const standin::ReceivedRequest &r, const QByteArray &method, const QString &suffix,
                           const QString &query)
{
    // The query is matched as a substring of the raw query text, e.g. "status=open".
    return r.method == method && r.path.endsWith(suffix)
        && (query.isEmpty() || QString::fromUtf8(r.rawQuery).contains(query));
}

void TasksHarness::answer(const QString &method, const QString &suffix, int status, const QString &body, int delayMs,
                          int times, const QString &query)
{
    m_scripts << Script{method.toLatin1(), suffix, query, status, body.toUtf8(), delayMs, times};
}

void TasksHarness::clearAnswers()
{
    m_scripts.clear();
}

int TasksHarness::requests(const QString &method, const QString &suffix, const QString &query) const
{
    int n = 0;
    for (const standin::ReceivedRequest &r : m_server.requests())
        if (matches(r, method.toLatin1(), suffix, query))
            ++n;
    return n;
}

QString TasksHarness::lastBody(const QString &method, const QString &suffix) const
{
    QString body;
    // Later matches overwrite the body, so the last one wins; the result is empty when there is
    // none.
    for (const standin::ReceivedRequest &r : m_server.requests())
        if (matches(r, method.toLatin1(), suffix, {}))
            body = QString::fromUtf8(r.body);
    return body;
}

int TasksHarness::taskId(const QString &title) const
{
    for (const standin::Todo &t : m_server.state().todos)
        if (t.title == title)
            return t.id;
    return 0;
}

QString TasksHarness::serviceStatus(int id) const
{
    for (const standin::Todo &t : m_server.state().todos)
        if (t.id == id)
            return t.status;
    return {};
}

} // namespace companytaskstest
