// Loading, paging and the cache of a folder's list.
#include "MailboxController.h"

#include "FolderRef.h"
#include "MailProviders.h"

#include "L.h"
#include "core/auth/SessionProviders.h"
#include "core/auth/AuthController.h"
#include "core/auth/CacheAccount.h"
#include "core/cache/MailStore.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/SettledValue.h"
#include "core/storage/PreferencesStore.h"
#include "features/scheduled/MailListsStale.h"

#include <QTimer>

#include <algorithm>

namespace sovra {

namespace {

/// The rows shown that the service still lists under `filter`: an unread-only list no
/// longer holds a row marked read here, nor a starred-only list one unstarred.
qint64 inList(const QList<MessageSummary> &items, MailFilter filter)
{
    if (filter != MailFilter::Unread && filter != MailFilter::Starred)
        return items.size();
    return std::count_if(items.begin(), items.end(), [filter](const MessageSummary &m) {
        return filter == MailFilter::Unread ? m.isUnread() : m.isStarred();
    });
}

QList<MessageSummary> parseRows(const QList<QJsonObject> &rows)
{
    QList<MessageSummary> out;
    out.reserve(rows.size());
    for (const QJsonObject &row : rows)
        out.append(MessageSummary::parse(row));
    return out;
}

} // namespace

MailboxController::MailboxController(state::Ref ref, QString folder)
    : Notifier(ref), IdentityBound(ref), m_folder(std::move(folder))
{
    // Other features mark lists stale through these counters (they cannot see this one).
    ref.watch(mailListRevisionProvider(m_folder));
    // A drafts list under another key also hears when drafts change (the folder list is read,
    // not watched).
    if (m_folder != u"drafts" && ref.container().exists(foldersProvider)
        && isDraftsList(m_folder, state::currentValue(ref.container(), foldersProvider).value.value_or(QList<Folder>())))
        ref.watch(mailListRevisionProvider(QStringLiteral("drafts")));
    // _start runs right after the holder has handed out its first state, before other
    // pending work.
    QMetaObject::invokeMethod(
        this, [this]() { _start(); }, Qt::QueuedConnection);
    // The timer belongs to this build: a rebuild or disposal deletes it with the scope.
    auto *timer = new QTimer(ref.scope());
    timer->setInterval(ref.read(mailboxCheckPeriodProvider));
    std::weak_ptr<state::BuildScope> token = ref.token();
    QObject::connect(timer, &QTimer::timeout, this, [this, token]() {
        if (auto scope = token.lock(); scope && scope->alive)
            _poll();
    });
    timer->start();
}

// --- helpers ---------------------------------------------------------------------------

QString MailboxController::_cacheKey() const
{
    const auto &meta = state().meta;
    return meta && meta->folderId() ? *meta->folderId() : m_folder;
}

ApiError MailboxController::_failure(std::exception_ptr error) const
{
    return toApiError(error, *ref().read(lProvider));
}

void MailboxController::_invalidateFolders()
{
    if (_live())
        ref().container().invalidate(foldersProvider);
}

void MailboxController::_update(const std::function<void(MailboxState &)> &change)
{
    MailboxState next = state();
    change(next);
    setState(std::move(next));
}

// --- loading ---------------------------------------------------------------------------

QCoro::Task<void> MailboxController::_start()
{
    auto self = shared_from_this();
    // A first page asked for before this ran (a filter chosen as the list was opened) is
    // the list's first load: asking again would only repeat it.
    const bool asked = m_firstPageTicket > 0;
    // Both start now; load() marks the list loading before it first waits.
    QCoro::Task<QList<MessageSummary>> cached = _readCache();
    std::optional<QCoro::Task<void>> loading;
    if (!asked)
        loading.emplace(load());
    const QList<MessageSummary> rows = co_await std::move(cached);
    // The cache only stands in while the first page is still on its way.
    const MailboxState &s = state();
    if (_live() && !rows.isEmpty() && s.loading && s.items.isEmpty() && s.filter == MailFilter::All) {
        _update([&](MailboxState &next) {
            next.items = rows;
            next.loading = false;
            next.fromCache = true;
        });
    }
    if (loading)
        co_await std::move(*loading);
}

QCoro::Task<QList<MessageSummary>> MailboxController::_readCache()
{
    auto self = shared_from_this();
    const std::optional<QString> account = _account();
    if (!account)
        co_return {};
    try {
        std::shared_ptr<MailStore> store = co_await _store();
        if (!store || !_live())
            co_return {};
        const QString key = co_await storedFolderKey(ref().read(preferencesStoreProvider), *account, m_folder);
        if (!_live())
            co_return {};
        co_return co_await store->messageRecords(*account, key, cachedRowsShown);
    } catch (...) {
        co_return {};
    }
}

QCoro::Task<void> MailboxController::load(std::optional<MailFilter> filter)
{
    auto self = shared_from_this();
    const MailFilter chosen = filter.value_or(state().filter);
    const bool otherFilter = chosen != state().filter;
    _update([&](MailboxState &s) {
        if (otherFilter) {
            // Rows of the previous filter never show under the new one.
            s.items.clear();
            s.meta.reset();
            s.fromCache = false;
            ++m_countStamp;
        }
        s.loading = s.items.isEmpty();
        s.filter = chosen;
        s.error.reset();
        s.selected.clear();
    });
    co_await _firstPage(chosen, false);
}

QCoro::Task<void> MailboxController::refresh()
{
    auto self = shared_from_this();
    co_await _firstPage(state().filter, true);
}

QCoro::Task<void> MailboxController::_firstPage(MailFilter filter, bool refreshing)
{
    // A newer first page (a reload, a refresh, another filter) makes this answer stale,
    // and a further page asked before it is dropped when it arrives.
    const quint64 ticket = ++m_firstPageTicket;
    Paged<QJsonObject> page;
    QList<MessageSummary> rows;
    std::exception_ptr failure;
    try {
        page = co_await _api()->messagesRaw(mailFilterQuery(filter), m_folder, 1, pageSize);
        rows = parseRows(page.items());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!_live() || ticket != m_firstPageTicket)
        co_return;
    if (failure) {
        const ApiError error = _failure(failure);
        _update([&](MailboxState &s) {
            s.loading = false;
            s.error = error;
        });
        co_return;
    }
    ++m_countStamp;
    _update([&](MailboxState &s) {
        s.items = rows;
        s.meta = page.meta();
        s.loading = false;
        s.loadingMore = false;
        s.fromCache = false;
        s.error.reset();
    });
    if (refreshing)
        _invalidateFolders();
    if (filter == MailFilter::All)
        co_await _persistPage(std::move(page), true);
}

QCoro::Task<void> MailboxController::loadMore()
{
    auto self = shared_from_this();
    const MailboxState &s = state();
    if (s.loadingMore || s.loading || !s.meta || s.meta->page() >= s.meta->lastPage())
        co_return;
    const PageMeta meta = *s.meta;
    const MailFilter filter = s.filter;
    // The size the service reported: asking with another size would skip or repeat rows.
    const qint64 reported = meta.reportedPerPage().value_or(0);
    const int size = reported > 0 ? int(qMin<qint64>(reported, 1000)) : pageSize;
    // The page that holds the first row not shown yet. Rows the list dropped or put back
    // left or came back to the service's list too, so the rows shown that still belong to
    // the list stand for the service's first rows; new mail above them only pushes rows
    // down, which repeats rows (they are skipped) and never passes one. A page by the
    // number after the last one loaded would pass a row for every row removed here.
    qint64 nextPage = std::min<qint64>(inList(s.items, filter) / size + 1, meta.lastPage());
    const quint64 firstPage = m_firstPageTicket;
    const quint64 ticket = ++m_moreTicket;
    _update([](MailboxState &next) { next.loadingMore = true; });

    // A page that brings nothing new (enough new mail above pushed the shown rows down by
    // a page) is followed by the next one, a few pages at most.
    for (int asked = 0;; ++asked) {
        Paged<QJsonObject> page;
        QList<MessageSummary> rows;
        std::exception_ptr failure;
        try {
            page = co_await _api()->messagesRaw(mailFilterQuery(filter), m_folder, int(nextPage), size);
            rows = parseRows(page.items());
        } catch (...) {
            failure = std::current_exception();
        }
        if (!_live() || ticket != m_moreTicket)
            co_return;
        if (firstPage != m_firstPageTicket) {
            // The list was reloaded meanwhile: this page continues a list that is gone.
            _update([](MailboxState &next) { next.loadingMore = false; });
            co_return;
        }
        if (failure) {
            const ApiError error = _failure(failure);
            _update([&](MailboxState &next) {
                next.loadingMore = false;
                next.error = error;
            });
            co_return;
        }
        PageMeta answered;
        if (page.meta()) {
            answered = *page.meta();
        } else {
            // Without a paging block this page is taken as the last, so that no page is
            // asked for again.
            PageMeta::Fields f = meta.fields();
            f.page = f.lastPage = nextPage;
            answered = PageMeta(f);
        }
        qsizetype added = 0;
        ++m_countStamp;
        _update([&](MailboxState &next) {
            const qsizetype before = next.items.size();
            appendUnseen(next.items, rows, [](const MessageSummary &m) { return m.uid(); });
            added = next.items.size() - before;
            next.meta = answered;
        });
        if (added == 0 && answered.page() < answered.lastPage() && asked < maxSkippedPages) {
            nextPage = answered.page() + 1;
            continue;
        }
        _update([](MailboxState &next) { next.loadingMore = false; });
        if (filter == MailFilter::All)
            co_await _persistPage(std::move(page), false);
        co_return;
    }
}

void MailboxController::setFilter(MailFilter filter)
{
    if (filter != state().filter)
        load(filter);
}

QCoro::Task<void> MailboxController::_persistPage(Paged<QJsonObject> page, bool reconcile)
{
    auto self = shared_from_this();
    const std::optional<QString> account = _account();
    if (!account)
        co_return;
    const QString key = page.meta() && page.meta()->folderId() ? *page.meta()->folderId() : m_folder;
    try {
        std::shared_ptr<MailStore> store = co_await _store();
        if (!store || !_live())
            co_return;
        if (!co_await store->putPage(*account, key, page.items()) || !_live())
            co_return;
        if (key != m_folder) {
            // Only the service's own folder id keys the rows; the list key remembers it.
            co_await rememberFolderKey(ref().read(preferencesStoreProvider), *account, m_folder, key);
            if (!_live())
                co_return;
            const QSet<qint64> stale = co_await store->uids(*account, m_folder);
            if (!_live())
                co_return;
            if (!stale.isEmpty())
                co_await store->removeMessages(*account, m_folder, stale.values());
        }
        if (reconcile && !co_await _reconcile(store, *account, key))
            co_return;
        if (!_live())
            co_return;
        _prefetchBodies(store, *account, key); // runs on by itself
    } catch (...) {
        // The cache only speeds things up; the list state stays as it is.
    }
}

} // namespace sovra
