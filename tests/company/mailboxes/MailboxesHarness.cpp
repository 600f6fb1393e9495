#include "MailboxesHarness.h"

#include "DemoState.h"

#include "core/storage/PreferencesStore.h"

namespace mailboxestest {

using namespace sovra;

MailboxesHarness::MailboxesHarness()
{
    m_server.listenLoopback(0);
    m_app = std::make_unique<authtest::App>(m_server, m_keychain, [this](state::Container &c) {
        c.overrideWithValue(preferencesStoreProvider,
                            std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        c.overrideWithValue<std::shared_ptr<UrlOpener>>(urlOpenerProvider, m_opener);
    });
    m_server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        if (m_status == 0 || m_suffix.isEmpty() || !r.path.endsWith(m_suffix))
            return;
        reply.status = m_status;
        reply.body = m_body;
        reply.headers.clear();
    });
    // The destructor clears this global only while it still points at this container.
    state::Container::setApp(&m_app->c);
    if (!m_app->restored())
        qWarning("the session was not restored");
}

MailboxesHarness::~MailboxesHarness()
{
    // The hook captures `this`, so it has to go before the harness does.
    m_server.setReplyHook({});
    if (state::Container::app() == &m_app->c)
        state::Container::setApp(nullptr);
}

bool MailboxesHarness::start()
{
    // Cleared first, so the sign-in's own requests are never scripted.
    answer(QString(), 0);
    if (!m_app->startOver({}, true))
        return false;
    m_app->c.flush();
    m_server.clearRequests();
    m_opener->opened.clear();
    return m_app->s().company.has_value();
}

QVariant MailboxesHarness::domain(const QString &name) const
{
    const std::optional<CompanySession> &company = m_app->c.read(authControllerProvider).company;
    if (company)
        for (const CompanyDomain &d : company->domains())
            if (d.domain() == name)
                return QVariant::fromValue(d);
    return {};
}

void MailboxesHarness::setLimit(const QString &domain, int limit)
{
    if (standin::Domain *d = m_server.state().domain(domain))
        d->emailLimit = limit;
}

void MailboxesHarness::answer(const QString &suffix, int status, const QString &body)
{
    m_suffix = suffix;
    m_status = status;
    m_body = body.toUtf8();
}

int MailboxesHarness::requests(const QString &suffix) const
{
    int n = 0;
    for (const standin::ReceivedRequest &r : m_server.requests())
        if (r.path.endsWith(suffix))
            ++n;
    return n;
}

} // namespace mailboxestest
