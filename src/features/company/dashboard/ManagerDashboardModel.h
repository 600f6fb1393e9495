// The manager dashboard's view model (QML `ManagerDashboardModel`): what the dashboard shows
// of `dashboardProvider` and of the company session, worked out once here from the data's
// getters, so that the view only binds and chooses colours by tone.
//
// The view keeps nothing of its own: the figures live in the holder, which outlives the
// view, so a dashboard page opened again shows the last data at once. The header follows
// the company session at every change; the figures change only with the holder.
#pragma once

#include "DashboardData.h"

#include "core/errors/ErrorKind.h"
#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class L;

namespace DashTones {
Q_NAMESPACE
QML_NAMED_ELEMENT(DashTone)

/// How a figure is coloured; the view maps each tone to a colour of the palette
/// (`DashTone.Warning` in QML).
enum class Tone { Normal, Muted, Accent, Warning, Danger };
Q_ENUM_NS(Tone)

} // namespace DashTones

using DashTone = DashTones::Tone;

/// One row of the domains that need attention.
class AttentionRow {
    Q_GADGET
    QML_VALUE_TYPE(attentionRow)
    Q_PROPERTY(QString domain MEMBER domain CONSTANT)
    /// The domain, " · " and the reason, as the row shows it.
    Q_PROPERTY(QString text MEMBER text CONSTANT)
public:
    enum class Reason { Suspended, Expired, LimitReached, DiskAlmostFull, DaysLeft };

    QString domain;
    Reason reason = Reason::DaysLeft;
    qint64 days = 0;
    QString text;

    bool operator==(const AttentionRow &) const = default;
};

/// One domain card: the domain's title line and its disk and mailbox bars.
class DomainCardRow {
    Q_GADGET
    QML_VALUE_TYPE(domainCardRow)
    /// The domain as the session holds it, passed unchanged to the mailboxes page.
    Q_PROPERTY(sovra::CompanyDomain domain MEMBER domain CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString plan MEMBER plan CONSTANT)
    /// "Expired" or "<n> days left"; "" without an end date.
    Q_PROPERTY(QString days MEMBER days CONSTANT)
    Q_PROPERTY(sovra::DashTones::Tone daysTone MEMBER daysTone CONSTANT)
    Q_PROPERTY(QString diskValue MEMBER diskValue CONSTANT)
    Q_PROPERTY(double diskRatio MEMBER diskRatio CONSTANT)
    Q_PROPERTY(sovra::DashTones::Tone diskTone MEMBER diskTone CONSTANT)
    Q_PROPERTY(QString mailValue MEMBER mailValue CONSTANT)
    Q_PROPERTY(double mailRatio MEMBER mailRatio CONSTANT)
    Q_PROPERTY(sovra::DashTones::Tone mailTone MEMBER mailTone CONSTANT)
    /// The mailbox limit is reached: the value text takes the danger colour too.
    Q_PROPERTY(bool mailFull MEMBER mailFull CONSTANT)
    /// Only a domain with a hosting service opens its mailboxes.
    Q_PROPERTY(bool tappable MEMBER tappable CONSTANT)
public:
    CompanyDomain domain;
    QString name;
    QString plan;
    QString days;
    DashTone daysTone = DashTone::Muted;
    QString diskValue;
    double diskRatio = 0;
    DashTone diskTone = DashTone::Accent;
    QString mailValue;
    double mailRatio = 0;
    DashTone mailTone = DashTone::Accent;
    bool mailFull = false;
    bool tappable = false;

    bool operator==(const DomainCardRow &other) const;
};

/// A number of megabytes as the domain cards show it: "512 MB", "2 GB", "1.5 GB".
QString dashMegabytes(qint64 mb);
/// Why a domain that needs attention is listed, and the row's text in `l`'s language.
AttentionRow attentionRowOf(const DomainInsight &insight, const L &l, QDate today);
/// The card of one domain in `l`'s language.
DomainCardRow domainCardOf(const DomainInsight &insight, const L &l, QDate today);

class ManagerDashboardModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(View view READ view NOTIFY loadChanged)
    /// The failure of the first load ("" unless the view is Error).
    Q_PROPERTY(QString error READ error NOTIFY loadChanged)
    Q_PROPERTY(sovra::ErrorKind::Kind errorKind READ errorKind NOTIFY loadChanged)
    /// A reload runs while data is shown: the thin bar at the top.
    Q_PROPERTY(bool reloading READ reloading NOTIFY loadChanged)

    // The header, from the company session.
    Q_PROPERTY(bool hasCompany READ hasCompany NOTIFY companyChanged)
    Q_PROPERTY(bool coManager READ coManager NOTIFY companyChanged)
    Q_PROPERTY(QString label READ label NOTIFY companyChanged)
    Q_PROPERTY(QString email READ email NOTIFY companyChanged)
    /// "Manager · " and the address.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY companyChanged)

    // The figures of the data shown.
    /// "12.50 ₼"; "" when there is no positive balance to show.
    Q_PROPERTY(QString balance READ balance NOTIFY figuresChanged)
    Q_PROPERTY(int unpaidCount READ unpaidCount NOTIFY figuresChanged)
    Q_PROPERTY(QString unpaidTitle READ unpaidTitle NOTIFY figuresChanged)
    /// One unpaid invoice: its summary or domain, " · " and its amount; several: "Total: "
    /// and their total.
    Q_PROPERTY(QString unpaidLine READ unpaidLine NOTIFY figuresChanged)
    /// The first unpaid invoice (the Pay button's), or undefined.
    Q_PROPERTY(QVariant firstUnpaid READ firstUnpaid NOTIFY figuresChanged)
    Q_PROPERTY(QString domainsValue READ domainsValue NOTIFY figuresChanged)
    Q_PROPERTY(QString mailboxesValue READ mailboxesValue NOTIFY figuresChanged)
    Q_PROPERTY(QString staffValue READ staffValue NOTIFY figuresChanged)
    Q_PROPERTY(QString openTasksValue READ openTasksValue NOTIFY figuresChanged)
    /// The Tasks quick action's value: the open tasks, "" for none.
    Q_PROPERTY(QString tasksActionValue READ tasksActionValue NOTIFY figuresChanged)
    /// The Invoices quick action's value: the unpaid invoices, "" for none.
    Q_PROPERTY(QString invoicesActionValue READ invoicesActionValue NOTIFY figuresChanged)
    Q_PROPERTY(bool hasInsights READ hasInsights NOTIFY figuresChanged)
    /// The first insight's domain, which the team rows and New mailbox act on.
    Q_PROPERTY(QVariant firstDomain READ firstDomain NOTIFY figuresChanged)
    /// "Updated: " and the load's time.
    Q_PROPERTY(QString updated READ updated NOTIFY figuresChanged)
    /// The first three domains that need attention (AttentionRow, keyed by domain).
    Q_PROPERTY(sovra::KeyedListModelBase *attention READ attention CONSTANT)
    /// One card per insight (DomainCardRow, keyed by domain).
    Q_PROPERTY(sovra::KeyedListModelBase *domains READ domains CONSTANT)
    /// The first four invoices (CorvanaInvoice, keyed by id); none for a co-manager.
    Q_PROPERTY(sovra::KeyedListModelBase *invoices READ invoices CONSTANT)

public:
    /// Loading: nothing loaded yet; Error: the first load failed; Data: the content.
    enum View { Loading, Error, Data };
    Q_ENUM(View)

    explicit ManagerDashboardModel(QObject *parent = nullptr)
        : ManagerDashboardModel(state::Container::app(), parent) {}
    explicit ManagerDashboardModel(state::Container &container, QObject *parent = nullptr)
        : ManagerDashboardModel(&container, parent) {}

    View view() const { return m_view; }
    QString error() const { return m_error; }
    ErrorKind::Kind errorKind() const { return m_errorKind; }
    bool reloading() const { return m_reloading; }

    bool hasCompany() const { return m_hasCompany; }
    bool coManager() const { return m_coManager; }
    QString label() const { return m_label; }
    QString email() const { return m_email; }
    QString subtitle() const { return m_subtitle; }

    QString balance() const { return m_f.balance; }
    int unpaidCount() const { return m_f.unpaidCount; }
    QString unpaidTitle() const { return m_f.unpaidTitle; }
    QString unpaidLine() const { return m_f.unpaidLine; }
    QVariant firstUnpaid() const { return m_f.firstUnpaid; }
    QString domainsValue() const { return m_f.domainsValue; }
    QString mailboxesValue() const { return m_f.mailboxesValue; }
    QString staffValue() const { return m_f.staffValue; }
    QString openTasksValue() const { return m_f.openTasksValue; }
    QString tasksActionValue() const { return m_f.tasksActionValue; }
    QString invoicesActionValue() const { return m_f.invoicesActionValue; }
    bool hasInsights() const { return m_f.hasInsights; }
    QVariant firstDomain() const { return m_f.firstDomain; }
    QString updated() const { return m_f.updated; }

    KeyedListModelBase *attention() const { return m_attention; }
    KeyedListModelBase *domains() const { return m_domains; }
    KeyedListModelBase *invoices() const { return m_invoices; }
    const QList<AttentionRow> &attentionRows() const { return m_attention->items(); }
    const QList<DomainCardRow> &domainCards() const { return m_domains->items(); }
    const QList<CorvanaInvoice> &invoiceRows() const { return m_invoices->items(); }

    /// Loads again and resolves once the new data (or its failure) has arrived; the data
    /// shown stays meanwhile (pull-to-refresh and the error view's retry).
    Q_INVOKABLE QCoro::QmlTask refresh();
    QCoro::Task<ActionResult> refreshNow();

    /// The day the figures are judged against (days left); today unless a test sets it.
    void setToday(QDate today);

signals:
    void loadChanged();
    void companyChanged();
    void figuresChanged();

private:
    ManagerDashboardModel(state::Container *container, QObject *parent);
    void onSession();
    void sync();

    struct Figures {
        QString balance;
        int unpaidCount = 0;
        QString unpaidTitle;
        QString unpaidLine;
        QVariant firstUnpaid;
        QString domainsValue;
        QString mailboxesValue;
        QString staffValue;
        QString openTasksValue;
        QString tasksActionValue;
        QString invoicesActionValue;
        bool hasInsights = false;
        QVariant firstDomain;
        QString updated;
        bool operator==(const Figures &) const = default;
    };
    Figures figuresOf(const DashboardData &data, const L &l) const;

    QPointer<state::Container> m_container;
    KeyedListModel<AttentionRow> *m_attention;
    KeyedListModel<DomainCardRow> *m_domains;
    KeyedListModel<CorvanaInvoice> *m_invoices;
    View m_view = Loading;
    QString m_error;
    ErrorKind::Kind m_errorKind = ErrorKind::Unknown;
    bool m_reloading = false;
    bool m_hasCompany = false;
    bool m_coManager = false;
    QString m_label;
    QString m_email;
    QString m_subtitle;
    Figures m_f;
    QDate m_today;
    qint64 m_sessionKey = 0;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::AttentionRow)
Q_DECLARE_METATYPE(sovra::DomainCardRow)
