#include "DirectoryHarness.h"

#include "core/storage/PreferencesStore.h"

namespace directorytest {

using namespace sovra;

namespace {
bool isStaffList(const standin::ReceivedRequest &r)
{
    return r.method == "GET" && r.path.endsWith(QLatin1String("/staff"));
}
} // namespace

DirectoryHarness::DirectoryHarness()
{
    // Port 0 lets the system pick a free port.
    m_server.listenLoopback(0);
    m_app = std::make_unique<authtest::App>(m_server, m_keychain, [](state::Container &c) {
        c.overrideWithValue(preferencesStoreProvider,
                            std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
    });
    m_server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        // A status of 0 leaves the reply as the server scripted it.
        if (!isStaffList(r) || m_status == 0)
            return;
        reply.status = m_status;
        reply.body = m_body;
        reply.headers.clear();
    });
    state::Container::setApp(&m_app->c);
    if (!m_app->restored())
        qWarning("the session was not restored");
}

DirectoryHarness::~DirectoryHarness()
{
    m_server.setReplyHook({});
    // The global container is cleared only if it is still this harness's.
    if (state::Container::app() == &m_app->c)
        state::Container::setApp(nullptr);
}

bool DirectoryHarness::start(const QStringList &mailboxes, bool company)
{
    // The script is reset before startOver, so a previous scene's status cannot answer staff
    // requests made during sign-in.
    answerStaff(0);
    if (!m_app->startOver(mailboxes, company))
        return false;
    m_app->c.flush();
    // Requests are cleared after the flush, so staffRequests counts only what follows start.
    m_server.clearRequests();
    return m_app->s().hasActiveMailbox() == !mailboxes.isEmpty() && m_app->s().company.has_value() == company;
}

void DirectoryHarness::answerStaff(int status, const QString &body)
{
    m_status = status;
    m_body = body.toUtf8();
}

int DirectoryHarness::staffRequests() const
{
    int n = 0;
    for (const standin::ReceivedRequest &r : m_server.requests())
        if (isStaffList(r))
            ++n;
    return n;
}

} // namespace directorytest
