#include "AnalyticsHarness.h"

#include "features/company/analytics/MailBarChart.h"

#include "core/storage/PreferencesStore.h"

namespace analyticstest {

using namespace sovra;

namespace {

bool isAnalytics(const standin::ReceivedRequest &r)
{
    return r.path.endsWith(QLatin1String("/company/analytics"));
}

} // namespace

AnalyticsHarness::AnalyticsHarness()
{
    m_server.listenLoopback(0);
    m_app = std::make_unique<authtest::App>(m_server, m_keychain, [](state::Container &c) {
        c.overrideWithValue(preferencesStoreProvider,
                            std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
    });
    // The hook sees every request but acts only on the analytics route. A delay applies only where
    // the days query equals m_delayDays: after delay(30, 800), only ?days=30 answers wait 800 ms.
    m_server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        if (!isAnalytics(r))
            return;
        if (m_delayMs > 0 && r.query.queryItemValue(QStringLiteral("days")).toInt() == m_delayDays)
            reply.delayMs = m_delayMs;
        if (m_status != 0) {
            reply.status = m_status;
            reply.body = m_body;
            reply.headers.clear();
        }
    });
    state::Container::setApp(&m_app->c);
    if (!m_app->restored())
        qWarning("the session was not restored");
}

AnalyticsHarness::~AnalyticsHarness()
{
    m_server.setReplyHook({});
    // Clears the container's app only if it is still this client's.
    if (state::Container::app() == &m_app->c)
        state::Container::setApp(nullptr);
}

bool AnalyticsHarness::start(const QString &email)
{
    // Drops any scripted answer and delay left by an earlier test.
    answer(0);
    delay(0, 0);
    auto auth = m_app->auth();
    try {
        // Signs out until no session is left, at most 10 rounds, taking the active mailbox first,
        // else the company.
        for (int guard = 0; guard < 10 && m_app->s().stage == AuthStage::loggedIn; ++guard) {
            if (m_app->s().activeEmail)
                authtest::await(auth->logout());
            else
                authtest::await(auth->logoutCompany());
        }
        // An empty email leaves the client signed out and counts as success.
        if (!email.isEmpty()
            && !authtest::await(m_app->company()->loginWithCorvana(email, QStringLiteral("corvana-demo-1"))))
            return false;
    } catch (...) {
        return false;
    }
    m_app->c.flush();
    // So requests() and lastQuery() see only what follows start().
    m_server.clearRequests();
    return email.isEmpty() || m_app->s().company.has_value();
}

void AnalyticsHarness::answer(int status, const QString &body)
{
    m_status = status;
    m_body = body.toUtf8();
}

void AnalyticsHarness::delay(int days, int ms)
{
    m_delayDays = days;
    m_delayMs = ms;
}

int AnalyticsHarness::requests() const
{
    int n = 0;
    for (const standin::ReceivedRequest &r : m_server.requests())
        n += isAnalytics(r) ? 1 : 0;
    return n;
}

QString AnalyticsHarness::lastQuery() const
{
    QString q;
    // The last matching request wins; the result is empty when there is none.
    for (const standin::ReceivedRequest &r : m_server.requests())
        if (isAnalytics(r))
            q = QString::fromUtf8(r.rawQuery);
    return q;
}

QVariant AnalyticsHarness::chartData(const QVariantList &series, const QStringList &labels) const
{
    MailBarChartData d;
    for (const QVariant &s : series) {
        QList<qint64> values;
        for (const QVariant &v : s.toList())
            values << v.toLongLong();
        d.series << values;
    }
    d.labels = labels;
    return QVariant::fromValue(d);
}

} // namespace analyticstest
