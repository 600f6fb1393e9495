// Keeping a folder's list and its cache in step with the server: the periodic check,
// the reconciliation after a first page, and the body prefetch.
#include "MailboxController.h"

#include "MailProviders.h"
#include "RemoteImages.h"

#include "core/api/SovraApi.h"
#include "core/cache/MailStore.h"

#include <QScopeGuard>

#include <algorithm>

namespace sovra {

namespace {

/// The entry's "uid" when it is a JSON integer.
std::optional<qint64> integerUid(const QJsonObject &entry)
{
    const QJsonValue v = entry.value(QLatin1String("uid"));
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d != std::floor(d) || std::abs(d) > 9.0e15)
        return std::nullopt;
    return qint64(d);
}

/// A flag member equals the row's flag only when it is a boolean of the same value.
bool sameFlag(const QJsonObject &entry, const char *key, bool flag)
{
    const QJsonValue v = entry.value(QLatin1String(key));
    return v.isBool() && v.toBool() == flag;
}

} // namespace

QCoro::Task<void> MailboxController::_poll()
{
    auto self = shared_from_this();
    const MailboxState &s = state();
    if (_polling || s.loading || s.filter != MailFilter::All || s.items.isEmpty())
        co_return;
    _polling = true;
    const auto done = qScopeGuard([this]() { _polling = false; });
    try {
        const QString key = _cacheKey();
        const QList<QJsonObject> answer = co_await _api()->folderUids(key, checkedUids);
        if (!_live() || answer.isEmpty())
            co_return;

        qint64 serverNewest = 0;
        QHash<qint64, QJsonObject> byUid;
        for (const QJsonObject &entry : answer) {
            if (const std::optional<qint64> uid = integerUid(entry)) {
                serverNewest = std::max(serverNewest, *uid);
                byUid.insert(*uid, entry);
            }
        }
        qint64 listNewest = 0;
        for (const MessageSummary &row : state().items)
            listNewest = std::max(listNewest, row.uid());
        if (listNewest < serverNewest) {
            co_await refresh(); // something newer arrived: the first page again
            co_return;
        }

        // Flags changed elsewhere. Computed from the rows as they are now, so that a row
        // removed meanwhile stays removed and one added meanwhile is kept.
        bool changed = false;
        QList<MessageSummary> rows = state().items;
        for (MessageSummary &row : rows) {
            const auto it = byUid.constFind(row.uid());
            if (it == byUid.constEnd())
                continue;
            if (sameFlag(*it, "is_unread", row.isUnread()) && sameFlag(*it, "is_starred", row.isStarred()))
                continue;
            row = row.copyWith({.isStarred = it->value(QLatin1String("is_starred")).toBool(false),
                                .isUnread = it->value(QLatin1String("is_unread")).toBool(false)});
            changed = true;
        }
        if (!changed)
            co_return;
        _update([&](MailboxState &next) { next.items = rows; });
        _invalidateFolders();

        const std::optional<QString> account = _account();
        if (!account)
            co_return;
        std::shared_ptr<MailStore> store = co_await _store();
        if (!store || !_live())
            co_return;
        QList<std::pair<qint64, QJsonObject>> patches;
        for (const MessageSummary &row : std::as_const(rows)) {
            if (byUid.contains(row.uid()))
                patches.append({row.uid(), flagMembers({.unread = row.isUnread(), .starred = row.isStarred()})});
        }
        co_await store->patchMessages(*account, _cacheKey(), patches);
    } catch (...) {
        // A failed check is simply tried again at the next tick.
    }
}

QCoro::Task<bool> MailboxController::_reconcile(std::shared_ptr<MailStore> store, QString account, QString folderKey)
{
    auto self = shared_from_this();
    try {
        const QList<QJsonObject> answer = co_await _api()->folderUids(folderKey);
        if (!_live())
            co_return false;
        // One job: rows the server no longer has within its window go (an empty answer
        // empties the folder), flags are written over the rest.
        co_return co_await store->reconcile(account, folderKey, answer);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<void> MailboxController::_prefetchBodies(std::shared_ptr<MailStore> store, QString account,
                                                     QString folderKey)
{
    auto self = shared_from_this();
    if (_prefetching)
        co_return;
    _prefetching = true;
    const auto done = qScopeGuard([this]() { _prefetching = false; });
    try {
        const QList<QJsonObject> rows = co_await store->messages(account, folderKey, prefetchedRows);
        if (!_live())
            co_return;
        const bool remoteImages = co_await remoteImagesOn(ref().container());
        // Two bodies at a time; the mailbox may change between two pairs.
        for (qsizetype i = 0; i < rows.size(); i += 2) {
            if (!_live() || _account() != account)
                co_return;
            QCoro::Task<void> first = _prefetchOne(store, account, folderKey, rows.at(i), remoteImages);
            std::optional<QCoro::Task<void>> second;
            if (i + 1 < rows.size())
                second.emplace(_prefetchOne(store, account, folderKey, rows.at(i + 1), remoteImages));
            co_await std::move(first);
            if (second)
                co_await std::move(*second);
        }
    } catch (...) {
        // Prefetching is only a head start; the reader fetches what is missing.
    }
}

QCoro::Task<void> MailboxController::_prefetchOne(std::shared_ptr<MailStore> store, QString account,
                                                  QString folderKey, QJsonObject row, bool remoteImages)
{
    auto self = shared_from_this();
    const std::optional<qint64> uid = integerUid(row);
    if (!uid)
        co_return;
    try {
        if (co_await store->hasBody(account, folderKey, *uid) || !_live())
            co_return;
        const QJsonObject body = co_await _api()->messageRaw(*uid, folderKey, true, false, remoteImages);
        if (!_live())
            co_return;
        co_await store->putBody(account, folderKey, *uid, body);
    } catch (...) {
        // This row only.
    }
}

} // namespace sovra
