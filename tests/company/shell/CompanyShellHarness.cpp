#include "CompanyShellHarness.h"

#include "core/api/models/CompanyRecords.h"
#include "core/storage/PreferencesStore.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace companyshelltest {

using namespace sovra;

namespace {
bool isCompany(const standin::ReceivedRequest &r)
{
    return r.method == "GET" && r.path.endsWith(QLatin1String("/company"));
}
} // namespace

QString domainJson(const QString &domain, const QString &extra)
{
    // With `extra` set to `"plan":"x"`, domain "a.az" gives
    // {"domain":"a.az","is_entitled":true,"staff_count":2,"plan":"x"}; an empty `extra` adds no
    // comma.
    return QStringLiteral(R"({"domain":"%1","is_entitled":true,"staff_count":2%2})")
        .arg(domain, extra.isEmpty() ? QString() : QStringLiteral(",") + extra);
}

CompanyShellHarness::CompanyShellHarness()
{
    // Port 0 lets the system pick a free port.
    m_server.listenLoopback(0);
    m_app = std::make_unique<authtest::App>(m_server, m_keychain, [](state::Container &c) {
        c.overrideWithValue(preferencesStoreProvider,
                            std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
    });
    m_server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        if (!isCompany(r) || m_domains.isEmpty())
            return;
        reply.status = 200;
        reply.body = "{\"data\":{\"domains\":" + m_domains + "}}";
        reply.headers.clear();
        reply.delayMs = m_delayMs;
    });
    state::Container::setApp(&m_app->c);
    if (!m_app->restored())
        qWarning("the session was not restored");
}

CompanyShellHarness::~CompanyShellHarness()
{
    m_server.setReplyHook({});
    // Clears the global only when it still points at this container, so a container set by a later
    // harness is kept.
    if (state::Container::app() == &m_app->c)
        state::Container::setApp(nullptr);
}

bool CompanyShellHarness::start(const QStringList &mailboxes, bool company)
{
    answerDomains({});
    setLanguage(QStringLiteral("en"));
    // A test that asked to add a mailbox left the sign-in screen showing.
    m_app->auth()->cancelAddAccount();
    if (!m_app->startOver(mailboxes, company))
        return false;
    // Flushing first means requests made while signing in are cleared rather than counted.
    m_app->c.flush();
    m_server.clearRequests();
    // Succeeds only when a mailbox is active exactly when mailboxes were asked for.
    return m_app->s().hasActiveMailbox() == !mailboxes.isEmpty();
}

void CompanyShellHarness::answerDomains(const QString &domainsJson, int delayMs)
{
    m_domains = domainsJson.toUtf8();
    m_delayMs = delayMs;
}

QVariant CompanyShellHarness::lastRequest(const QString &method, const QString &suffix) const
{
    const QList<standin::ReceivedRequest> all = m_server.requests();
    // Walking backwards makes the first match the most recent request.
    for (auto r = all.crbegin(); r != all.crend(); ++r)
        if (r->method == method.toLatin1() && r->path.endsWith(suffix))
            return r->json().toVariantMap();
    return {};
}

int CompanyShellHarness::syncRequests() const
{
    int n = 0;
    for (const standin::ReceivedRequest &r : m_server.requests())
        if (isCompany(r) && r.queryValue(QStringLiteral("sync")) == QLatin1String("1"))
            ++n;
    return n;
}

void CompanyShellHarness::setLanguage(const QString &code)
{
    m_app->c.notifier(localeProvider)->set(code);
}

void CompanyShellHarness::signOutCompany()
{
    authtest::await(m_app->auth()->logoutCompany());
}

QVariant CompanyShellHarness::invoice(const QString &json) const
{
    return QVariant::fromValue(CorvanaInvoice::parse(QJsonDocument::fromJson(json.toUtf8()).object()));
}

} // namespace companyshelltest
