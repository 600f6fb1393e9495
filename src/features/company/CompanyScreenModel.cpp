#include "CompanyScreenModel.h"

#include "features/company/dashboard/DashboardData.h"
#include "features/company/invoices/InvoiceFormat.h"
#include "L.h"
#include "core/auth/AuthController.h"
#include "core/auth/CompanySessionController.h"
#include "core/i18n/DateFormat.h"
#include "core/i18n/LocaleProviders.h"

#include <QTimer>

namespace sovra {

bool CompanyDomainRow::operator==(const CompanyDomainRow &o) const
{
    // The domain itself goes on to the mailboxes page, so a change of any of its fields
    // is a changed row, even where the row shows nothing of it.
    return name == o.name && subtitle == o.subtitle && entitled == o.entitled && openable == o.openable
        && source.toJson() == o.source.toJson();
}

QString companyDomainSubtitle(const CompanyDomain &domain, const L &l, std::optional<qint64> mailboxes)
{
    QStringList parts;
    const QString plan = domain.plan().value_or(QString()).trimmed();
    if (!plan.isEmpty())
        parts << plan;
    const qint64 count = mailboxes.value_or(domain.staffCount());
    parts << (domain.emailLimit() ? l.companyBoxesOf(count, *domain.emailLimit()) : l.companyBoxesUnlimited(count));
    if (domain.entitledUntil())
        parts << l.companyExpires(companyDate(domain.entitledUntil(), l));
    return parts.join(QStringLiteral(" · "));
}

QList<CompanyDomainRow> companyDomainRows(const QList<CompanyDomain> &domains, const L &l,
                                          const QHash<QString, qint64> &mailboxes)
{
    QList<CompanyDomainRow> rows;
    for (const CompanyDomain &domain : domains) {
        // Hosting ordered and not active yet has nothing to open.
        if (domain.isPendingOrder())
            continue;
        CompanyDomainRow row;
        row.source = domain;
        row.name = domain.domain();
        const auto counted = mailboxes.constFind(domain.domain().toLower());
        row.subtitle = companyDomainSubtitle(domain, l, counted == mailboxes.constEnd() ? std::nullopt
                                                                                         : std::optional(*counted));
        row.entitled = domain.isEntitled();
        row.openable = domain.corvanaServiceId().has_value();
        rows.append(row);
    }
    return rows;
}

// ---------------------------------------------------------------------------------------

CompanyScreenModel::CompanyScreenModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_domains(new KeyedListModel<CompanyDomainRow>([](const CompanyDomainRow &r) { return r.name.toLower(); }, this))
{
    follow(authControllerProvider, [this] { sync(); });
    follow(lProvider, [this] { sync(); });
    // The dashboard's mailbox figures (the hosting's own count of a domain's mailboxes),
    // when it has loaded them for this identity: the page starts no load of its own, nor
    // does it have a stale dashboard loaded again (its domains are synchronised below).
    observe(dashboardProvider, [this] { sync(); });
    sync();
    // The domains are synchronised once the page is up; the page does not wait for it.
    if (m_container)
        QTimer::singleShot(0, this, [this] { refreshNow(); });
}

void CompanyScreenModel::sync()
{
    if (!m_container)
        return;
    const AuthState &auth = m_container->read(authControllerProvider);
    const std::optional<CompanySession> &company = auth.company;
    const bool hadDomains = hasDomains();
    QHash<QString, qint64> mailboxes;
    if (const state::AsyncValue<DashboardData> dashboard = current(dashboardProvider, state::Reading::heldOnly); dashboard.hasValue())
        for (const DomainInsight &insight : dashboard.value->insights)
            if (const std::optional<qint64> count = insight.mailboxCount())
                mailboxes.insert(insight.domain.domain().toLower(), *count);
    m_domains->setItems(company ? companyDomainRows(company->domains(), *m_container->read(lProvider), mailboxes)
                                : QList<CompanyDomainRow>{});
    const bool hasCompany = company.has_value();
    const bool coManager = company && company->coManager();
    const bool mailboxActive = auth.hasActiveMailbox();
    const QString label = company ? company->label() : QString();
    const QString email = company ? company->email() : QString();
    if (hasCompany == m_hasCompany && coManager == m_coManager && mailboxActive == m_mailboxActive
        && label == m_label && email == m_email && hadDomains == hasDomains())
        return;
    m_hasCompany = hasCompany;
    m_coManager = coManager;
    m_mailboxActive = mailboxActive;
    m_label = label;
    m_email = email;
    emit companyChanged();
}

QCoro::QmlTask CompanyScreenModel::refresh()
{
    return toQmlTask(refreshNow(), this);
}

namespace {
QCoro::Task<void> refreshCompany(std::shared_ptr<CompanySessionController> company)
{
    co_await company->refreshCompany(true);
}
} // namespace

QCoro::Task<ActionResult> CompanyScreenModel::refreshNow()
{
    if (!m_container)
        co_return ActionResult::success();
    ++m_request;
    // The session controller takes the answer in only while the company session it was
    // asked for is the one open; the page follows the session state, so an answer for a
    // session that ended or was replaced meanwhile changes nothing here either.
    co_return co_await settle(refreshCompany(m_container->read(companySessionProvider)),
                              m_container->read(lProvider));
}

void CompanyScreenModel::signInWithMailbox()
{
    if (m_container)
        m_container->notifier(authControllerProvider)->beginAddAccount();
}

} // namespace sovra
