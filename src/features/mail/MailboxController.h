// One folder's message list: the cached rows at once, the first page of the service,
// further pages on demand, a filter, and the unfiltered pages written to the mail cache.
// It keeps the list and the cache in step with the server (a check every 30 s, a
// reconciliation after each first page, body prefetch) and carries out the list's
// actions optimistically, putting rows back when the service refuses.
//
// A controller belongs to one identity: a change of the session key rebuilds it, and
// every continuation of its work checks that its identity is still current before it
// touches the state, the cache or the service.
#pragma once

#include "FlagMirror.h"
#include "MailboxState.h"

#include "core/api/models/Paging.h"
#include "core/auth/IdentityBound.h"
#include "core/state/Container.h"

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace sovra {

class MailStore;
class SovraApi;

class MailboxController : public state::Notifier<MailboxState>,
                          public IdentityBound,
                          public std::enable_shared_from_this<MailboxController> {
    Q_OBJECT
public:
    /// Rows a first page asks for (and a further page when the service names no size).
    static constexpr int pageSize = 40;
    /// Cached rows shown while the first page is on its way.
    static constexpr int cachedRowsShown = 120;
    /// Uids the periodic check asks for.
    static constexpr int checkedUids = 60;
    /// The newest cached rows whose bodies are fetched ahead, two at a time.
    static constexpr int prefetchedRows = 30;
    /// Pages in a row that one further page may ask for when they bring no new row.
    static constexpr int maxSkippedPages = 5;

    /// `folder`: the key the list was opened with, a folder id or "inbox".
    MailboxController(state::Ref ref, QString folder);

    const QString &folder() const { return m_folder; }

    // --- loading ----------------------------------------------------------------------
    /// Loads the first page with `filter` (default: the state's); the error view's retry.
    QCoro::Task<void> load(std::optional<MailFilter> filter = std::nullopt);
    /// Loads the first page again without a loading state.
    QCoro::Task<void> refresh();
    /// Appends the next page.
    QCoro::Task<void> loadMore();
    /// Loads with `filter` when it differs from the state's.
    void setFilter(MailFilter filter);

    // --- actions ----------------------------------------------------------------------
    /// Moves the rows to `target`; the moved rows, or none when nothing was moved.
    QCoro::Task<std::optional<QList<MessageSummary>>> moveMany(QList<qint64> uids, QString target);
    /// Puts a moved row back and moves it from `movedTo` to this folder.
    QCoro::Task<void> undoMove(MessageSummary row, QString movedTo);
    /// Archives the rows.
    QCoro::Task<void> bulk(QList<qint64> uids);
    QCoro::Task<void> setUnread(qint64 uid, bool unread);
    /// Marks the row read in the list and the cache without telling the service.
    void markReadLocally(qint64 uid);
    void toggleSelect(qint64 uid);
    void clearSelection();

private:
    // loading and the cache
    QCoro::Task<void> _start();
    QCoro::Task<QList<MessageSummary>> _readCache();
    QCoro::Task<void> _persistPage(Paged<QJsonObject> page, bool reconcile);
    /// The first page, for load() and refresh(); false when a newer first page was asked
    /// for meanwhile (its answer is dropped).
    QCoro::Task<void> _firstPage(MailFilter filter, bool showLoading);

    // keeping in step
    QCoro::Task<void> _poll();
    QCoro::Task<bool> _reconcile(std::shared_ptr<MailStore> store, QString account, QString folderKey);
    QCoro::Task<void> _prefetchBodies(std::shared_ptr<MailStore> store, QString account, QString folderKey);
    QCoro::Task<void> _prefetchOne(std::shared_ptr<MailStore> store, QString account, QString folderKey,
                                   QJsonObject row, bool remoteImages);

    // actions
    std::optional<MessageSummary> _find(qint64 uid) const;
    /// Takes the rows of `uids` out of the list and the selection and, with `count`, the
    /// distinct uids off the service's count; returns how much the count changed.
    qint64 _remove(const QList<qint64> &uids, bool count = true);
    /// Sets a row's unread flag; returns how much the list's count changed (an unread-only
    /// list counts the rows that are unread).
    qint64 _setUnreadFlag(qint64 uid, bool unread);
    void _patch(qint64 uid, MessageSummary::Changes change);
    /// Takes back a change of `delta` made to the count under `stamp`, unless a page of
    /// the service has brought its own count since.
    void _undoCount(qint64 delta, quint64 stamp);
    void _mirror(qint64 uid, FlagChange change);
    void _mirrorRemove(const QList<MessageSummary> &rows);
    /// Puts rows back in date order, without a row twice (a refresh may have brought it
    /// back); with `count`, the rows added are counted back in. Returns the rows added.
    qint64 _putBack(const QList<MessageSummary> &rows, bool count);
    /// The rows of `uids` that the list has, in the order of `uids`.
    QList<MessageSummary> _found(const QList<qint64> &uids) const;

    /// The folder key of the cache rows: the folder id the service reported, else the list's key.
    QString _cacheKey() const;
    ApiError _failure(std::exception_ptr error) const;
    void _invalidateFolders();
    void _update(const std::function<void(MailboxState &)> &change);

    QString m_folder;
    /// Counts first-page requests: an answer for an older one is dropped, and so is a
    /// further page asked before the newest first page.
    quint64 m_firstPageTicket = 0;
    quint64 m_moreTicket = 0;
    /// Changes whenever a page of the service sets the list's count: an optimistic change
    /// is taken back from the count only while the count is still the one it changed.
    quint64 m_countStamp = 0;
    bool _polling = false;
    bool _prefetching = false;
};

/// The controller of each opened folder, keyed by the folder text; rebuilt on every change
/// of identity.
extern const state::Family<state::NotifierProvider<MailboxController>, QString> mailboxProvider;
/// The period of the server check in milliseconds (30 s; tests shorten it).
extern const state::Provider<int> mailboxCheckPeriodProvider;

} // namespace sovra
