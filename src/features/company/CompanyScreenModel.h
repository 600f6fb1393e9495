// The company page's view model (QML `CompanyScreenModel`): who is signed in for the
// company, the company's active domains as rows, and which of the buy row, the catalogue
// row and the mailbox sign-in hint show. Everything comes from the company session in the
// session state; the page asks the mail service to synchronise the domains when it opens
// and when it is pulled down, and shows the refreshed session when it arrives.
#pragma once

#include "core/api/models/AccountRecords.h"
#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class L;

/// One domain of the company page.
class CompanyDomainRow {
    Q_GADGET
    QML_VALUE_TYPE(companyDomainRow)
    /// The domain as the session holds it, passed on unchanged to its mailboxes page.
    Q_PROPERTY(sovra::CompanyDomain domain MEMBER source CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    /// The plan, the mailbox count against the limit and the expiry, joined by " · ".
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    /// The hosting is paid for: the icon is in the accent colour, else in the danger colour.
    Q_PROPERTY(bool entitled MEMBER entitled CONSTANT)
    /// The domain has a hosting service, so its mailboxes can be opened.
    Q_PROPERTY(bool openable MEMBER openable CONSTANT)
public:
    CompanyDomain source;
    QString name;
    QString subtitle;
    bool entitled = true;
    bool openable = false;

    bool operator==(const CompanyDomainRow &other) const;
};

/// The subtitle of a domain's row: the trimmed plan when not blank; the mailboxes with
/// "unlimited" or against the mailbox limit; the expiry (`companyDate`). The mailboxes are
/// counted as the dashboard counts them: its hosting figure when it has one (`mailboxes`),
/// else the domain's staff count.
QString companyDomainSubtitle(const CompanyDomain &domain, const L &l, std::optional<qint64> mailboxes = std::nullopt);
/// The rows of the session's domains that are not pending orders, in the session's order;
/// `mailboxes`: the dashboard's count by domain name, where it has one.
QList<CompanyDomainRow> companyDomainRows(const QList<CompanyDomain> &domains, const L &l,
                                          const QHash<QString, qint64> &mailboxes = {});

class CompanyScreenModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// A company session exists; without one the page shows only that there is no hosting.
    Q_PROPERTY(bool hasCompany READ hasCompany NOTIFY companyChanged)
    Q_PROPERTY(QString label READ label NOTIFY companyChanged)
    Q_PROPERTY(QString email READ email NOTIFY companyChanged)
    /// A co-manager may neither buy a package nor see the catalogue.
    Q_PROPERTY(bool canBuy READ canBuy NOTIFY companyChanged)
    /// CompanyDomainRow rows keyed by the domain in lower case.
    Q_PROPERTY(sovra::KeyedListModelBase *domains READ domains CONSTANT)
    Q_PROPERTY(bool hasDomains READ hasDomains NOTIFY companyChanged)
    /// No mailbox is active: the page suggests signing in with one.
    Q_PROPERTY(bool signInHint READ signInHint NOTIFY companyChanged)
public:
    explicit CompanyScreenModel(QObject *parent = nullptr) : CompanyScreenModel(state::Container::app(), parent) {}
    explicit CompanyScreenModel(state::Container &container, QObject *parent = nullptr)
        : CompanyScreenModel(&container, parent)
    {
    }

    bool hasCompany() const { return m_hasCompany; }
    QString label() const { return m_label; }
    QString email() const { return m_email; }
    bool canBuy() const { return m_hasCompany && !m_coManager; }
    KeyedListModelBase *domains() const { return m_domains; }
    const QList<CompanyDomainRow> &rows() const { return m_domains->items(); }
    bool hasDomains() const { return m_domains->count() > 0; }
    bool signInHint() const { return m_hasCompany && !m_mailboxActive; }

    /// Synchronises the company's domains with the hosting; resolves when the answer was
    /// taken in (or refused: the stored session stays). The page is pulled down.
    Q_INVOKABLE QCoro::QmlTask refresh();
    QCoro::Task<ActionResult> refreshNow();
    /// Back to the sign-in screen, to add a mailbox.
    Q_INVOKABLE void signInWithMailbox();

    /// How many refreshes were started (the one at opening included).
    int refreshes() const { return m_request; }

signals:
    void companyChanged();

private:
    CompanyScreenModel(state::Container *container, QObject *parent);
    void sync();

    QPointer<state::Container> m_container;
    KeyedListModel<CompanyDomainRow> *m_domains;
    bool m_hasCompany = false;
    bool m_coManager = false;
    bool m_mailboxActive = false;
    QString m_label;
    QString m_email;
    int m_request = 0;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::CompanyDomainRow)
