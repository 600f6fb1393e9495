// What the mail list screen binds to for one folder (QML `MailList`): the rows as a list
// model, the marks of the folder's mailbox state the screen chooses its views by, and the
// list's actions. Data and actions come from the folder's mailbox controller.
//
// The marks are signalled in groups that change together (the load state, the failure,
// the filter, the selection), so that a selection toggled does not re-evaluate the
// bindings of the load state. Actions resolve to an ActionResult; what the screen shows
// of their outcome (the snack bars, a swipe put back, a message opened) comes as signals,
// which a view model that went away never sends: a late answer reaches no view.
#pragma once

#include "MailFilter.h"
#include "MailListModel.h"
#include "MailMove.h"
#include "MessageRef.h"

#include "core/state/ActionResult.h"
#include "core/state/ViewModel.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>

#include <memory>
#include <optional>

namespace sovra {

class MailboxController;
struct MailboxState;

class MailListViewModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(MailList)
    /// The mailbox family key: a folder id, or "inbox". Set once by the screen; it is also
    /// the list key of the messages the list opens.
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    /// The rows (MailListRow roles: uid, ref, message, dateText, dayLabel, firstDay,
    /// selected, scheduled).
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)

    // The load state.
    /// What the screen shows: the skeleton, the error view or the list column.
    Q_PROPERTY(View view READ view NOTIFY loadStateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadStateChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadStateChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY loadStateChanged)
    /// The rows are the cache's, shown while the first page is on its way: no paging yet,
    /// so no further page either.
    Q_PROPERTY(bool fromCache READ fromCache NOTIFY loadStateChanged)
    /// The rows loaded (not the folder's total).
    Q_PROPERTY(int count READ count NOTIFY loadStateChanged)
    /// A refresh asked by pulling the list (or F5) waits for its first page.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY loadStateChanged)

    // The failure.
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    /// The ApiError to show, or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)

    // The filter.
    Q_PROPERTY(sovra::MailFilters::Filter filter READ filter NOTIFY filterChanged)
    /// The filter's name in the interface language.
    Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY filterChanged)
    Q_PROPERTY(bool filtered READ filtered NOTIFY filterChanged)

    // The selection.
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    /// A selected row is unread: the bulk bar's button marks read, else unread.
    Q_PROPERTY(bool anyUnreadSelected READ anyUnreadSelected NOTIFY selectionChanged)

    // The folder's kind.
    Q_PROPERTY(bool isTrash READ isTrash NOTIFY folderChanged)
    /// Sent or drafts: rows name their recipients.
    Q_PROPERTY(bool isOutgoing READ isOutgoing NOTIFY folderChanged)
    /// Drafts (by key, or by the folder list's slug): rows carry their schedule chips.
    Q_PROPERTY(bool isDrafts READ isDrafts NOTIFY folderChanged)
public:
    enum View {
        /// The first page loads and there is nothing to show yet.
        Skeleton,
        /// The first page failed and there is nothing to show.
        Error,
        /// The column with the rows, or the empty view.
        List
    };
    Q_ENUM(View)

    /// How a row was activated: tapped (Enter), or held (a right click, Space).
    enum Activation { Open, Select };
    Q_ENUM(Activation)

    explicit MailListViewModel(QObject *parent = nullptr) : MailListViewModel(state::Container::app(), parent) {}
    MailListViewModel(state::Container &container, const QString &folder, QObject *parent = nullptr);
    ~MailListViewModel() override;

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    KeyedListModelBase *rows() const { return m_rows; }
    MailListModel *model() const { return m_rows; }

    View view() const;
    bool loading() const;
    bool loadingMore() const;
    bool hasMore() const;
    bool fromCache() const;
    int count() const { return m_rows->count(); }
    bool refreshing() const { return m_refreshing; }
    bool hasError() const;
    QVariant error() const;
    QString errorText() const;
    MailFilter filter() const;
    QString filterLabel() const;
    bool filtered() const;
    bool selecting() const;
    int selectedCount() const;
    bool anyUnreadSelected() const;
    bool isTrash() const { return m_isTrash; }
    bool isOutgoing() const { return m_isOutgoing; }
    bool isDrafts() const { return m_isDrafts; }

    // Each resolves to an ActionResult: ok, or not ok with the failure the banner shows.
    /// The first page again with the current filter (the error view's retry).
    Q_INVOKABLE QCoro::QmlTask load();
    /// The first page again without the loading state.
    Q_INVOKABLE QCoro::QmlTask refresh();
    /// What pulling the list or F5 does: the error view retries, the list refreshes (once
    /// at a time, `refreshing` meanwhile), the skeleton waits.
    Q_INVOKABLE void refreshShown();
    /// The next page; ignored while one loads or when there is none.
    Q_INVOKABLE void loadMore();
    /// The current filter changes nothing.
    Q_INVOKABLE void setFilter(sovra::MailFilters::Filter filter);
    /// A row tapped or held: while selecting, or held, it toggles the row's selection;
    /// otherwise `opened` names its message. Out of range: nothing.
    Q_INVOKABLE void activate(int index, sovra::MailListViewModel::Activation how);
    /// Moves one row to `target`; ok once the service accepted, then `moved` follows, and
    /// `moveRefused` otherwise. The moved row is kept for undoMove.
    Q_INVOKABLE QCoro::QmlTask moveOne(qint64 uid, sovra::MailMove::Target target);
    /// Puts the row of the last moveOne of `uid` back and moves it from `target` to this
    /// folder.
    Q_INVOKABLE QCoro::QmlTask undoMove(qint64 uid, sovra::MailMove::Target target);
    /// Archives the selected rows; ok only when the service accepted, then `bulkMoved`.
    Q_INVOKABLE QCoro::QmlTask archiveSelected();
    /// Moves the selected rows to `target` (spam, trash); ok only when the service
    /// accepted, then `bulkMoved`.
    Q_INVOKABLE QCoro::QmlTask moveSelected(sovra::MailMove::Target target);
    /// Marks the selected rows read when one of them is unread, else unread, without
    /// waiting, and ends the selection.
    Q_INVOKABLE void markSelected();
    Q_INVOKABLE void toggleSelect(qint64 uid);
    Q_INVOKABLE void clearSelection();

    // The same actions for C++ callers: the tasks the QML actions run.
    QCoro::Task<ActionResult> loadTask();
    QCoro::Task<ActionResult> refreshTask();
    QCoro::Task<ActionResult> moveOneTask(qint64 uid, MailMove::Target target);
    QCoro::Task<ActionResult> undoMoveTask(qint64 uid, MailMove::Target target);
    QCoro::Task<ActionResult> archiveSelectedTask();
    QCoro::Task<ActionResult> moveSelectedTask(MailMove::Target target);

signals:
    void folderChanged();
    void loadStateChanged();
    void errorChanged();
    void filterChanged();
    void selectionChanged();
    /// A row was opened: its message, keyed by this list.
    void opened(sovra::MessageRef ref);
    /// moveOne of `uid` went through.
    void moved(qint64 uid, sovra::MailMove::Target target);
    /// moveOne of `uid` was refused: its row is back.
    void moveRefused(qint64 uid);
    /// `count` selected rows went to `target`.
    void bulkMoved(sovra::MailMove::Target target, int count);
    /// Rows of these uids left the list by a move that went through (one or many).
    void left(const QVariantList &uids);

private:
    /// What the marks showed when last signalled, group by group.
    struct Marks {
        View view = List;
        bool loading = false, loadingMore = false, hasMore = false, fromCache = false, refreshing = false;
        int count = 0;
        std::optional<ApiError> error;
        MailFilter filter{};
        QString filterLabel;
        QSet<qint64> selected;
        bool anyUnread = false;

        bool sameLoadState(const Marks &o) const;
    };

    MailListViewModel(state::Container *container, QObject *parent);
    void attach();
    void sync();
    void syncFolderKind();
    void syncDates();
    void armMidnight();
    /// Signals the groups whose marks changed since the last call.
    void signalChanges();
    Marks currentMarks() const;
    void setRefreshing(bool refreshing);
    const MailboxState &state() const;
    std::shared_ptr<MailboxController> controller() const;
    /// The selected uids in the order of the rows.
    QList<qint64> selectedUids() const;

    QPointer<state::Container> m_container;
    QString m_folder;
    bool m_isTrash = false;
    bool m_isOutgoing = false;
    bool m_isDrafts = false;
    bool m_refreshing = false;
    MailListModel *m_rows;
    Marks m_marks;
    state::Subscription m_box;
    state::Subscription m_folders;
    state::Subscription m_scheduled;
    state::Subscription m_texts;
    QTimer m_midnight;
    /// Rows moved by moveOne, by uid, for their undo.
    QHash<qint64, MessageSummary> m_moved;
};

} // namespace sovra
