// Patching cached rows, reconciling a folder with the server's list, and removing rows.
#include "MailStoreWorker.h"
#include "core/errors/Log.h"

namespace sovra {

using namespace detail;

// Reads the cached row through QtSql, decodes it, copies each key of `patch` over the stored
// object and writes the result back. It returns false when a statement is missing, the row is
// absent, its text is not a JSON object, or a statement fails. Keys are replaced whole, with no
// deep merge: stored {"seen":false,"subject":"x"} patched with {"seen":true} becomes
// {"seen":true,"subject":"x"}.
bool MailStoreWorker::patchMessage(const QString &account, const QString &folder, qint64 uid, const QJsonObject &patch)
{
    QSqlQuery *read = statement(sMessageJson);
    QSqlQuery *write = statement(sUpdateMessageJson);
    if (!read || !write)
        return false;
    read->bindValue(0, text(account));
    read->bindValue(1, text(folder));
    read->bindValue(2, uid);
    if (!run(*read, "patching a message"))
        return false;
    // Only the first text is used; an empty result means the uid is not cached here, which counts
    // as failure.
    const TextRows found = readTexts(*read, "patching a message");
    if (found.isEmpty())
        return false;
    QJsonObject merged;
    try {
        merged = decode(found.at(0));
    } catch (const DecodeError &) {
        qCDebug(lcCache).noquote() << "[sovra-cache] patching a message found a row that is not a JSON object";
        return false;
    }
    for (auto it = patch.begin(); it != patch.end(); ++it)
        merged.insert(it.key(), it.value());
    // Bound in the UPDATE's placeholder order: the new text first, then the account, folder and
    // uid of the WHERE clause.
    write->bindValue(0, encode(merged));
    write->bindValue(1, text(account));
    write->bindValue(2, text(folder));
    write->bindValue(3, uid);
    return run(*write, "patching a message");
}

/// Every patch in one transaction: each row is read, merged and written in turn, so
/// two patches of one uid are both kept.
bool MailStoreWorker::patchMessages(const QString &account, const QString &folder,
                                    const QList<std::pair<qint64, QJsonObject>> &patches)
{
    const char *what = "patching messages";
    const FolderKeys keys(account, folder);
    return inTransaction(what, [&]() {
        // Each uid is read again from the table rather than from an earlier result, so a second
        // patch of one uid sees the first patch's write.
        for (const auto &[uid, patch] : patches) {
            std::optional<QByteArray> stored;
            if (!readJson(keys, uid, stored, what))
                return false;
            QJsonObject merged;
            // A row that is not cached or not a JSON object is skipped; the rest of the batch
            // still runs and can still return true.
            if (!stored || !decodeRow(*stored, merged, what))
                continue;
            for (auto it = patch.begin(); it != patch.end(); ++it)
                merged.insert(it.key(), it.value());
            // A failed read or write ends the loop with false, which is handed to inTransaction.
            if (!writeJson(keys, uid, encode(merged), what))
                return false;
        }
        return true;
    });
}

/// `server` is sorted by uid with one entry per uid; an empty list empties the folder.
bool MailStoreWorker::reconcile(const QString &account, const QString &folder, const QList<ServerEntry> &server)
{
    const char *what = "reconciling a folder";
    const FolderKeys keys(account, folder);
    return inTransaction(what, [&]() {
        // With no server entries, the folder's messages and bodies are deleted outright and the
        // window walk is skipped; that walk also needs server.first().
        if (server.isEmpty())
            return clearFolder(keys, what);
        QList<qint64> gone;
        QList<FlagUpdate> changed;
        // Rows in `gone` are deleted, from both messages and bodies, before any flags are
        // rewritten. Rows with a uid below the server's first uid are outside the window and stay.
        if (!readWindow(keys, server, gone, changed, what) || !deleteUids(keys, gone, what))
            return false;
        for (const FlagUpdate &u : std::as_const(changed)) {
            QJsonObject row;
            if (!decodeRow(u.json, row, what))
                continue;
            // Only flags whose bit is set in `held` are written, each from the same bit of
            // `values`. For example, held 0b101 with values 0b001 sets flag 0 to true and flag 2
            // to false, and leaves flag 1 untouched.
            for (int f = 0; f < kFlagCount; ++f) {
                if ((u.entry.held >> f) & 1)
                    row.insert(kFlagNames[f], bool((u.entry.values >> f) & 1));
            }
            if (!writeJson(keys, u.uid, encode(row), what))
                return false;
        }
        return true;
    });
}

bool MailStoreWorker::removeMessages(const QString &account, const QString &folder, const QList<qint64> &uids)
{
    // Runs deleteUids directly, without inTransaction around it.
    return deleteUids(FolderKeys(account, folder), uids, "removing messages");
}

/// The row's JSON text into `out` (none when the row is not cached); false on failure.
bool MailStoreWorker::readJson(const FolderKeys &keys, qint64 uid, std::optional<QByteArray> &out, const char *what)
{
    // Cleared first so that every return path, failing or not, leaves `out` empty unless a row was
    // read.
    out.reset();
    if (sqlite3_stmt *s = direct(dMessageJson)) {
        bindText(s, 1, keys.account8);
        bindText(s, 2, keys.folder8);
        sqlite3_bind_int64(s, 3, uid);
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW)
            out = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
        // One row is all the query can give, so a row is passed on as SQLITE_DONE; any other code
        // goes to endDirect as it came.
        return endDirect(s, rc == SQLITE_ROW ? SQLITE_DONE : rc, what);
    }
    QSqlQuery *q = statement(sMessageJson);
    if (!q)
        return false;
    q->bindValue(0, keys.account);
    q->bindValue(1, keys.folder);
    q->bindValue(2, uid);
    if (!run(*q, what))
        return false;
    if (q->next())
        out = q->value(0).toByteArray();
    // The error is taken before finish releases the statement's result.
    const QSqlError error = q->lastError();
    q->finish();
    if (error.isValid()) {
        fail(error, what);
        return false;
    }
    return true;
}

bool MailStoreWorker::writeJson(const FolderKeys &keys, qint64 uid, const QByteArray &json, const char *what)
{
    if (direct(dUpdateMessageJson)) {
        // SQLite numbers placeholders from 1, while the QtSql path below binds from 0.
        return stepDirect(dUpdateMessageJson, what, [&](sqlite3_stmt *s) {
            bindText(s, 1, json);
            bindText(s, 2, keys.account8);
            bindText(s, 3, keys.folder8);
            sqlite3_bind_int64(s, 4, uid);
        });
    }
    QSqlQuery *q = statement(sUpdateMessageJson);
    if (!q)
        return false;
    q->bindValue(0, json);
    q->bindValue(1, keys.account);
    q->bindValue(2, keys.folder);
    q->bindValue(3, uid);
    return run(*q, what);
}

/// A stored text as a map; one that is not a JSON object is logged and skipped.
bool MailStoreWorker::decodeRow(const QByteArray &json, QJsonObject &out, const char *what)
{
    try {
        out = decode(json);
        return true;
    } catch (const DecodeError &) {
        // Logged at debug level only; the caller decides to skip the row.
        qCDebug(lcCache).noquote() << "[sovra-cache]" << what << "skipped a row that is not a JSON object";
        return false;
    }
}

/// The rows and bodies of the uids, in chunks of at most uidChunkSize.
bool MailStoreWorker::deleteUids(const FolderKeys &keys, const QList<qint64> &uids, const char *what)
{
    // Uids go in slices of at most uidChunkSize. For example, 7 uids with a chunk size of 3 give
    // slices of 3, 3 and 1. An empty list runs no statement and returns true.
    for (qsizetype at = 0; at < uids.size(); at += MailStore::uidChunkSize) {
        const int n = int(qMin<qsizetype>(MailStore::uidChunkSize, uids.size() - at));
        // Each slice is deleted from messages and then from bodies, so a removed message also
        // loses its cached body.
        for (const char *table : {"messages", "bodies"}) {
            if (m_usable && m_db) {
                // The statement depends on both the table and the slice length, because it holds
                // one uid placeholder per uid: placeholders 1 and 2 are the account and folder,
                // then 3 to n+2 are the uids.
                sqlite3_stmt *chunk = directChunk(table, n, what);
                if (!chunk || !stepDirect(chunk, what, [&](sqlite3_stmt *s) {
                        bindText(s, 1, keys.account8);
                        bindText(s, 2, keys.folder8);
                        for (int i = 0; i < n; ++i)
                            sqlite3_bind_int64(s, 3 + i, uids[at + i]);
                    }))
                    return false;
                // The QtSql path is used only when there is no direct connection.
                continue;
            }
            QSqlQuery *q = chunkStatement(table, n);
            if (!q)
                return false;
            q->bindValue(0, keys.account);
            q->bindValue(1, keys.folder);
            for (int i = 0; i < n; ++i)
                q->bindValue(2 + i, uids[at + i]);
            if (!run(*q, what))
                return false;
        }
    }
    return true;
}

bool MailStoreWorker::clearFolder(const FolderKeys &keys, const char *what)
{
    // The messages and then the bodies of one folder. Each goes through the direct statement when
    // it is prepared and through QtSql otherwise.
    for (const auto &[d, q] : {std::pair(dClearFolderMessages, sClearFolderMessages),
                               std::pair(dClearFolderBodies, sClearFolderBodies)}) {
        if (direct(d)) {
            if (!stepDirect(d, what, [&](sqlite3_stmt *s) {
                    bindText(s, 1, keys.account8);
                    bindText(s, 2, keys.folder8);
                }))
                return false;
            continue;
        }
        QSqlQuery *stmt = statement(q);
        if (!stmt)
            return false;
        stmt->bindValue(0, keys.account);
        stmt->bindValue(1, keys.folder);
        if (!run(*stmt, what))
            return false;
    }
    return true;
}

/// Walks the folder's cached rows from the smallest listed uid up beside the server's
/// entries (both in uid order): a row the list lacks goes to `gone`, a row whose flags
/// differ from its entry's goes to `changed` with its text. The flags are read off the
/// text without decoding it, so that only the rows that change are decoded.
bool MailStoreWorker::readWindow(const FolderKeys &keys, const QList<ServerEntry> &server, QList<qint64> &gone,
                                 QList<FlagUpdate> &changed, const char *what)
{
    // Cursor into `server`. It only moves forward, because the rows come in ascending uid order
    // and the list is sorted the same way.
    qsizetype at = 0;
    const auto visit = [&](qint64 uid, QByteArrayView json, auto &&copy) {
        // Server entries below this row's uid are uids the cache does not hold; they are passed
        // over and not reported.
        while (at < server.size() && server[at].uid < uid)
            ++at;
        if (at == server.size() || server[at].uid != uid) {
            gone.append(uid);
            return;
        }
        const ServerEntry &entry = server[at];
        // An entry with no held flags has nothing to compare, so the row is kept as it is.
        if (!entry.held)
            return;
        std::optional<bool> current[kFlagCount];
        // When topLevelBools returns false, the comparison loop does not run and the row counts as
        // changed, so it gets decoded.
        bool holds = MailStore::topLevelBools(json, kFlagNames, current);
        for (int f = 0; f < kFlagCount && holds; ++f) {
            if ((entry.held >> f) & 1)
                holds = current[f] == bool((entry.values >> f) & 1);
        }
        if (!holds)
            changed.append({uid, entry, copy()});
    };
    if (sqlite3_stmt *s = direct(dWindow)) {
        bindText(s, 1, keys.account8);
        bindText(s, 2, keys.folder8);
        // `server` is not empty here, because reconcile handles the empty list before calling.
        sqlite3_bind_int64(s, 3, server.first().uid);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const QByteArrayView json(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)), sqlite3_column_bytes(s, 1));
            // The view points into SQLite's column memory, which the next step invalidates, so a
            // row that is kept is copied right away.
            visit(sqlite3_column_int64(s, 0), json, [&] { return json.toByteArray(); });
        }
        // After the loop, rc is SQLITE_DONE on success or the error that ended the walk.
        return endDirect(s, rc, what);
    }
    QSqlQuery *q = statement(sWindow);
    if (!q)
        return false;
    q->bindValue(0, keys.account);
    q->bindValue(1, keys.folder);
    q->bindValue(2, server.first().uid);
    if (!run(*q, what))
        return false;
    while (q->next()) {
        const QByteArray json = q->value(1).toByteArray();
        // This path already holds its own QByteArray, so `copy` just returns it.
        visit(q->value(0).toLongLong(), json, [&] { return json; });
    }
    const QSqlError error = q->lastError();
    q->finish();
    if (error.isValid()) {
        fail(error, what);
        return false;
    }
    return true;
}

} // namespace sovra
