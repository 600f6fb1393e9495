/*
 * Connects one folder's mailbox state in the container to a MailListModel and to QML. setFolder
 * picks the folder. attach subscribes to the mailbox, the folder list and, for drafts lists,
 * scheduled sends. Every notification runs sync, which pushes items, selection and schedules into
 * the model and then calls signalChanges. signalChanges compares a Marks snapshot with the
 * previous one and emits only the signals whose inputs moved. A single-shot timer re-dates the
 * rows around local midnight. Actions are coroutines that hold the MailboxController and a
 * QPointer to this, so they can finish after this object is gone and emit only while it exists.
 */
#include "MailListViewModel.h"

#include "FolderRef.h"
#include "MailFilter.h"
#include "MailProviders.h"
#include "MailboxController.h"

#include "L.h"
#include "core/i18n/LocaleProviders.h"
#include "features/scheduled/ScheduledProviders.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace sovra {

namespace {


/// Not ok, with the failure the controller kept (none when it kept none).
ActionResult refused(const MailboxController &box)
{
    // The result starts from a default ActionResult and takes whatever error the controller's
    // state holds, possibly none.
    ActionResult r;
    r.error = box.state().error;
    return r;
}

bool anyShown(const MailboxState &s, const QList<qint64> &uids)
{
    // A set makes each lookup constant time. For example, uids {5, 7} against items 1 to 10 return
    // true on reaching 5.
    const QSet<qint64> wanted(uids.begin(), uids.end());
    for (const MessageSummary &row : s.items) {
        if (wanted.contains(row.uid()))
            return true;
    }
    return false;
}

QCoro::Task<ActionResult> nothingToDo()
{
    // Finishes at once with a default ActionResult, the same value refused starts from before
    // copying an error.
    co_return ActionResult{};
}

} // namespace

MailListViewModel::MailListViewModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container), m_rows(new MailListModel(this))
{
    m_midnight.setSingleShot(true);
    // The handler re-arms the timer, so each firing schedules the next.
    connect(&m_midnight, &QTimer::timeout, this, [this] {
        syncDates();
        armMidnight();
    });
    if (!m_container)
        return;
    // A new value from lProvider re-dates the rows and can change filterLabel, hence
    // signalChanges.
    m_texts = m_container->listen(lProvider, [this] {
        syncDates();
        signalChanges();
    });
    syncDates();
    armMidnight();
}

MailListViewModel::MailListViewModel(state::Container &container, const QString &folder, QObject *parent)
    : MailListViewModel(&container, parent)
{
    setFolder(folder);
}

MailListViewModel::~MailListViewModel()
{
    // A container that went first took its holders with it.
    if (!m_container) {
        m_box.release();
        m_folders.release();
        m_scheduled.release();
        m_texts.release();
    }
}

void MailListViewModel::setFolder(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    // Kept summaries for undo belong to the previous folder's rows.
    m_moved.clear();
    m_rows->setListKey(folder);
    // The kind comes from the folder word alone; whether the list holds drafts also needs the
    // folder list, which syncFolderKind reads.
    const FolderRef::Kind kind = FolderRef::kindOfWord(folder);
    m_isTrash = kind == FolderRef::Kind::Trash;
    m_isOutgoing = kind == FolderRef::Kind::Sent || kind == FolderRef::Kind::Drafts;
    attach();
    emit folderChanged();
}

void MailListViewModel::attach()
{
    // Dropping the old subscriptions first stops the previous folder's notifications from reaching
    // sync.
    m_box.reset();
    m_folders.reset();
    m_scheduled.reset();
    m_isDrafts = false;
    if (!m_container || m_folder.isEmpty()) {
        // Empty lists clear the model when there is no folder to show.
        m_rows->setRows({}, {}, {});
        signalChanges();
        return;
    }
    m_box = m_container->listen(mailboxProvider(m_folder), [this] { sync(); });
    m_folders = m_container->listen(foldersProvider, [this] { syncFolderKind(); });
    // m_isDrafts was just reset to false, so syncFolderKind syncs only when the folder turns out
    // to hold drafts; the explicit sync covers every other case.
    syncFolderKind();
    sync();
}

void MailListViewModel::syncFolderKind()
{
    const bool drafts = isDraftsList(
        m_folder, m_container ? state::currentValue(*m_container, foldersProvider).value.value_or(QList<Folder>()) : QList<Folder>());
    if (drafts == m_isDrafts)
        return;
    m_isDrafts = drafts;
    if (drafts)
        m_scheduled = m_container->listen(scheduledByDraftUidProvider, [this] { sync(); });
    else
        m_scheduled.reset();
    sync();
    emit folderChanged();
}

void MailListViewModel::sync()
{
    if (!m_container || m_folder.isEmpty())
        return;
    const MailboxState &s = state();
    // Non-draft lists always pass this single static empty hash.
    static const ScheduledByDraft none;
    m_rows->setRows(s.items, s.selected, m_isDrafts ? m_container->read(scheduledByDraftUidProvider) : none);
    signalChanges();
}

bool MailListViewModel::Marks::sameLoadState(const Marks &o) const
{
    // Only load-related fields are compared here; error, filter and selection are checked
    // separately in signalChanges.
    return view == o.view && loading == o.loading && loadingMore == o.loadingMore && hasMore == o.hasMore
           && fromCache == o.fromCache && refreshing == o.refreshing && count == o.count;
}

MailListViewModel::Marks MailListViewModel::currentMarks() const
{
    const MailboxState &s = state();
    Marks m;
    m.view = view();
    m.loading = s.loading;
    m.loadingMore = s.loadingMore;
    m.hasMore = s.hasMore();
    m.fromCache = s.fromCache;
    m.refreshing = m_refreshing;
    m.count = count();
    m.error = s.error;
    m.filter = s.filter;
    m.filterLabel = filterLabel();
    m.selected = s.selected;
    m.anyUnread = anyUnreadSelected();
    return m;
}

void MailListViewModel::signalChanges()
{
    Marks now = currentMarks();
    // std::exchange stores the new snapshot and returns the old one for comparison.
    const Marks before = std::exchange(m_marks, std::move(now));
    const Marks &after = m_marks;
    // Each group emits at most one signal. For example, toggling one row's selection changes only
    // selected and anyUnread, so only selectionChanged fires.
    if (!after.sameLoadState(before))
        emit loadStateChanged();
    if (after.error != before.error)
        emit errorChanged();
    if (after.filter != before.filter || after.filterLabel != before.filterLabel)
        emit filterChanged();
    if (after.selected != before.selected || after.anyUnread != before.anyUnread)
        emit selectionChanged();
}

void MailListViewModel::setRefreshing(bool refreshing)
{
    if (refreshing == m_refreshing)
        return;
    m_refreshing = refreshing;
    signalChanges();
}

void MailListViewModel::syncDates()
{
    if (m_container)
        m_rows->setDates(m_container->read(lProvider), QDateTime::currentDateTime());
}

void MailListViewModel::armMidnight()
{
    // Today's times become "Yesterday" at midnight; the wait is capped so that a clock
    // change or a suspended machine is caught up with within the hour.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    // Examples: at 23:30 the wait is 30 minutes plus 500 ms, landing just past midnight. At 08:00
    // the 16 hours are capped to one hour. The wait is never under one second.
    m_midnight.start(int(qBound(qint64(1000), now.msecsTo(midnight) + 500, qint64(60 * 60 * 1000))));
}

const MailboxState &MailListViewModel::state() const
{
    // A detached view reads one empty static state, so callers always get a valid reference.
    static const MailboxState detached;
    if (!m_container || m_folder.isEmpty())
        return detached;
    return m_container->read(mailboxProvider(m_folder));
}

std::shared_ptr<MailboxController> MailListViewModel::controller() const
{
    if (!m_container || m_folder.isEmpty())
        return nullptr;
    return m_container->notifier(mailboxProvider(m_folder));
}

MailListViewModel::View MailListViewModel::view() const
{
    const MailboxState &s = state();
    // The skeleton appears only while loading with nothing to show, and the error view only with
    // no rows. A failure while rows exist still shows the list.
    if (s.items.isEmpty() && s.loading)
        return Skeleton;
    if (s.items.isEmpty() && s.error)
        return Error;
    return List;
}

bool MailListViewModel::loading() const { return state().loading; }
bool MailListViewModel::loadingMore() const { return state().loadingMore; }
bool MailListViewModel::hasMore() const { return state().hasMore(); }
bool MailListViewModel::fromCache() const { return state().fromCache; }
bool MailListViewModel::hasError() const { return state().error.has_value(); }
QVariant MailListViewModel::error() const { return state().error ? QVariant::fromValue(*state().error) : QVariant(); }
QString MailListViewModel::errorText() const { return state().error ? state().error->message() : QString(); }
MailFilter MailListViewModel::filter() const { return state().filter; }
bool MailListViewModel::filtered() const { return state().filter != MailFilter::All; }
bool MailListViewModel::selecting() const { return state().selecting(); }
int MailListViewModel::selectedCount() const { return int(state().selected.size()); }

QString MailListViewModel::filterLabel() const
{
    // Without a container the label is empty.
    return m_container ? mailFilterLabel(state().filter, *m_container->read(lProvider)) : QString();
}

bool MailListViewModel::anyUnreadSelected() const
{
    const MailboxState &s = state();
    if (s.selected.isEmpty())
        return false;
    for (const MessageSummary &row : s.items) {
        if (row.isUnread() && s.selected.contains(row.uid()))
            return true;
    }
    return false;
}

QList<qint64> MailListViewModel::selectedUids() const
{
    const MailboxState &s = state();
    QList<qint64> uids;
    // Uids follow item order, not set order, and selected uids missing from the items are left
    // out.
    for (const MessageSummary &row : s.items) {
        if (s.selected.contains(row.uid()))
            uids.append(row.uid());
    }
    return uids;
}

// --- actions ---------------------------------------------------------------------------

QCoro::Task<ActionResult> MailListViewModel::loadTask()
{
    auto box = controller();
    if (!box)
        return nothingToDo();
    // The lambda takes its inputs as parameters, not captures, because parameters are copied into
    // the coroutine frame and outlive the lambda object, while captures would not.
    return [](std::shared_ptr<MailboxController> box, std::shared_ptr<const L> texts) -> QCoro::Task<ActionResult> {
        ActionResult r = co_await settle(box->load(), texts);
        // A settled ok can still hide a failure the controller kept in its state; that case is
        // reported as refused.
        if (r.ok && box->state().error)
            r = refused(*box);
        co_return r;
    }(box, m_container->read(lProvider));
}

QCoro::Task<ActionResult> MailListViewModel::refreshTask()
{
    auto box = controller();
    if (!box)
        return nothingToDo();
    return [](std::shared_ptr<MailboxController> box, std::shared_ptr<const L> texts) -> QCoro::Task<ActionResult> {
        ActionResult r = co_await settle(box->refresh(), texts);
        if (r.ok && box->state().error)
            r = refused(*box);
        co_return r;
    }(box, m_container->read(lProvider));
}

void MailListViewModel::refreshShown()
{
    const View shown = view();
    // The error view offers no refresh; a load is started instead.
    if (shown == Error) {
        loadTask(); // runs on by itself; the state tells how it went
        return;
    }
    // Only one refresh runs at a time, and only while the list view is shown.
    if (m_refreshing || shown != List || !controller())
        return;
    setRefreshing(true);
    // The QPointer tells the coroutine after the await whether the view model still exists before
    // it clears the flag.
    [](QPointer<MailListViewModel> self, QCoro::Task<ActionResult> refresh) -> QCoro::Task<void> {
        co_await std::move(refresh);
        if (self)
            self->setRefreshing(false);
    }(this, refreshTask());
}

void MailListViewModel::activate(int index, Activation how)
{
    if (index < 0 || index >= m_rows->count())
        return;
    // While a selection is active, every activation toggles selection instead of opening the
    // message.
    if (how == Select || selecting())
        toggleSelect(m_rows->rows()[index].uid());
    else
        emit opened(m_rows->rows()[index].ref());
}

void MailListViewModel::loadMore()
{
    if (auto box = controller())
        box->loadMore();
}

void MailListViewModel::setFilter(MailFilter filter)
{
    if (auto box = controller())
        box->setFilter(filter);
}

namespace {

QVariantList uidList(const QList<qint64> &uids)
{
    QVariantList out;
    for (qint64 uid : uids)
        out << uid;
    return out;
}

} // namespace

QCoro::Task<ActionResult> MailListViewModel::moveOneTask(qint64 uid, MailMove::Target target)
{
    auto box = controller();
    if (!box)
        return nothingToDo();
    return [](std::shared_ptr<MailboxController> box, QPointer<MailListViewModel> self, qint64 uid,
               MailMove::Target target) -> QCoro::Task<ActionResult> {
        std::optional<QList<MessageSummary>> moved;
        try {
            // The single uid goes through the same many-message move as bulk moves.
            moved = co_await box->moveMany({uid}, MailMove::folderKey(target));
        } catch (...) {
            moved.reset(); // the controller keeps every failure it can tell in its state
        }
        // A missing or empty result both count as refused, and moveRefused is emitted either way.
        if (!moved || moved->isEmpty()) {
            if (self)
                emit self->moveRefused(uid);
            co_return refused(*box);
        }
        if (self) {
            // The first returned summary is kept by uid so undoMoveTask can put the row back.
            self->m_moved.insert(uid, moved->first());
            emit self->moved(uid, target);
        }
        if (self)
            emit self->left(QVariantList{uid});
        co_return ActionResult::success();
    }(box, this, uid, target);
}

QCoro::Task<ActionResult> MailListViewModel::undoMoveTask(qint64 uid, MailMove::Target target)
{
    auto box = controller();
    const auto moved = m_moved.constFind(uid);
    if (!box || moved == m_moved.cend())
        return nothingToDo();
    const MessageSummary row = *moved;
    // The entry is erased before the undo runs, so a second undo of the same uid finds nothing and
    // does nothing.
    m_moved.erase(moved);
    return [](std::shared_ptr<MailboxController> box, std::shared_ptr<const L> texts, MessageSummary row,
               MailMove::Target target) -> QCoro::Task<ActionResult> {
        ActionResult r = co_await settle(box->undoMove(row, MailMove::folderKey(target)), texts);
        // A refused undo takes the row out again.
        if (r.ok && !anyShown(box->state(), {row.uid()}))
            r = refused(*box);
        co_return r;
    }(box, m_container->read(lProvider), row, target);
}

QCoro::Task<ActionResult> MailListViewModel::archiveSelectedTask()
{
    auto box = controller();
    // Taken before the coroutine starts, so later selection changes do not affect this archive.
    const QList<qint64> uids = selectedUids();
    if (!box || uids.isEmpty())
        return nothingToDo();
    return [](std::shared_ptr<MailboxController> box, QPointer<MailListViewModel> self, std::shared_ptr<const L> texts,
               QList<qint64> uids) -> QCoro::Task<ActionResult> {
        ActionResult r = co_await settle(box->bulk(uids), texts);
        // A refusal puts the rows back: only rows that stayed away were archived.
        if (r.ok && anyShown(box->state(), uids))
            r = refused(*box);
        if (r.ok && self)
            emit self->bulkMoved(MailMove::Archive, int(uids.size()));
        if (r.ok && self)
            emit self->left(uidList(uids));
        co_return r;
    }(box, this, m_container->read(lProvider), uids);
}

QCoro::Task<ActionResult> MailListViewModel::moveSelectedTask(MailMove::Target target)
{
    auto box = controller();
    const QList<qint64> uids = selectedUids();
    if (!box || uids.isEmpty())
        return nothingToDo();
    return [](std::shared_ptr<MailboxController> box, QPointer<MailListViewModel> self, QList<qint64> uids,
               MailMove::Target target) -> QCoro::Task<ActionResult> {
        std::optional<QList<MessageSummary>> moved;
        try {
            moved = co_await box->moveMany(uids, MailMove::folderKey(target));
        } catch (...) {
            moved.reset();
        }
        // Only a missing result is refused here; any returned list, even an empty one, counts as
        // success.
        if (!moved)
            co_return refused(*box);
        if (self)
            emit self->bulkMoved(target, int(uids.size()));
        if (self)
            emit self->left(uidList(uids));
        co_return ActionResult::success();
    }(box, this, uids, target);
}

void MailListViewModel::markSelected()
{
    auto box = controller();
    if (!box)
        return;
    // If any selected message is unread, all are marked read; otherwise all are marked unread. For
    // example, three selected with one unread gives unread false, so all three become read.
    const bool unread = !anyUnreadSelected();
    for (qint64 uid : selectedUids())
        box->setUnread(uid, unread); // each runs on by itself
    // The selection is cleared at once, without waiting for the setUnread calls to finish.
    box->clearSelection();
}

void MailListViewModel::toggleSelect(qint64 uid)
{
    if (auto box = controller())
        box->toggleSelect(uid);
}

void MailListViewModel::clearSelection()
{
    if (auto box = controller())
        box->clearSelection();
}

// What QML waits on.
QCoro::QmlTask MailListViewModel::load() { return toQmlTask(loadTask()); }
// Each QML entry point wraps its matching task so QML can await the ActionResult.
QCoro::QmlTask MailListViewModel::refresh() { return toQmlTask(refreshTask()); }
QCoro::QmlTask MailListViewModel::moveOne(qint64 uid, MailMove::Target target) { return toQmlTask(moveOneTask(uid, target)); }
QCoro::QmlTask MailListViewModel::undoMove(qint64 uid, MailMove::Target target) { return toQmlTask(undoMoveTask(uid, target)); }
QCoro::QmlTask MailListViewModel::archiveSelected() { return toQmlTask(archiveSelectedTask()); }
QCoro::QmlTask MailListViewModel::moveSelected(MailMove::Target target) { return toQmlTask(moveSelectedTask(target)); }

} // namespace sovra
