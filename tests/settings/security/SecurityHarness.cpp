#include "SecurityHarness.h"

#include "Totp.h"

#include "DemoState.h"

#include "core/storage/PreferencesStore.h"

#include <algorithm>
#include <ctime>

namespace securitytest {

using namespace sovra;

SecurityHarness::SecurityHarness()
{
    m_server.listenLoopback(0);
    m_app = std::make_unique<authtest::App>(m_server, m_keychain, [](state::Container &c) {
        c.overrideWithValue(preferencesStoreProvider,
                            std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
    });
    // With no suffix scripted, every request gets the service's own answer; the delay applies even
    // when the status is 0.
    m_server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        if (m_suffix.isEmpty() || !r.path.endsWith(m_suffix))
            return;
        reply.delayMs = m_delay;
        if (m_status == 0)
            return;
        // A scripted status replaces the body and drops the service's headers.
        reply.status = m_status;
        reply.body = m_body;
        reply.headers.clear();
    });
    state::Container::setApp(&m_app->c);
    if (!m_app->restored())
        qWarning("the session was not restored");
}

SecurityHarness::~SecurityHarness()
{
    // The hook captures `this`, so it is removed first; the container's app is unset only if it
    // still points here.
    m_server.setReplyHook({});
    if (state::Container::app() == &m_app->c)
        state::Container::setApp(nullptr);
}

bool SecurityHarness::start(const QString &email)
{
    answer(QString(), 0);
    auto auth = m_app->auth();
    try {
        for (int guard = 0; guard < 10 && m_app->s().stage == AuthStage::loggedIn; ++guard)
            authtest::await(auth->logout());
        if (standin::Mailbox *box = m_server.state().mailbox(email)) {
            box->twoFactorEnabled = false;
            box->twoFactorPending = false;
            box->totpSecret.clear();
            box->pendingSecret.clear();
            box->recoveryCodes.clear();
        }
        m_app->signIn(email);
        // Sessions a test closed come back: at least three of earlier devices.
        static const char *const kDevices[] = {"iPhone 14", "iPad", "Windows · K7Q2M9"};
        // Sessions besides this one. Example: with two others already open, only kDevices[2] is
        // added, making three.
        const int others = int(m_server.state().sessionsOf(email).size()) - 1;
        for (int i = std::max(others, 0); i < 3; ++i) {
            standin::Session &session = m_server.state().openSession(standin::Session::Kind::Mailbox, email,
                                                                     QString::fromUtf8(kDevices[i]));
            session.lastUsedAt = QDateTime::currentDateTimeUtc().addSecs(-3600 * (i + 1));
            session.createdAt = session.lastUsedAt.addDays(-30);
        }
    } catch (...) {
        // An exception from a logout or a sign-in makes `start` report false.
        return false;
    }
    m_app->c.flush();
    // Cleared after the flush, so `requests` counts only what the test does next.
    m_server.clearRequests();
    return m_app->s().activeEmailOrEmpty() == email;
}

QString SecurityHarness::codeOf(const QString &key) const
{
    return totpAt(key, std::time(nullptr));
}

void SecurityHarness::answer(const QString &suffix, int status, const QString &body, int delayMs)
{
    m_suffix = suffix;
    m_status = status;
    m_delay = delayMs;
    m_body = body.toUtf8();
}

int SecurityHarness::requests(const QString &method, const QString &suffix) const
{
    int n = 0;
    for (const standin::ReceivedRequest &r : m_server.requests())
        if (QString::fromLatin1(r.method) == method && r.path.endsWith(suffix))
            ++n;
    return n;
}

void SecurityHarness::switchTo(const QString &email)
{
    m_app->signIn(email);
}

} // namespace securitytest
