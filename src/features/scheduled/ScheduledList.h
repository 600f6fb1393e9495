// What the shell, the folder drawer and the list screen use of the scheduled list: the
// badge of open sends, refreshing (at once, or when stale), the texts of a row and of an
// entry's action panel, the snack bars of the actions, and the list screen's view model
// (QML `ScheduledList`).
#pragma once

#include "ScheduledProviders.h"

#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QDateTime>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>

namespace sovra {

class SnackHost;

/// `isScheduledFolder`: the pseudo-folder of the scheduled list.
inline const QString kScheduledFolder = QStringLiteral("@scheduled");
inline bool isScheduledFolder(const QString &folderId) { return folderId == kScheduledFolder; }

/// Over the open scheduled sends (pending, sending or failed): their number and whether
/// one of them failed; 0 and false while the list has no value.
struct ScheduledBadge {
    bool anyFailed = false;
    int count = 0;
    bool operator==(const ScheduledBadge &) const = default;
};
ScheduledBadge scheduledBadgeOf(const QList<ScheduledMessage> &list);
extern const state::Provider<ScheduledBadge> scheduledBadgeProvider;

/// Loads the scheduled list again.
void refreshScheduled(state::Container &container);
/// Loads it again unless a load is under way or the last load is under 60 s old.
void refreshScheduledIfStale(state::Container &container);

/// The texts of a row of the scheduled list.
ScheduledRowText scheduledRowText(const ScheduledMessage &entry, const L &l);

/// The head of an entry's action panel.
ScheduledPanelText scheduledPanelText(const ScheduledMessage &entry, const L &l, const QString &language,
                                      const QDateTime &now = QDateTime::currentDateTime());

/// The text after a send-now: the failure of a failed entry (or "Not sent"), else "Message sent."
QString sendNowOutcomeText(const ScheduledMessage &entry, const L &l);

/// Waits for the cancel operation and shows its outcome in the snack bar: "Cancelled — …",
/// the ApiError's message, or the unexpected-error text for any other failure. Nothing is
/// shown when `stillRelevant` says the caller no longer cares (the account changed).
QCoro::Task<void> cancelScheduledWithToast(std::shared_ptr<SnackHost> host, std::shared_ptr<const L> l,
                                           QCoro::Task<ScheduledMessage> cancel,
                                           std::function<bool()> stillRelevant = {});

class ScheduledListViewModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(ScheduledList)
    Q_PROPERTY(sovra::ScheduledListViewModel::View view READ view NOTIFY changed)
    /// The failure of the error view (an ApiError).
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    /// A later refresh failed over a shown list: its ApiError, else null.
    Q_PROPERTY(QVariant bannerError READ bannerError NOTIFY changed)
    /// The open sends (ScheduledMessage rows keyed by id), in the service's order.
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool anyFailed READ anyFailed NOTIFY changed)
public:
    /// What the screen shows: skeleton rows while the list first loads, the failure view
    /// (a failure and no list), the empty view, or the rows.
    enum class View { Loading, Error, Empty, List };
    Q_ENUM(View)

    explicit ScheduledListViewModel(QObject *parent = nullptr) : ScheduledListViewModel(state::Container::app(), parent) {}
    explicit ScheduledListViewModel(state::Container &container, QObject *parent = nullptr)
        : ScheduledListViewModel(&container, parent) {}

    View view() const { return m_view; }
    QVariant error() const { return m_error; }
    QVariant bannerError() const { return m_banner; }
    KeyedListModelBase *rows() const { return m_rows; }
    int count() const { return m_badge.count; }
    bool anyFailed() const { return m_badge.anyFailed; }

    /// Resolves when the reload ended (it never fails).
    Q_INVOKABLE QCoro::QmlTask refresh();
    Q_INVOKABLE void refreshIfStale();
    Q_INVOKABLE QCoro::QmlTask syncAfterChange();
    /// The actions of the panel; each shows its outcome in the snack bar and resolves to an
    /// ActionResult. An answer that arrives after a change of account is dropped (ok false,
    /// no error, no snack bar).
    Q_INVOKABLE QCoro::QmlTask sendNow(qint64 id);
    Q_INVOKABLE QCoro::QmlTask cancel(qint64 id);
    /// For the send-time picker: a refused time comes back as the result's error.
    Q_INVOKABLE QCoro::QmlTask reschedule(qint64 id, const QDateTime &time);

    QCoro::Task<ActionResult> sendNowTask(qint64 id);
    QCoro::Task<ActionResult> cancelTask(qint64 id);
    QCoro::Task<ActionResult> rescheduleTask(qint64 id, QDateTime time);

signals:
    void changed();

private:
    ScheduledListViewModel(state::Container *container, QObject *parent);
    void sync();
    /// Runs a reload of the controller (it never fails) as a QML task.
    QCoro::QmlTask _reload(QCoro::Task<void> (ScheduledController::*step)());
    std::shared_ptr<const L> texts() const;
    std::shared_ptr<SnackHost> snacks() const;

    QPointer<state::Container> m_container;
    KeyedListModel<ScheduledMessage> *m_rows;
    View m_view = View::Loading;
    QVariant m_error;
    QVariant m_banner;
    ScheduledBadge m_badge;
};

} // namespace sovra
