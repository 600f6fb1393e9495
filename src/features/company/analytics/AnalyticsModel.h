// The view model of the company's mail analytics (QML `AnalyticsModel`): the report of one
// domain over 7, 14 or 30 days, with everything the screen shows of it worked out here: the
// controls' texts, the five tiles, the two charts' bars and labels with their tooltips, the
// busiest hour and one row per person.
//
// The domain is the one the opener gave, else the company's first. While there is none it
// is looked for again at every change of the company session; a company without domains
// has a state of its own. Loads are stamped with the session key, the company session's
// generation and a number: only the newest load lands, so an answer for a domain, period or
// identity that is no longer current changes nothing.
#pragma once

#include "core/auth/SessionProviders.h"
#include "MailBarChart.h"

#include "core/api/models/CompanyRecords.h"
#include "core/errors/ApiError.h"
#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

class L;

/// One number tile.
class KpiFigure {
    Q_GADGET
    QML_VALUE_TYPE(kpiFigure)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)
    /// A single space when the tile has no note, so that it keeps its height.
    Q_PROPERTY(QString note MEMBER note CONSTANT)
    /// The value is drawn in the accent colour.
    Q_PROPERTY(bool accent MEMBER accent CONSTANT)
public:
    QString label;
    QString value;
    QString note;
    bool accent = false;
    bool operator==(const KpiFigure &) const = default;
};

/// One person's row.
class AnalyticsMemberRow {
    Q_GADGET
    QML_VALUE_TYPE(analyticsMemberRow)
    Q_PROPERTY(QString email MEMBER email CONSTANT)
    /// The trimmed name, else the address before its first "@".
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    /// The address and position, or why the mailbox was not counted.
    Q_PROPERTY(QString line MEMBER line CONSTANT)
    /// The mailbox was counted (status "ok"); else the line is muted and no number shows.
    Q_PROPERTY(bool counted MEMBER counted CONSTANT)
    Q_PROPERTY(qint64 todayReceived MEMBER todayReceived CONSTANT)
    Q_PROPERTY(qint64 todaySent MEMBER todaySent CONSTANT)
    Q_PROPERTY(qint64 periodReceived MEMBER periodReceived CONSTANT)
    Q_PROPERTY(qint64 periodSent MEMBER periodSent CONSTANT)
    /// The unread count, or "—".
    Q_PROPERTY(QString unread MEMBER unread CONSTANT)
    /// The last activity's day and time, or "—".
    Q_PROPERTY(QString lastActivity MEMBER lastActivity CONSTANT)
    /// The report's period under the narrow row's counts.
    Q_PROPERTY(QString periodNote MEMBER periodNote CONSTANT)
public:
    QString email;
    QString label;
    QString line;
    bool counted = false;
    qint64 todayReceived = 0;
    qint64 todaySent = 0;
    qint64 periodReceived = 0;
    qint64 periodSent = 0;
    QString unread;
    QString lastActivity;
    QString periodNote;
    bool operator==(const AnalyticsMemberRow &) const = default;
};

/// The five tiles of a report in `l`'s language.
QList<KpiFigure> kpiFigures(const CompanyAnalytics &report, const L &l);
/// A person's row in `l`'s language.
AnalyticsMemberRow memberRowOf(const MemberStats &member, qint64 days, const L &l);
/// The day chart's bars (received, then sent) and "MMMd" labels.
MailBarChartData dayChartOf(const CompanyAnalytics &report, const L &l);
/// The hour chart's bars: one total per hour of the 24, up to the hour of `now` (local
/// time) for a report made today; the hours to come have no bar.
MailBarChartData hourChartOf(const CompanyAnalytics &report, const QDateTime &now);

class AnalyticsModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The domain whose report is shown; "" for none yet. Setting it before `start` names
    /// the domain to show first.
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY domainChanged)
    Q_PROPERTY(int days READ days NOTIFY daysChanged)
    /// The company's domains in the session's order; the picker shows from two on.
    Q_PROPERTY(QStringList domains READ domains NOTIFY domainsChanged)
    Q_PROPERTY(View view READ view NOTIFY reportChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// The ApiError of the last failed load, or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY errorChanged)
    /// The coverage line: the first-load note, else the counted mailboxes and the time.
    Q_PROPERTY(QString coverage READ coverage NOTIFY reportChanged)
    /// The report counts no mailbox: the empty state instead of the figures.
    Q_PROPERTY(bool empty READ empty NOTIFY reportChanged)
    /// The warning about mailboxes without numbers, or "".
    Q_PROPERTY(QString missing READ missing NOTIFY reportChanged)
    Q_PROPERTY(QList<sovra::KpiFigure> kpis READ kpis NOTIFY reportChanged)
    Q_PROPERTY(sovra::MailBarChartData dayChart READ dayChart NOTIFY reportChanged)
    Q_PROPERTY(sovra::MailBarChartData hourChart READ hourChart NOTIFY reportChanged)
    Q_PROPERTY(QString busiest READ busiest NOTIFY reportChanged)
    /// The report's own period, "<n> days".
    Q_PROPERTY(QString periodNote READ periodNote NOTIFY reportChanged)
    /// AnalyticsMemberRow rows keyed by the lower-cased address.
    Q_PROPERTY(sovra::KeyedListModelBase *members READ members CONSTANT)
public:
    /// Waiting: no report and no failure; Failed: no report, the last load failed; Shown:
    /// a report; NoDomain: the company has no domain to ask about.
    enum View { Waiting, Failed, Shown, NoDomain };
    Q_ENUM(View)

    explicit AnalyticsModel(QObject *parent = nullptr) : AnalyticsModel(state::Container::app(), parent) {}
    explicit AnalyticsModel(state::Container &container, QObject *parent = nullptr)
        : AnalyticsModel(&container, parent) {}

    const QString &domain() const { return m_domain; }
    void setDomain(const QString &domain);
    int days() const { return m_days; }
    const QStringList &domains() const { return m_domains; }
    View view() const;
    bool loading() const { return m_loading; }
    QVariant error() const { return m_error ? QVariant::fromValue(*m_error) : QVariant(); }
    const std::optional<ApiError> &lastError() const { return m_error; }
    const std::optional<CompanyAnalytics> &report() const { return m_report; }
    QString coverage() const { return m_coverage; }
    bool empty() const { return m_report && m_report->total() == 0; }
    QString missing() const { return m_missing; }
    QList<KpiFigure> kpis() const { return m_kpis; }
    const QList<KpiFigure> &kpiList() const { return m_kpis; }
    const MailBarChartData &dayChart() const { return m_dayChart; }
    const MailBarChartData &hourChart() const { return m_hourChart; }
    QString busiest() const { return m_busiest; }
    QString periodNote() const { return m_periodNote; }
    KeyedListModelBase *members() const;
    const QList<AnalyticsMemberRow> &memberRows() const;

    /// The first load: the domain as given, else the company's first; once.
    Q_INVOKABLE void start();
    /// The drop-down: another domain clears the report and loads its own.
    Q_INVOKABLE void chooseDomain(const QString &domain);
    /// The period switch: another period loads while the report stays on screen.
    Q_INVOKABLE void chooseDays(int days);
    /// The refresh button and the pull: the service counts anew. Resolves when it ends.
    Q_INVOKABLE QCoro::QmlTask refresh();
    /// The failure view's retry.
    Q_INVOKABLE QCoro::QmlTask retry();
    /// The day chart's tooltip for slot `index`: the date, ": ", received " / " sent.
    Q_INVOKABLE QString dayTip(int index) const;
    /// The hour chart's tooltip: "09:00 — " received " / " sent.
    Q_INVOKABLE QString hourTip(int index) const;

    /// Loads the report of the domain for the period; no request without a company session
    /// or a domain.
    QCoro::Task<ActionResult> loadNow(bool fresh);

signals:
    void domainChanged();
    void daysChanged();
    void domainsChanged();
    void reportChanged();
    void loadingChanged();
    void errorChanged();

private:
    AnalyticsModel(state::Container *container, QObject *parent);

    using Stamp = CompanyStamp;
    Stamp stamp() const;
    void onSession();
    void show();
    std::shared_ptr<const L> texts() const;

    QPointer<state::Container> m_container;
    KeyedListModel<AnalyticsMemberRow> *m_members;
    QString m_domain;
    int m_days = 7;
    QStringList m_domains;
    bool m_started = false;
    bool m_loading = false;
    std::optional<CompanyAnalytics> m_report;
    std::optional<ApiError> m_error;
    Stamp m_seen;
    quint64 m_loadSeq = 0;

    QString m_coverage;
    QString m_missing;
    QList<KpiFigure> m_kpis;
    MailBarChartData m_dayChart;
    MailBarChartData m_hourChart;
    QString m_busiest;
    QString m_periodNote;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::KpiFigure)
Q_DECLARE_METATYPE(sovra::AnalyticsMemberRow)
