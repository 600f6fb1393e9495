// What the mail list screen binds to for one folder (QML `MailList`): the rows as a list
// model, the marks of the folder's mailbox state the screen chooses its views by, and the
// list's actions. Data and actions come from the folder's mailbox controller.
#pragma once

#include "MailFilter.h"
#include "MailListModel.h"

#include "core/state/ActionResult.h"
#include "core/state/ViewModel.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>

#include <memory>

namespace sovra {

class MailboxController;
struct MailboxState;

class MailListViewModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(MailList)
    /// The mailbox family key: a folder id, or "inbox". Set once by the screen.
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    /// The rows (MailListRow roles: uid, message, dateText, dayLabel, firstDay, selected,
    /// scheduled).
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)
    /// What the screen shows: "skeleton" (first load, nothing to show), "error" (a failure
    /// and no rows) or "list" (the column with the rows or the empty view).
    Q_PROPERTY(QString view READ view NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    /// The ApiError to show, or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(sovra::MailFilters::Filter filter READ filter NOTIFY changed)
    /// The filter's name in the interface language.
    Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY changed)
    Q_PROPERTY(bool filtered READ filtered NOTIFY changed)
    /// The rows loaded (not the folder's total).
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool selecting READ selecting NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    /// A selected row is unread: the bulk bar's button marks read, else unread.
    Q_PROPERTY(bool anyUnreadSelected READ anyUnreadSelected NOTIFY changed)
    Q_PROPERTY(bool isTrash READ isTrash NOTIFY folderChanged)
    /// Sent or drafts: rows name their recipients.
    Q_PROPERTY(bool isOutgoing READ isOutgoing NOTIFY folderChanged)
    /// Drafts (by key, or by the folder list's slug): rows carry their schedule chips.
    Q_PROPERTY(bool isDrafts READ isDrafts NOTIFY folderChanged)
public:
    explicit MailListViewModel(QObject *parent = nullptr) : MailListViewModel(state::Container::app(), parent) {}
    MailListViewModel(state::Container &container, const QString &folder, QObject *parent = nullptr);
    ~MailListViewModel() override;

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    KeyedListModelBase *rows() const { return m_rows; }
    MailListModel *model() const { return m_rows; }

    QString view() const;
    bool loading() const;
    bool loadingMore() const;
    bool hasMore() const;
    bool hasError() const;
    QVariant error() const;
    QString errorText() const;
    MailFilter filter() const;
    QString filterLabel() const;
    bool filtered() const;
    int count() const { return m_rows->count(); }
    bool selecting() const;
    int selectedCount() const;
    bool anyUnreadSelected() const;
    bool isTrash() const { return m_isTrash; }
    bool isOutgoing() const { return m_isOutgoing; }
    bool isDrafts() const { return m_isDrafts; }

    // Each resolves to an ActionResult: ok, or not ok with the failure the banner shows.
    /// The first page again with the current filter (the error view's retry).
    Q_INVOKABLE QCoro::QmlTask load();
    /// The first page again without the loading state (pull to refresh, F5).
    Q_INVOKABLE QCoro::QmlTask refresh();
    /// The next page; ignored while one loads or when there is none.
    Q_INVOKABLE void loadMore();
    /// The current filter changes nothing.
    Q_INVOKABLE void setFilter(sovra::MailFilters::Filter filter);
    /// Moves one row to `target` ("archive", "trash"); ok once the service accepted. The
    /// moved row is kept for undoMove.
    Q_INVOKABLE QCoro::QmlTask moveOne(qint64 uid, const QString &target);
    /// Puts the row of the last moveOne of `uid` back and moves it from `target` to this
    /// folder.
    Q_INVOKABLE QCoro::QmlTask undoMove(qint64 uid, const QString &target);
    /// Archives the selected rows; ok only when the service accepted.
    Q_INVOKABLE QCoro::QmlTask archiveSelected();
    /// Moves the selected rows to `target` ("spam", "trash"); ok only when the service
    /// accepted.
    Q_INVOKABLE QCoro::QmlTask moveSelected(const QString &target);
    /// Marks the selected rows read when one of them is unread, else unread, without
    /// waiting, and ends the selection.
    Q_INVOKABLE void markSelected();

    // The same actions for C++ callers: the tasks the QML actions run.
    QCoro::Task<ActionResult> loadTask();
    QCoro::Task<ActionResult> refreshTask();
    QCoro::Task<ActionResult> moveOneTask(qint64 uid, const QString &target);
    QCoro::Task<ActionResult> undoMoveTask(qint64 uid, const QString &target);
    QCoro::Task<ActionResult> archiveSelectedTask();
    QCoro::Task<ActionResult> moveSelectedTask(const QString &target);
    Q_INVOKABLE void toggleSelect(qint64 uid);
    Q_INVOKABLE void clearSelection();

signals:
    void folderChanged();
    void changed();

private:
    MailListViewModel(state::Container *container, QObject *parent);
    void attach();
    void sync();
    void syncFolderKind();
    void syncDates();
    void armMidnight();
    const MailboxState &state() const;
    std::shared_ptr<MailboxController> controller() const;
    /// The selected uids in the order of the rows.
    QList<qint64> selectedUids() const;

    QPointer<state::Container> m_container;
    QString m_folder;
    bool m_isTrash = false;
    bool m_isOutgoing = false;
    bool m_isDrafts = false;
    MailListModel *m_rows;
    state::Subscription m_box;
    state::Subscription m_folders;
    state::Subscription m_scheduled;
    state::Subscription m_texts;
    QTimer m_midnight;
    /// Rows moved by moveOne, by uid, for their undo.
    QHash<qint64, MessageSummary> m_moved;
};

} // namespace sovra
