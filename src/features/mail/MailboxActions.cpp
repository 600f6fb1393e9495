// The list's actions: each changes the list at once, then asks the service; the cache
// follows once the service accepted, and a refusal puts the list back.
#include "MailboxController.h"

#include "MailProviders.h"

#include "core/api/SovraApi.h"
#include "core/cache/MailStore.h"

#include <algorithm>

namespace sovra {

namespace {

/// Newest first; undated rows after dated ones, and among themselves by uid, newest first.
/// Rows of one date compare equal and keep their order.
bool byDateDesc(const MessageSummary &a, const MessageSummary &b)
{
    if (!a.date() && !b.date())
        return a.uid() > b.uid();
    // Exactly one row is dated: a comes first only when it is the dated one.
    if (!a.date() || !b.date())
        return a.date().has_value();
    return *a.date() > *b.date();
}

/// Moves the folder's count (a list with a paging block) by `by`, never below 0, and gives
/// the change actually made, which a rollback gives back.
qint64 shiftTotal(MailboxState &s, qint64 by)
{
    // Needs s.meta set, as every caller checks. With a total of 2 and by -3, the total becomes 0
    // and -2 is returned, so a rollback adds back 2, not 3.
    PageMeta::Fields f = s.meta->fields();
    const qint64 before = f.total;
    f.total = std::max<qint64>(0, f.total + by);
    s.meta = PageMeta(f);
    return f.total - before;
}

} // namespace

std::optional<MessageSummary> MailboxController::_find(qint64 uid) const
{
    for (const MessageSummary &row : state().items) {
        if (row.uid() == uid)
            return row;
    }
    return std::nullopt;
}

QList<MessageSummary> MailboxController::_found(const QList<qint64> &uids) const
{
    QList<MessageSummary> out;
    for (qint64 uid : uids) {
        if (std::optional<MessageSummary> row = _find(uid))
            out.append(*row);
    }
    return out;
}

qint64 MailboxController::_remove(const QList<qint64> &uids, bool count)
{
    const QSet<qint64> gone(uids.begin(), uids.end());
    qint64 delta = 0;
    _update([&](MailboxState &s) {
        // Rows and selection both lose the uids, so a removed row is never left selected;
        // duplicate uids collapse in the set.
        s.items.removeIf([&](const MessageSummary &row) { return gone.contains(row.uid()); });
        if (s.meta && count) {
            delta = shiftTotal(s, -gone.size());
        }
        s.selected.subtract(gone);
    });
    return delta;
}

qint64 MailboxController::_setUnreadFlag(qint64 uid, bool unread)
{
    qint64 delta = 0;
    _update([&](MailboxState &s) {
        bool changed = false;
        for (MessageSummary &row : s.items) {
            // Only a row whose flag really changes counts, so a repeated call changes nothing and
            // returns 0.
            if (row.uid() == uid && row.isUnread() != unread) {
                row = row.copyWith({.isUnread = unread});
                changed = true;
            }
        }
        // An unread-only list counts the folder's unread messages.
        if (changed && s.filter == MailFilter::Unread && s.meta) {
            delta = shiftTotal(s, unread ? 1 : -1);
        }
    });
    return delta;
}

void MailboxController::_undoCount(qint64 delta, quint64 stamp)
{
    // m_countStamp moves whenever a loaded page replaces the count. If it moved since the action,
    // the count came from the service and already shows the outcome, so giving the delta back
    // would count it twice. For example: removing 2 takes a total of 10 to 8, a reload sets 9,
    // then a failure arrives and the undo is skipped.
    if (delta == 0 || stamp != m_countStamp)
        return;
    _update([&](MailboxState &s) {
        if (s.meta)
            shiftTotal(s, -delta);
    });
}

// Changes the matching rows only; the count is left as it is.
void MailboxController::_patch(qint64 uid, MessageSummary::Changes change)
{
    _update([&](MailboxState &s) {
        for (MessageSummary &row : s.items) {
            if (row.uid() == uid)
                row = row.copyWith(change);
        }
    });
}

qint64 MailboxController::_putBack(const QList<MessageSummary> &rows, bool count)
{
    qint64 added = 0;
    _update([&](MailboxState &s) {
        QSet<qint64> shown;
        for (const MessageSummary &row : std::as_const(s.items))
            shown.insert(row.uid());
        QList<MessageSummary> merged;
        for (const MessageSummary &row : rows) {
            // Rows already shown are skipped, so putting back twice never duplicates: putting back
            // uids 5 and 6 while 6 is shown adds only 5.
            if (!shown.contains(row.uid())) {
                shown.insert(row.uid());
                merged.append(row);
            }
        }
        added = merged.size();
        merged.append(s.items);
        // A stable sort by date places the returned rows among the shown ones, keeping the order
        // of rows of one date.
        std::stable_sort(merged.begin(), merged.end(), byDateDesc);
        s.items = merged;
        if (count && added > 0 && s.meta) {
            shiftTotal(s, added);
        }
    });
    // The count change is returned only when one was made, for _undoCount.
    return count ? added : 0;
}

void MailboxController::_mirror(qint64 uid, FlagChange change)
{
    const std::optional<QString> account = _account();
    const std::optional<MessageSummary> row = _find(uid);
    // Without an account or a shown row the cache is left alone.
    if (!account || !row)
        return;
    // The cache write runs on without being awaited; the shared self keeps the controller alive,
    // and mirrorFlags asks _live before writing.
    [](std::shared_ptr<MailboxController> self, QString account, QString folder, qint64 uid,
       FlagChange change) -> QCoro::Task<void> {
        std::shared_ptr<MailStore> store = co_await self->_store();
        co_await mirrorFlags(store, account, folder, uid, change, MirrorBody::no, [self] { return self->_live(); });
    }(shared_from_this(), *account, row->folderId(), uid, change);
}

void MailboxController::_mirrorRemove(const QList<MessageSummary> &rows)
{
    const std::optional<QString> account = _account();
    if (!account || rows.isEmpty())
        return;
    QList<qint64> uids;
    for (const MessageSummary &row : rows)
        uids.append(row.uid());
    // All rows are removed under the first row's folder id, the same folder the move was sent
    // from.
    [](std::shared_ptr<MailboxController> self, QString account, QString folder,
       QList<qint64> uids) -> QCoro::Task<void> {
        std::shared_ptr<MailStore> store = co_await self->_store();
        if (store && self->_live())
            co_await store->removeMessages(account, folder, uids);
    }(shared_from_this(), *account, rows.first().folderId(), std::move(uids));
}

QCoro::Task<std::optional<QList<MessageSummary>>> MailboxController::moveMany(QList<qint64> uids, QString target)
{
    auto self = shared_from_this();
    if (uids.isEmpty())
        co_return std::nullopt;
    // The rows are captured before they are removed, because a refusal puts exactly these back.
    const QList<MessageSummary> found = _found(uids);
    if (found.isEmpty())
        co_return std::nullopt;
    const QString source = found.first().folderId();
    const qint64 counted = _remove(uids);
    const quint64 stamp = m_countStamp;
    try {
        co_await _api()->move(source, uids, target);
    } catch (...) {
        // Every failure puts the rows back: a move the client cannot confirm is not shown
        // as done.
        const ApiError error = _failure(std::current_exception());
        if (_live()) {
            _putBack(found, false);
            _undoCount(counted, stamp);
            _update([&](MailboxState &s) { s.error = error; });
        }
        co_return std::nullopt;
    }
    if (_live()) {
        _mirrorRemove(found);
        _invalidateFolders();
    }
    // The rows moved are returned so the caller can undo; any failure returns none.
    co_return found;
}

QCoro::Task<void> MailboxController::undoMove(MessageSummary row, QString movedTo)
{
    auto self = shared_from_this();
    // The row shows at once and counts; a refusal removes it again without counting and lets
    // _undoCount give the count back.
    const qint64 counted = _putBack({row}, true);
    const quint64 stamp = m_countStamp;
    try {
        co_await _api()->move(movedTo, {row.uid()}, m_folder);
    } catch (...) {
        const ApiError error = _failure(std::current_exception());
        if (_live()) {
            _remove({row.uid()}, false);
            _undoCount(counted, stamp);
            _update([&](MailboxState &s) { s.error = error; });
        }
        co_return;
    }
    // _invalidateFolders checks _live itself.
    _invalidateFolders();
}

QCoro::Task<void> MailboxController::bulk(QList<qint64> uids)
{
    auto self = shared_from_this();
    if (uids.isEmpty())
        co_return;
    const QList<MessageSummary> found = _found(uids);
    if (found.isEmpty())
        co_return;
    const QString source = found.first().folderId();
    const qint64 counted = _remove(uids);
    const quint64 stamp = m_countStamp;
    try {
        // The same shape as moveMany, with the service's archive action and no rows returned.
        co_await _api()->bulk(source, uids, QStringLiteral("archive"));
    } catch (...) {
        const ApiError error = _failure(std::current_exception());
        if (_live()) {
            _putBack(found, false);
            _undoCount(counted, stamp);
            _update([&](MailboxState &s) { s.error = error; });
        }
        co_return;
    }
    if (_live()) {
        _mirrorRemove(found);
        _invalidateFolders();
    }
}

QCoro::Task<void> MailboxController::setUnread(qint64 uid, bool unread)
{
    auto self = shared_from_this();
    const std::optional<MessageSummary> row = _find(uid);
    // A row not shown, or already flagged as asked, sends no request.
    if (!row || row->isUnread() == unread)
        co_return;
    const qint64 counted = _setUnreadFlag(uid, unread);
    const quint64 stamp = m_countStamp;
    try {
        co_await _api()->setFlags(uid, row->folderId(), unread, std::nullopt);
    } catch (...) {
        const ApiError error = _failure(std::current_exception());
        if (_live()) {
            // A refusal sets the flag back to what it was before.
            _patch(uid, {.isUnread = !unread});
            _undoCount(counted, stamp);
            _update([&](MailboxState &s) { s.error = error; });
        }
        co_return;
    }
    if (_live()) {
        _mirror(uid, {.unread = unread});
        _invalidateFolders();
    }
}

void MailboxController::markReadLocally(qint64 uid)
{
    // No request is sent: only the list and the cache change.
    _setUnreadFlag(uid, false);
    _mirror(uid, {.unread = false});
}

void MailboxController::toggleSelect(qint64 uid)
{
    _update([&](MailboxState &s) {
        // remove returns false when the uid was not selected, which then selects it.
        if (!s.selected.remove(uid))
            s.selected.insert(uid);
    });
}

void MailboxController::clearSelection()
{
    _update([](MailboxState &s) { s.selected.clear(); });
}

} // namespace sovra
