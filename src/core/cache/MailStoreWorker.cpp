// The worker's writes: folders, message pages with their pruning, bodies, and clearing
// an account.
#include "MailStoreWorker.h"
#include "core/errors/Log.h"


#include <QSqlError>
#include <QSqlQuery>

namespace sovra {

using namespace detail;

bool MailStoreWorker::putFolders(const QString &account, const QList<EncodedRow> &folders)
{
    return transaction("writing folders", [&]() {
        QSqlQuery *del = statement(sDeleteFolders);
        QSqlQuery *ins = statement(sInsertFolder);
        if (!del || !ins)
            return false;
        del->bindValue(0, text(account));
        if (!run(*del, "writing folders"))
            return false;
        for (qsizetype i = 0; i < folders.size(); ++i) {
            ins->bindValue(0, text(account));
            ins->bindValue(1, text(folders[i].id));
            ins->bindValue(2, qint64(i));
            ins->bindValue(3, folders[i].json);
            if (!run(*ins, "writing folders"))
                return false;
        }
        return true;
    });
}

bool MailStoreWorker::putMessages(const QString &account, const QString &folder, const QList<EncodedRow> &rows)
{
    return transaction("writing messages", [&]() { return writeRows(account, folder, rows); });
}

/// The rows and the folder's pruning in one transaction (one commit). When the pruning
/// fails, the transaction is rolled back and the page is written again on its own, so
/// a failed prune never costs the page. (A savepoint around the pruning would keep the
/// rows without writing them twice, but it makes SQLite journal every page the pruning
/// touches, which cost more than the second commit saves.) True when the page is stored.
bool MailStoreWorker::putPage(const QString &account, const QString &folder, const QList<EncodedRow> &rows)
{
    bool rowsWritten = false;
    if (m_usable && m_db) {
        if (directPage(account, folder, rows, rowsWritten))
            return true;
    } else if (transaction("writing a page", [&]() {
                   rowsWritten = writeRows(account, folder, rows);
                   return rowsWritten && pruneRows(account, folder);
               })) {
        return true;
    }
    if (!rowsWritten)
        return false;
    qCDebug(lcCache).noquote() << "[sovra-cache] pruning failed; writing the page without it";
    return putMessages(account, folder, rows);
}

bool MailStoreWorker::putBody(const QString &account, const QString &folder, qint64 uid, qint64 fetchedMs, const QByteArray &body)
{
    QSqlQuery *q = statement(sPutBody);
    if (!q)
        return false;
    q->bindValue(0, text(account));
    q->bindValue(1, text(folder));
    q->bindValue(2, uid);
    q->bindValue(3, fetchedMs);
    q->bindValue(4, body);
    return run(*q, "writing a body");
}

bool MailStoreWorker::prune(const QString &account, const QString &folder)
{
    // Both statements in one transaction: one commit instead of two.
    return transaction("pruning", [&]() { return pruneRows(account, folder); });
}

bool MailStoreWorker::clearAccount(const QString &account)
{
    if (!m_usable)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    const char *what = "clearing an account";
    // Deleted cells and freed pages are overwritten, not only unlinked.
    if (!q.exec(QStringLiteral("PRAGMA secure_delete = ON"))) {
        fail(q.lastError(), what);
        return false;
    }
    // The address as the rows were written (another letter case is another account here).
    const QStringList accounts{account};
    const bool cleared = transaction(what, [&]() {
        for (const QString &a : std::as_const(accounts))
            for (Statement s : {sClearFolders, sClearMessages, sClearBodies}) {
                QSqlQuery *st = statement(s);
                if (!st)
                    return false;
                st->bindValue(0, text(a));
                if (!run(*st, what))
                    return false;
            }
        return true;
    });
    if (!cleared)
        return false;
    // Rows rewritten before (flags patched, pages replaced) may have left older copies in
    // the pages' free space: the file is rebuilt, then the journal emptied, so that nothing
    // of the mailbox stays in either.
    // No statement may be in progress while the file is rebuilt.
    for (auto &[key, st] : m_statements)
        st->finish();
    for (auto &[key, st] : m_chunkStatements)
        st->finish();
    if (!q.exec(QStringLiteral("VACUUM"))) {
        fail(q.lastError(), what);
        return false;
    }
    if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) || !q.next() || q.value(0).toInt() != 0) {
        if (q.lastError().isValid())
            fail(q.lastError(), what);
        q.finish();
        return false;
    }
    q.finish();
    return true;
}

/// One insert-or-replace per row, inside the caller's transaction.
bool MailStoreWorker::writeRows(const QString &account, const QString &folder, const QList<EncodedRow> &rows)
{
    QSqlQuery *q = statement(sPutMessage);
    if (!q)
        return false;
    for (const EncodedRow &row : rows) {
        q->bindValue(0, text(account));
        q->bindValue(1, text(folder));
        q->bindValue(2, row.uid);
        q->bindValue(3, row.dateMs);
        q->bindValue(4, row.json);
        if (!run(*q, "writing messages"))
            return false;
    }
    return true;
}

/// The rows of the folder after the newest 1000, then the account's bodies after the
/// 3000 fetched last, inside the caller's transaction.
bool MailStoreWorker::pruneRows(const QString &account, const QString &folder)
{
    QSqlQuery *rows = statement(sPruneMessages);
    QSqlQuery *bodies = statement(sPruneBodies);
    if (!rows || !bodies)
        return false;
    rows->bindValue(0, text(account));
    rows->bindValue(1, text(folder));
    rows->bindValue(2, text(account));
    rows->bindValue(3, text(folder));
    rows->bindValue(4, MailStore::maxMessagesPerFolder);
    if (!run(*rows, "pruning messages"))
        return false;
    bodies->bindValue(0, text(account));
    bodies->bindValue(1, text(account));
    bodies->bindValue(2, MailStore::maxBodiesPerAccount);
    return run(*bodies, "pruning bodies");
}

/// putPage's transaction through SQLite's own interface: every value bound, the texts
/// as the UTF-8 they already are.
bool MailStoreWorker::directPage(const QString &account, const QString &folder, const QList<EncodedRow> &rows, bool &rowsWritten)
{
    const char *what = "writing a page";
    const QByteArray acc = account.toUtf8();
    const QByteArray fol = folder.toUtf8();
    if (!stepDirect(dBegin, what, [](sqlite3_stmt *) {}))
        return false;
    rowsWritten = true;
    for (const EncodedRow &row : rows) {
        rowsWritten = stepDirect(dPutMessage, "writing messages", [&](sqlite3_stmt *s) {
            bindText(s, 1, acc);
            bindText(s, 2, fol);
            sqlite3_bind_int64(s, 3, row.uid);
            sqlite3_bind_int64(s, 4, row.dateMs);
            bindText(s, 5, row.json);
        });
        if (!rowsWritten)
            break;
    }
    const bool done = rowsWritten
        && stepDirect(dPruneMessages, "pruning messages",
                      [&](sqlite3_stmt *s) {
                          bindText(s, 1, acc);
                          bindText(s, 2, fol);
                          bindText(s, 3, acc);
                          bindText(s, 4, fol);
                          sqlite3_bind_int(s, 5, MailStore::maxMessagesPerFolder);
                      })
        && stepDirect(dPruneBodies, "pruning bodies",
                      [&](sqlite3_stmt *s) {
                          bindText(s, 1, acc);
                          bindText(s, 2, acc);
                          sqlite3_bind_int(s, 3, MailStore::maxBodiesPerAccount);
                      })
        && stepDirect(dCommit, what, [](sqlite3_stmt *) {});
    if (done)
        return true;
    // A failure may have ended the transaction already (or replaced the connection).
    if (m_usable && m_db && !sqlite3_get_autocommit(m_db))
        stepDirect(dRollback, what, [](sqlite3_stmt *) {});
    return false;
}

} // namespace sovra
