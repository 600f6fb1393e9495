// What the shell and the folder drawer need of the scheduled list until scheduled sending
// is built fully: the badge of open sends (count and whether one failed), refreshing the
// list (at once, or only when it is stale), and the list screen's view model (QML
// `ScheduledList`).
#pragma once

#include "ScheduledProviders.h"

#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QDateTime>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace sovra {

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
/// Loads it again unless a load is under way or the last successful load finished less
/// than 60 seconds ago; a list that holds a failure is loaded again.
void refreshScheduledIfStale(state::Container &container);

class ScheduledListViewModel : public state::ViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(ScheduledList)
    /// "loading", "error" (a failure and no list), "empty" or "list".
    Q_PROPERTY(QString view READ view NOTIFY changed)
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    /// The open sends (ScheduledMessage rows keyed by id), in the service's order.
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool anyFailed READ anyFailed NOTIFY changed)
public:
    explicit ScheduledListViewModel(QObject *parent = nullptr) : ScheduledListViewModel(state::Container::app(), parent) {}
    explicit ScheduledListViewModel(state::Container &container, QObject *parent = nullptr)
        : ScheduledListViewModel(&container, parent) {}

    QString view() const { return m_view; }
    QVariant error() const { return m_error; }
    KeyedListModelBase *rows() const { return m_rows; }
    int count() const { return m_badge.count; }
    bool anyFailed() const { return m_badge.anyFailed; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void refreshIfStale();

signals:
    void changed();

private:
    ScheduledListViewModel(state::Container *container, QObject *parent);
    void sync();

    QPointer<state::Container> m_container;
    KeyedListModel<ScheduledMessage> *m_rows;
    QString m_view = QStringLiteral("loading");
    QVariant m_error;
    ScheduledBadge m_badge;
};

} // namespace sovra
