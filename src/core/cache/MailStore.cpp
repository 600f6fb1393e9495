#include "MailStore.h"

#include "core/api/models/FormatError.h"
#include "core/api/models/JsonRead.h"
#include "core/storage/AsyncGuards.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>

#include <sqlite3.h>

namespace sovra {

namespace {

const char *const kCreateStatements[] = {
    "CREATE TABLE folders (account TEXT NOT NULL, id TEXT NOT NULL, position INTEGER NOT NULL, json TEXT NOT NULL, "
    "PRIMARY KEY (account, id))",
    "CREATE TABLE messages (account TEXT NOT NULL, folder TEXT NOT NULL, uid INTEGER NOT NULL, date_ms INTEGER NOT NULL, "
    "json TEXT NOT NULL, PRIMARY KEY (account, folder, uid))",
    "CREATE INDEX messages_order ON messages (account, folder, date_ms DESC, uid DESC)",
    "CREATE TABLE bodies (account TEXT NOT NULL, folder TEXT NOT NULL, uid INTEGER NOT NULL, fetched_ms INTEGER NOT NULL, "
    "json TEXT NOT NULL, PRIMARY KEY (account, folder, uid))",
    "CREATE INDEX bodies_age ON bodies (account, fetched_ms)",
};

// JSON texts travel to and from SQLite as UTF-8 bytes: bound as a blob and cast to TEXT
// on the way in, read back cast to a blob, so no text is converted twice.
enum Statement {
    sFolders,
    sDeleteFolders,
    sInsertFolder,
    sMessages,
    sPutMessage,
    sMessageJson,
    sUpdateMessageJson,
    sUids,
    sWindow,
    sClearFolderMessages,
    sClearFolderBodies,
    sBody,
    sPutBody,
    sHasBody,
    sPruneMessages,
    sPruneBodies,
    sClearFolders,
    sClearMessages,
    sClearBodies,
    sBegin,
    sCommit,
    sRollback,
    statementCount,
};

const char *sqlOf(Statement s)
{
    switch (s) {
    case sFolders: return "SELECT CAST(json AS BLOB) FROM folders WHERE account = ? ORDER BY position";
    case sDeleteFolders: return "DELETE FROM folders WHERE account = ?";
    case sInsertFolder: return "INSERT INTO folders (account, id, position, json) VALUES (?, ?, ?, CAST(? AS TEXT))";
    case sMessages:
        return "SELECT CAST(json AS BLOB) FROM messages WHERE account = ? AND folder = ? "
               "ORDER BY date_ms DESC, uid DESC LIMIT ?";
    case sPutMessage:
        return "INSERT OR REPLACE INTO messages (account, folder, uid, date_ms, json) VALUES (?, ?, ?, ?, CAST(? AS TEXT))";
    case sMessageJson: return "SELECT CAST(json AS BLOB) FROM messages WHERE account = ? AND folder = ? AND uid = ?";
    case sUpdateMessageJson: return "UPDATE messages SET json = CAST(? AS TEXT) WHERE account = ? AND folder = ? AND uid = ?";
    case sUids: return "SELECT uid FROM messages WHERE account = ? AND folder = ?";
    case sWindow:
        return "SELECT uid, CAST(json AS BLOB) FROM messages WHERE account = ? AND folder = ? AND uid >= ? ORDER BY uid";
    case sClearFolderMessages: return "DELETE FROM messages WHERE account = ? AND folder = ?";
    case sClearFolderBodies: return "DELETE FROM bodies WHERE account = ? AND folder = ?";
    case sBody: return "SELECT CAST(json AS BLOB) FROM bodies WHERE account = ? AND folder = ? AND uid = ?";
    case sPutBody:
        return "INSERT OR REPLACE INTO bodies (account, folder, uid, fetched_ms, json) VALUES (?, ?, ?, ?, CAST(? AS TEXT))";
    case sHasBody: return "SELECT 1 FROM bodies WHERE account = ? AND folder = ? AND uid = ? LIMIT 1";
    case sPruneMessages:
        return "DELETE FROM messages WHERE account = ? AND folder = ? AND uid IN (SELECT uid FROM messages "
               "WHERE account = ? AND folder = ? ORDER BY date_ms DESC, uid DESC LIMIT -1 OFFSET ?)";
    case sPruneBodies:
        return "DELETE FROM bodies WHERE account = ? AND rowid IN (SELECT rowid FROM bodies WHERE account = ? "
               "ORDER BY fetched_ms DESC LIMIT -1 OFFSET ?)";
    case sClearFolders: return "DELETE FROM folders WHERE account = ?";
    case sClearMessages: return "DELETE FROM messages WHERE account = ?";
    case sClearBodies: return "DELETE FROM bodies WHERE account = ?";
    case sBegin: return "BEGIN";
    case sCommit: return "COMMIT";
    case sRollback: return "ROLLBACK";
    case statementCount: break;
    }
    return "";
}

QByteArray encode(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

/// A stored JSON text as an object; a text that is not a JSON object fails the read.
struct DecodeError {};
QJsonObject decode(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw DecodeError{};
    return doc.object();
}

/// The stored texts as maps; one that is not a JSON object makes the whole read count
/// as an empty cache.
template<class Texts>
QList<QJsonObject> decodeAll(const Texts &texts, const char *what)
{
    QList<QJsonObject> out;
    out.reserve(texts.size());
    try {
        for (qsizetype i = 0; i < texts.size(); ++i)
            out.append(decode(texts.at(i)));
    } catch (const DecodeError &) {
        qDebug().noquote() << "[sovra-cache]" << what << "found a row that is not a JSON object";
        out.clear();
    }
    return out;
}

// The list reads and the batch writes, run through SQLite's own interface on the driver's
// connection, with statements prepared once per connection.
enum DirectStatement {
    dFolders,
    dMessages,
    dPutMessage,
    dPruneMessages,
    dPruneBodies,
    dMessageJson,
    dUpdateMessageJson,
    dWindow,
    dClearFolderMessages,
    dClearFolderBodies,
    dBegin,
    dCommit,
    dRollback,
    directStatementCount
};

const char *directSqlOf(DirectStatement s)
{
    switch (s) {
    case dFolders: return "SELECT json FROM folders WHERE account = ? ORDER BY position";
    case dMessages:
        return "SELECT json FROM messages WHERE account = ? AND folder = ? ORDER BY date_ms DESC, uid DESC LIMIT ?";
    case dPutMessage: return "INSERT OR REPLACE INTO messages (account, folder, uid, date_ms, json) VALUES (?, ?, ?, ?, ?)";
    case dPruneMessages: return sqlOf(sPruneMessages);
    case dPruneBodies: return sqlOf(sPruneBodies);
    case dMessageJson: return "SELECT json FROM messages WHERE account = ? AND folder = ? AND uid = ?";
    case dUpdateMessageJson: return "UPDATE messages SET json = ? WHERE account = ? AND folder = ? AND uid = ?";
    case dWindow: return "SELECT uid, json FROM messages WHERE account = ? AND folder = ? AND uid >= ? ORDER BY uid";
    case dClearFolderMessages: return sqlOf(sClearFolderMessages);
    case dClearFolderBodies: return sqlOf(sClearFolderBodies);
    case dBegin: return "BEGIN";
    case dCommit: return "COMMIT";
    case dRollback: return "ROLLBACK";
    case directStatementCount: break;
    }
    return "";
}

/// The flags a server entry may carry.
const QLatin1String kFlagNames[] = {QLatin1String("is_unread"), QLatin1String("is_starred"),
                                    QLatin1String("is_answered")};
constexpr int kFlagCount = int(std::size(kFlagNames));

/// "DELETE FROM <table> ... uid IN (?, ...)" with `n` placeholders; the text depends only
/// on the count, the uids are bound.
QByteArray chunkSql(const char *table, int n)
{
    QByteArray sql = QByteArray("DELETE FROM ") + table + " WHERE account = ? AND folder = ? AND uid IN (";
    sql.reserve(sql.size() + 3 * n + 1);
    for (int i = 0; i < n; ++i)
        sql += i ? ", ?" : "?";
    sql += ')';
    return sql;
}

std::atomic<int> g_connectionSerial{0};
std::atomic<bool> g_directReads{true};

} // namespace

/// JSON texts read by the worker, packed end to end in one buffer: one allocation for a
/// whole list, and the caller decodes each text in place.
struct TextRows {
    QByteArray buffer;
    QList<qsizetype> ends; ///< where each text ends in the buffer

    /// Room for `expected` texts like the first one (bounded: a limit may be far larger
    /// than what the folder holds).
    void reserve(int expected, qsizetype firstSize)
    {
        const qsizetype n = qBound(1, expected, MailStore::maxMessagesPerFolder);
        ends.reserve(n);
        buffer.reserve(n * (firstSize + firstSize / 4));
    }
    void append(const char *data, qsizetype size)
    {
        buffer.append(data, size);
        ends.append(buffer.size());
    }
    qsizetype size() const { return ends.size(); }
    bool isEmpty() const { return ends.isEmpty(); }
    /// The i-th text, not copied: valid while this buffer lives.
    QByteArray at(qsizetype i) const
    {
        const qsizetype start = i ? ends[i - 1] : 0;
        return QByteArray::fromRawData(buffer.constData() + start, ends[i] - start);
    }
};

/// A row as the worker writes it: its keys and its JSON text, made on the calling thread
/// (the maps never cross threads; only compact texts do).
struct EncodedRow {
    qint64 uid = 0;
    qint64 dateMs = 0;
    QString id; ///< folders only
    QByteArray json;
};

/// A server entry as reconcile() compares it: the uid and the flags the entry holds.
struct ServerEntry {
    qint64 uid = 0;
    quint8 held = 0;   ///< bit i: the entry holds kFlagNames[i]
    quint8 values = 0; ///< bit i: its value is true
};

namespace {

/// Texts are bound as TEXT, never as NULL (a null QString would bind NULL).
QString text(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace

/// The folder a job works on, as QtSql binds it and as UTF-8 for SQLite's interface.
struct FolderKeys {
    QString account;
    QString folder;
    QByteArray account8;
    QByteArray folder8;

    FolderKeys(const QString &a, const QString &f)
        : account(text(a)), folder(text(f)), account8(a.toUtf8()), folder8(f.toUtf8())
    {
    }
};

/// A cached row whose flags differ from the server's entry.
struct FlagUpdate {
    qint64 uid = 0;
    ServerEntry entry;
    QByteArray json;
};

// ---------------------------------------------------------------------------------------
// The worker: owns the connection; everything below runs on the store's thread.

class MailStoreWorker : public QObject {
public:
    explicit MailStoreWorker(QString path) : m_path(std::move(path)) {}

    bool usable() const { return m_usable; }

    void open()
    {
        m_usable = openOnce(true);
        if (!m_usable)
            qDebug().noquote() << "[sovra-cache] the cache is unavailable this run; mail is read from the service";
    }

    void close()
    {
        closeDirect(); // the driver cannot close a connection with statements still open
        m_statements.clear();
        m_chunkStatements.clear();
        if (!m_connection.isEmpty()) {
            {
                QSqlDatabase db = QSqlDatabase::database(m_connection, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(m_connection);
            m_connection.clear();
        }
        m_usable = false;
    }

    // --- Operations ------------------------------------------------------------------

    TextRows folders(const QString &account)
    {
        const char *what = "reading folders";
        if (sqlite3_stmt *s = direct(dFolders)) {
            const QByteArray acc = account.toUtf8();
            bindText(s, 1, acc);
            return readDirect(s, what, 0);
        }
        QSqlQuery *q = statement(sFolders);
        if (!q)
            return {};
        q->bindValue(0, text(account));
        if (!run(*q, what))
            return {};
        return readTexts(*q, what);
    }

    bool putFolders(const QString &account, const QList<EncodedRow> &folders)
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

    TextRows messages(const QString &account, const QString &folder, int limit)
    {
        const char *what = "reading messages";
        if (limit <= 0)
            return {};
        if (sqlite3_stmt *s = direct(dMessages)) {
            const QByteArray acc = account.toUtf8();
            const QByteArray fol = folder.toUtf8();
            bindText(s, 1, acc);
            bindText(s, 2, fol);
            sqlite3_bind_int(s, 3, limit);
            return readDirect(s, what, limit);
        }
        QSqlQuery *q = statement(sMessages);
        if (!q)
            return {};
        q->bindValue(0, text(account));
        q->bindValue(1, text(folder));
        q->bindValue(2, limit);
        if (!run(*q, what))
            return {};
        return readTexts(*q, what);
    }

    bool putMessages(const QString &account, const QString &folder, const QList<EncodedRow> &rows)
    {
        return transaction("writing messages", [&]() { return writeRows(account, folder, rows); });
    }

    /// The rows and the folder's pruning in one transaction (one commit). When the pruning
    /// fails, the transaction is rolled back and the page is written again on its own, so
    /// a failed prune never costs the page. (A savepoint around the pruning would keep the
    /// rows without writing them twice, but it makes SQLite journal every page the pruning
    /// touches, which cost more than the second commit saves.) True when the page is stored.
    bool putPage(const QString &account, const QString &folder, const QList<EncodedRow> &rows)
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
        qDebug().noquote() << "[sovra-cache] pruning failed; writing the page without it";
        return putMessages(account, folder, rows);
    }

    bool patchMessage(const QString &account, const QString &folder, qint64 uid, const QJsonObject &patch)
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
        const TextRows found = readTexts(*read, "patching a message");
        if (found.isEmpty())
            return false;
        QJsonObject merged;
        try {
            merged = decode(found.at(0));
        } catch (const DecodeError &) {
            qDebug().noquote() << "[sovra-cache] patching a message found a row that is not a JSON object";
            return false;
        }
        for (auto it = patch.begin(); it != patch.end(); ++it)
            merged.insert(it.key(), it.value());
        write->bindValue(0, encode(merged));
        write->bindValue(1, text(account));
        write->bindValue(2, text(folder));
        write->bindValue(3, uid);
        return run(*write, "patching a message");
    }

    /// Every patch in one transaction: each row is read, merged and written in turn, so
    /// two patches of one uid are both kept.
    bool patchMessages(const QString &account, const QString &folder,
                       const QList<std::pair<qint64, QJsonObject>> &patches)
    {
        const char *what = "patching messages";
        const FolderKeys keys(account, folder);
        return inTransaction(what, [&]() {
            for (const auto &[uid, patch] : patches) {
                std::optional<QByteArray> stored;
                if (!readJson(keys, uid, stored, what))
                    return false;
                QJsonObject merged;
                if (!stored || !decodeRow(*stored, merged, what))
                    continue;
                for (auto it = patch.begin(); it != patch.end(); ++it)
                    merged.insert(it.key(), it.value());
                if (!writeJson(keys, uid, encode(merged), what))
                    return false;
            }
            return true;
        });
    }

    /// `server` is sorted by uid with one entry per uid; an empty list empties the folder.
    bool reconcile(const QString &account, const QString &folder, const QList<ServerEntry> &server)
    {
        const char *what = "reconciling a folder";
        const FolderKeys keys(account, folder);
        return inTransaction(what, [&]() {
            if (server.isEmpty())
                return clearFolder(keys, what);
            QList<qint64> gone;
            QList<FlagUpdate> changed;
            if (!readWindow(keys, server, gone, changed, what) || !deleteUids(keys, gone, what))
                return false;
            for (const FlagUpdate &u : std::as_const(changed)) {
                QJsonObject row;
                if (!decodeRow(u.json, row, what))
                    continue;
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

    bool removeMessages(const QString &account, const QString &folder, const QList<qint64> &uids)
    {
        return deleteUids(FolderKeys(account, folder), uids, "removing messages");
    }

    QSet<qint64> uids(const QString &account, const QString &folder)
    {
        QSet<qint64> out;
        QSqlQuery *q = statement(sUids);
        if (!q)
            return out;
        q->bindValue(0, text(account));
        q->bindValue(1, text(folder));
        if (!run(*q, "reading uids"))
            return out;
        while (q->next())
            out.insert(q->value(0).toLongLong());
        q->finish();
        return out;
    }

    std::optional<QByteArray> body(const QString &account, const QString &folder, qint64 uid)
    {
        QSqlQuery *q = statement(sBody);
        if (!q)
            return std::nullopt;
        q->bindValue(0, text(account));
        q->bindValue(1, text(folder));
        q->bindValue(2, uid);
        if (!run(*q, "reading a body"))
            return std::nullopt;
        const TextRows found = readTexts(*q, "reading a body");
        if (found.isEmpty())
            return std::nullopt;
        return found.buffer;
    }

    bool putBody(const QString &account, const QString &folder, qint64 uid, qint64 fetchedMs, const QByteArray &body)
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

    bool hasBody(const QString &account, const QString &folder, qint64 uid)
    {
        QSqlQuery *q = statement(sHasBody);
        if (!q)
            return false;
        q->bindValue(0, text(account));
        q->bindValue(1, text(folder));
        q->bindValue(2, uid);
        if (!run(*q, "looking up a body"))
            return false;
        const bool found = q->next();
        q->finish();
        return found;
    }

    bool prune(const QString &account, const QString &folder)
    {
        // Both statements in one transaction: one commit instead of two.
        return transaction("pruning", [&]() { return pruneRows(account, folder); });
    }

    bool clearAccount(const QString &account)
    {
        for (Statement s : {sClearFolders, sClearMessages, sClearBodies}) {
            QSqlQuery *q = statement(s);
            if (!q)
                return false;
            q->bindValue(0, text(account));
            if (!run(*q, "clearing an account"))
                return false;
        }
        return true;
    }

private:
    // --- Opening, checking and recovering the file ---------------------------------

    bool openOnce(bool mayRecover)
    {
        if (!prepareFile())
            return false;
        m_connection = QStringLiteral("sovra-cache-%1").arg(++g_connectionSerial);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
            db.setDatabaseName(m_path);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            if (!db.open()) {
                qDebug().noquote() << "[sovra-cache] cannot open the cache file:" << db.lastError().text();
                close();
                return false;
            }
        }
        QString problem;
        switch (checkSchema(problem)) {
        case Check::good:
            break;
        case Check::unusable:
            qDebug().noquote() << "[sovra-cache] cannot use the cache file:" << problem;
            close();
            return false;
        case Check::bad:
            close();
            if (!mayRecover) {
                qDebug().noquote() << "[sovra-cache] the new cache file is unusable:" << problem;
                return false;
            }
            if (!moveAside(problem))
                return false;
            return openOnce(false);
        }
        m_usable = true;
        openDirect();
        return true;
    }

    /// Takes the driver's SQLite connection for the list reads when the driver runs the
    /// very SQLite library linked here; otherwise those reads stay with QtSql.
    void openDirect()
    {
        if (!g_directReads.load())
            return;
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return;
        sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
        QSqlQuery q(db);
        if (!connection || !q.exec(QStringLiteral("SELECT sqlite_source_id()")) || !q.next()
            || q.value(0).toString() != QLatin1String(sqlite3_sourceid())) {
            qDebug().noquote() << "[sovra-cache] the database driver runs another SQLite library; reading through the driver";
            return;
        }
        q.finish();
        for (int s = 0; s < directStatementCount; ++s) {
            if (sqlite3_prepare_v3(connection, directSqlOf(DirectStatement(s)), -1, SQLITE_PREPARE_PERSISTENT, &m_direct[s],
                                   nullptr)
                != SQLITE_OK) {
                qDebug().noquote() << "[sovra-cache] preparing a read failed:" << sqlite3_errmsg(connection);
                closeDirect();
                return;
            }
        }
        m_db = connection;
    }

    void closeDirect()
    {
        finalizeDirectChunks();
        for (sqlite3_stmt *&s : m_direct) {
            sqlite3_finalize(s);
            s = nullptr;
        }
        m_db = nullptr;
    }

    /// Creates the file readable by its user only, and narrows an existing one to that.
    bool prepareFile()
    {
        const QFileInfo info(m_path);
        if (!QDir().mkpath(info.absolutePath())) {
            qDebug().noquote() << "[sovra-cache] cannot create the directory of the cache file";
            return false;
        }
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (!info.exists()) {
            QFile file(m_path);
            if (!file.open(QIODevice::WriteOnly, owner)) {
                qDebug().noquote() << "[sovra-cache] cannot create the cache file:" << file.errorString();
                return false;
            }
            file.close();
        }
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            if (QFile::exists(m_path + suffix))
                QFile::setPermissions(m_path + suffix, owner);
        }
        return true;
    }

    enum class Check { good, bad, unusable };

    Check checkSchema(QString &problem)
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QSqlQuery q(db);
        // The first statement reads the header: a file that is not a database fails here.
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
            problem = q.lastError().text();
            return isCorruption(q.lastError()) ? Check::bad : Check::unusable;
        }
        const int version = q.value(0).toInt();
        q.finish();
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'index')"))) {
            problem = q.lastError().text();
            return isCorruption(q.lastError()) ? Check::bad : Check::unusable;
        }
        QSet<QString> names;
        while (q.next())
            names.insert(q.value(0).toString());
        q.finish();

        if (version == 0 && names.isEmpty()) {
            if (!createSchema(problem))
                return Check::unusable;
        } else if (version != MailStore::schemaVersion) {
            problem = QStringLiteral("schema version %1").arg(version);
            return Check::bad;
        } else {
            for (const char *name : {"folders", "messages", "bodies", "messages_order", "bodies_age"}) {
                if (!names.contains(QLatin1String(name))) {
                    problem = QStringLiteral("%1 is missing").arg(QLatin1String(name));
                    return Check::bad;
                }
            }
        }
        if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !q.exec(QStringLiteral("PRAGMA synchronous = NORMAL"))) {
            problem = q.lastError().text();
            return isCorruption(q.lastError()) ? Check::bad : Check::unusable;
        }
        q.finish();
        // Preparing every statement also proves the tables have the expected columns.
        m_statements.clear();
        for (int s = 0; s < statementCount; ++s) {
            auto stmt = std::make_unique<QSqlQuery>(db);
            stmt->setForwardOnly(true);
            if (!stmt->prepare(QString::fromLatin1(sqlOf(Statement(s))))) {
                problem = stmt->lastError().text();
                m_statements.clear();
                return Check::bad;
            }
            m_statements.emplace(s, std::move(stmt));
        }
        return Check::good;
    }

    bool createSchema(QString &problem)
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!db.transaction()) {
            problem = db.lastError().text();
            return false;
        }
        QSqlQuery q(db);
        for (const char *sql : kCreateStatements) {
            if (!q.exec(QString::fromLatin1(sql))) {
                problem = q.lastError().text();
                db.rollback();
                return false;
            }
        }
        if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(MailStore::schemaVersion)) || !db.commit()) {
            problem = q.lastError().text();
            db.rollback();
            return false;
        }
        return true;
    }

    bool moveAside(const QString &problem)
    {
        const QString aside = m_path + QStringLiteral(".broken");
        bool moved = true;
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QString from = m_path + suffix;
            if (!QFile::exists(from))
                continue;
            QFile::remove(aside + suffix);
            if (!QFile::rename(from, aside + suffix) && !QFile::remove(from))
                moved = false;
        }
        if (!moved) {
            qDebug().noquote() << "[sovra-cache] the cache file is unusable (" + problem + ") and cannot be moved aside";
            return false;
        }
        qDebug().noquote() << "[sovra-cache] the cache file was unusable (" + problem
                + "); moved aside to" << QFileInfo(aside).fileName() << "and starting with an empty cache";
        return true;
    }

    static bool isCorruption(int code)
    {
        return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
    }
    static bool isCorruption(const QSqlError &error)
    {
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok);
        return ok && isCorruption(code);
    }

    /// A failure found while working: a damaged file is replaced by an empty one.
    void recoverIfDamaged(const QSqlError &error)
    {
        if (isCorruption(error))
            recover(error.text());
    }
    void recover(const QString &problem)
    {
        close();
        m_usable = moveAside(problem) && openOnce(false);
    }

    // --- Statements shared by the writes ---------------------------------------------

    /// One insert-or-replace per row, inside the caller's transaction.
    bool writeRows(const QString &account, const QString &folder, const QList<EncodedRow> &rows)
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
    bool pruneRows(const QString &account, const QString &folder)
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

    // Each of these runs through SQLite's interface when the driver's connection is taken,
    // else through QtSql; both work on the one connection, so they may share a transaction.

    template<class F>
    bool inTransaction(const char *what, F &&body)
    {
        if (!direct(dBegin))
            return transaction(what, std::forward<F>(body));
        if (!stepDirect(dBegin, what, noBind))
            return false;
        if (body() && stepDirect(dCommit, what, noBind))
            return true;
        // A failure may have ended the transaction already (or replaced the connection).
        if (m_usable && m_db && !sqlite3_get_autocommit(m_db))
            stepDirect(dRollback, what, noBind);
        return false;
    }

    /// The row's JSON text into `out` (none when the row is not cached); false on failure.
    bool readJson(const FolderKeys &keys, qint64 uid, std::optional<QByteArray> &out, const char *what)
    {
        out.reset();
        if (sqlite3_stmt *s = direct(dMessageJson)) {
            bindText(s, 1, keys.account8);
            bindText(s, 2, keys.folder8);
            sqlite3_bind_int64(s, 3, uid);
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_ROW)
                out = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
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
        const QSqlError error = q->lastError();
        q->finish();
        if (error.isValid()) {
            fail(error, what);
            return false;
        }
        return true;
    }

    bool writeJson(const FolderKeys &keys, qint64 uid, const QByteArray &json, const char *what)
    {
        if (direct(dUpdateMessageJson)) {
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
    static bool decodeRow(const QByteArray &json, QJsonObject &out, const char *what)
    {
        try {
            out = decode(json);
            return true;
        } catch (const DecodeError &) {
            qDebug().noquote() << "[sovra-cache]" << what << "skipped a row that is not a JSON object";
            return false;
        }
    }

    /// The rows and bodies of the uids, in chunks of at most uidChunkSize.
    bool deleteUids(const FolderKeys &keys, const QList<qint64> &uids, const char *what)
    {
        for (qsizetype at = 0; at < uids.size(); at += MailStore::uidChunkSize) {
            const int n = int(qMin<qsizetype>(MailStore::uidChunkSize, uids.size() - at));
            for (const char *table : {"messages", "bodies"}) {
                if (m_usable && m_db) {
                    sqlite3_stmt *chunk = directChunk(table, n, what);
                    if (!chunk || !stepDirect(chunk, what, [&](sqlite3_stmt *s) {
                            bindText(s, 1, keys.account8);
                            bindText(s, 2, keys.folder8);
                            for (int i = 0; i < n; ++i)
                                sqlite3_bind_int64(s, 3 + i, uids[at + i]);
                        }))
                        return false;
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

    bool clearFolder(const FolderKeys &keys, const char *what)
    {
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
    bool readWindow(const FolderKeys &keys, const QList<ServerEntry> &server, QList<qint64> &gone,
                    QList<FlagUpdate> &changed, const char *what)
    {
        qsizetype at = 0;
        const auto visit = [&](qint64 uid, QByteArrayView json, auto &&copy) {
            while (at < server.size() && server[at].uid < uid)
                ++at;
            if (at == server.size() || server[at].uid != uid) {
                gone.append(uid);
                return;
            }
            const ServerEntry &entry = server[at];
            if (!entry.held)
                return;
            std::optional<bool> current[kFlagCount];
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
            sqlite3_bind_int64(s, 3, server.first().uid);
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                const QByteArrayView json(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)), sqlite3_column_bytes(s, 1));
                visit(sqlite3_column_int64(s, 0), json, [&] { return json.toByteArray(); });
            }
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

    // --- Running statements ---------------------------------------------------------

    QSqlQuery *statement(Statement s)
    {
        if (!m_usable)
            return nullptr;
        auto it = m_statements.find(s);
        return it == m_statements.end() ? nullptr : it->second.get();
    }

    /// chunkSql's statement for QtSql, kept for the next chunk of that size.
    QSqlQuery *chunkStatement(const char *table, int n)
    {
        if (!m_usable)
            return nullptr;
        const QString key = QStringLiteral("%1/%2").arg(QLatin1String(table)).arg(n);
        auto it = m_chunkStatements.find(key);
        if (it != m_chunkStatements.end())
            return it->second.get();
        auto stmt = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_connection, false));
        if (!stmt->prepare(QString::fromLatin1(chunkSql(table, n)))) {
            fail(stmt->lastError(), "removing messages");
            return nullptr;
        }
        if (m_chunkStatements.size() > 8)
            m_chunkStatements.clear();
        return m_chunkStatements.emplace(key, std::move(stmt)).first->second.get();
    }

    bool run(QSqlQuery &q, const char *what)
    {
        if (q.exec())
            return true;
        const QSqlError error = q.lastError();
        q.finish();
        fail(error, what);
        return false;
    }

    void fail(const QSqlError &error, const char *what)
    {
        qDebug().noquote() << "[sovra-cache]" << what << "failed:" << error.text();
        recoverIfDamaged(error);
    }

    sqlite3_stmt *direct(DirectStatement s) const { return m_usable && m_db ? m_direct[s] : nullptr; }

    /// chunkSql's statement on the driver's connection, kept for the next chunk of that size.
    sqlite3_stmt *directChunk(const char *table, int n, const char *what)
    {
        const QByteArray sql = chunkSql(table, n);
        auto it = m_directChunks.find(sql);
        if (it != m_directChunks.end())
            return it->second;
        if (m_directChunks.size() > 8)
            finalizeDirectChunks();
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            qDebug().noquote() << "[sovra-cache]" << what << "failed:" << sqlite3_errmsg(m_db);
            sqlite3_finalize(s);
            return nullptr;
        }
        m_directChunks.emplace(sql, s);
        return s;
    }

    void finalizeDirectChunks()
    {
        for (auto &[sql, s] : m_directChunks)
            sqlite3_finalize(s);
        m_directChunks.clear();
    }

    static void noBind(sqlite3_stmt *) {}

    /// putPage's transaction through SQLite's own interface: every value bound, the texts
    /// as the UTF-8 they already are.
    bool directPage(const QString &account, const QString &folder, const QList<EncodedRow> &rows, bool &rowsWritten)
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

    /// Binds and runs one direct statement to its end; the statement is reset and its
    /// bindings cleared whatever happens, and a damaged file is replaced.
    template<class Bind>
    bool stepDirect(DirectStatement d, const char *what, Bind &&bind)
    {
        sqlite3_stmt *s = direct(d);
        return s && stepDirect(s, what, std::forward<Bind>(bind));
    }
    template<class Bind>
    bool stepDirect(sqlite3_stmt *s, const char *what, Bind &&bind)
    {
        bind(s);
        const int rc = sqlite3_step(s);
        return endDirect(s, rc == SQLITE_ROW ? SQLITE_DONE : rc, what);
    }

    /// Ends a direct statement's run whose last step gave `rc`: resets it and clears its
    /// bindings; a failure is logged and a damaged file replaced. True when `rc` is DONE.
    bool endDirect(sqlite3_stmt *s, int rc, const char *what)
    {
        const bool ok = rc == SQLITE_DONE;
        const int code = ok ? SQLITE_OK : sqlite3_errcode(m_db);
        const QString message = ok ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (!ok) {
            qDebug().noquote() << "[sovra-cache]" << what << "failed:" << message;
            if (isCorruption(code))
                recover(message);
        }
        return ok;
    }

    /// Binds UTF-8 text that outlives the statement's run (a null array binds "", not NULL).
    static void bindText(sqlite3_stmt *s, int index, const QByteArray &utf8)
    {
        sqlite3_bind_text(s, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    }

    /// Steps a bound direct statement, copying each row's text out of SQLite's buffer once;
    /// the statement is reset and its bindings cleared whatever happens.
    TextRows readDirect(sqlite3_stmt *s, const char *what, int expected)
    {
        TextRows out;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
            const int size = sqlite3_column_bytes(s, 0);
            if (out.isEmpty() && expected > 1)
                out.reserve(expected, size);
            out.append(data, size);
        }
        if (!endDirect(s, rc, what))
            return {};
        return out;
    }

    TextRows readTexts(QSqlQuery &q, const char *what)
    {
        TextRows out;
        while (q.next()) {
            const QByteArray text = q.value(0).toByteArray();
            out.append(text.constData(), text.size());
        }
        const QSqlError error = q.lastError();
        q.finish();
        if (error.isValid()) {
            fail(error, what);
            out = TextRows();
        }
        return out;
    }

    template<class F>
    bool transaction(const char *what, F &&body)
    {
        QSqlQuery *begin = statement(sBegin);
        if (!begin || !run(*begin, what))
            return false;
        if (body()) {
            if (QSqlQuery *commit = statement(sCommit); commit && run(*commit, what))
                return true;
        }
        if (QSqlQuery *rollback = statement(sRollback))
            rollback->exec();
        return false;
    }

    QString m_path;
    QString m_connection;
    bool m_usable = false;
    std::map<int, std::unique_ptr<QSqlQuery>> m_statements;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_chunkStatements;
    sqlite3 *m_db = nullptr; ///< the driver's connection, while the direct reads are prepared
    sqlite3_stmt *m_direct[directStatementCount] = {};
    std::map<QByteArray, sqlite3_stmt *> m_directChunks; ///< by their text
};

// ---------------------------------------------------------------------------------------
// Posting jobs to the worker and resuming the caller on its own thread.

template<class R>
struct MailStore::Job {
    MailStoreWorker *worker;
    QObject *context;
    std::function<R(MailStoreWorker &)> work;
    R result{};

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        QMetaObject::invokeMethod(
            worker,
            [this, h]() {
                try {
                    result = work(*worker);
                } catch (const std::exception &e) {
                    qDebug().noquote() << "[sovra-cache] unexpected failure:" << e.what();
                } catch (...) {
                    qDebug().noquote() << "[sovra-cache] unexpected failure";
                }
                QMetaObject::invokeMethod(context, [h]() { h.resume(); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }
    R await_resume() { return std::move(result); }
};

// Jobs are awaited as named locals: GCC 12 destroys the captures of a lambda that is a
// temporary inside a co_await expression twice.
template<class R>
MailStore::Job<R> MailStore::post(std::function<R(MailStoreWorker &)> work)
{
    return Job<R>{m_worker, m_context.get(), std::move(work)};
}

namespace {
QString &defaultPathOverride()
{
    static QString path;
    return path;
}
} // namespace

MailStore::MailStore(const QString &path)
    : m_path(path), m_context(std::make_unique<QObject>()),
      m_clock([]() { return QDateTime::currentMSecsSinceEpoch(); })
{
    m_thread.setObjectName(QStringLiteral("sovra-cache"));
    m_worker = new MailStoreWorker(path);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(m_worker, [w = m_worker]() { w->open(); }, Qt::QueuedConnection);
}

MailStore::~MailStore()
{
    // Jobs asked before run first; then the connection closes and the thread ends.
    QMetaObject::invokeMethod(
        m_worker,
        [w = m_worker]() {
            w->close();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
    delete m_worker;
}

QString MailStore::defaultPath()
{
    if (!defaultPathOverride().isEmpty())
        return defaultPathOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/')
        + QStringLiteral("sovra_mail_cache.db");
}

void MailStore::setDefaultPath(const QString &path)
{
    defaultPathOverride() = path;
}

void MailStore::setDirectReads(bool on)
{
    g_directReads.store(on);
}

QCoro::Task<std::shared_ptr<MailStore>> MailStore::open()
{
    static std::shared_ptr<MailStore> shared;
    if (!shared) {
        // Opened once per process and kept until it ends; when the event loop quits, the
        // connection is closed so that the file is left checkpointed.
        auto *store = new MailStore(defaultPath());
        shared = std::shared_ptr<MailStore>(store, [](MailStore *) {});
        if (auto *app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, store->m_context.get(), [store]() {
                QMetaObject::invokeMethod(
                    store->m_worker,
                    [w = store->m_worker]() {
                        w->close();
                        QThread::currentThread()->quit();
                    },
                    Qt::QueuedConnection);
                store->m_thread.wait();
            });
        }
    }
    std::shared_ptr<MailStore> store = shared;
    co_await store->ready();
    co_return store;
}

QCoro::Task<bool> MailStore::ready()
{
    auto job = post<bool>([](MailStoreWorker &w) { return w.usable(); });
    co_return co_await job;
}

QCoro::Task<QList<QJsonObject>> MailStore::folders(QString account)
{
    auto job = post<TextRows>([account](MailStoreWorker &w) { return w.folders(account); });
    const TextRows texts = co_await job;
    co_return decodeAll(texts, "reading folders");
}

QCoro::Task<bool> MailStore::putFolders(QString account, QList<QJsonObject> folders)
{
    // The id column is the key: a list with one id twice (or two folders without one) must
    // still be stored whole, or every later write of such a list would fail. The first
    // holder of each id keeps it; the others get a key that no folder of the list uses.
    QList<EncodedRow> rows;
    rows.reserve(folders.size());
    QSet<QString> used;
    QList<qsizetype> repeated;
    for (const QJsonObject &f : std::as_const(folders)) {
        QString id = json::textForm(f.value(QLatin1String("id"))).value_or(QString());
        if (used.contains(id))
            repeated.append(rows.size());
        else
            used.insert(id);
        rows.append({0, 0, std::move(id), encode(f)});
    }
    for (qsizetype i : std::as_const(repeated)) {
        QString key = rows[i].id + QLatin1Char('#') + QString::number(i);
        while (used.contains(key))
            key += QLatin1Char('#');
        used.insert(key);
        rows[i].id = key;
    }
    auto job = post<bool>([account, rows](MailStoreWorker &w) { return w.putFolders(account, rows); });
    co_return co_await job;
}

QCoro::Task<QList<QJsonObject>> MailStore::messages(QString account, QString folder, int limit)
{
    // Decoded here rather than on the worker: the maps are made and later freed on one
    // thread, which measured faster than building them on the worker.
    auto job = post<TextRows>(
        [account, folder, limit](MailStoreWorker &w) { return w.messages(account, folder, limit); });
    const TextRows texts = co_await job;
    co_return decodeAll(texts, "reading messages");
}

namespace {

// Message rows as the worker stores them: the keys it sorts by beside the encoded map.
QList<EncodedRow> encodedMessages(const QList<QJsonObject> &rows)
{
    QList<EncodedRow> encoded;
    encoded.reserve(rows.size());
    for (const QJsonObject &row : rows)
        encoded.append({MailStore::uidOf(row), MailStore::dateMsOf(row), QString(), encode(row)});
    return encoded;
}

} // namespace

QCoro::Task<bool> MailStore::putMessages(QString account, QString folder, QList<QJsonObject> rows)
{
    const QList<EncodedRow> encoded = encodedMessages(rows);
    rows.clear();
    auto job = post<bool>(
        [account, folder, encoded](MailStoreWorker &w) { return w.putMessages(account, folder, encoded); });
    co_return co_await job;
}

QCoro::Task<bool> MailStore::putPage(QString account, QString folder, QList<QJsonObject> rows)
{
    const QList<EncodedRow> encoded = encodedMessages(rows);
    rows.clear();
    auto job = post<bool>(
        [account, folder, encoded](MailStoreWorker &w) { return w.putPage(account, folder, encoded); });
    co_return co_await job;
}

QCoro::Task<bool> MailStore::patchMessage(QString account, QString folder, qint64 uid, QJsonObject patch)
{
    auto job = post<bool>(
        [account, folder, uid, patch](MailStoreWorker &w) { return w.patchMessage(account, folder, uid, patch); });
    co_return co_await job;
}

QCoro::Task<bool> MailStore::patchMessages(QString account, QString folder, QList<std::pair<qint64, QJsonObject>> patches)
{
    if (patches.isEmpty())
        co_return true;
    auto job = post<bool>(
        [account, folder, patches](MailStoreWorker &w) { return w.patchMessages(account, folder, patches); });
    co_return co_await job;
}

namespace {

/// A JSON number that is a whole qint64 (a real with a fraction, or out of range, is none).
std::optional<qint64> integerOf(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const qint64 value = v.toInteger(0);
    if (value != 0 || v.toInteger(1) == 0)
        return value;
    return std::nullopt;
}

/// The entries that have an integer uid, in uid order, the first of each uid.
QList<ServerEntry> serverEntries(const QList<QJsonObject> &server)
{
    QList<ServerEntry> entries;
    entries.reserve(server.size());
    for (const QJsonObject &o : server) {
        const std::optional<qint64> uid = integerOf(o.value(QLatin1String("uid")));
        if (!uid)
            continue;
        ServerEntry e;
        e.uid = *uid;
        for (int f = 0; f < kFlagCount; ++f) {
            const QJsonValue v = o.value(kFlagNames[f]);
            if (!v.isBool())
                continue;
            e.held |= quint8(1u << f);
            if (v.toBool())
                e.values |= quint8(1u << f);
        }
        entries.append(e);
    }
    const auto byUid = [](const ServerEntry &a, const ServerEntry &b) { return a.uid < b.uid; };
    std::stable_sort(entries.begin(), entries.end(), byUid);
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const ServerEntry &a, const ServerEntry &b) { return a.uid == b.uid; }),
                  entries.end());
    return entries;
}

} // namespace

QCoro::Task<bool> MailStore::reconcile(QString account, QString folder, QList<QJsonObject> server)
{
    const QList<ServerEntry> entries = serverEntries(server);
    if (!server.isEmpty() && entries.isEmpty()) {
        qDebug().noquote() << "[sovra-cache] reconciling a folder: no entry of the server's list has an integer uid";
        co_return false;
    }
    server.clear();
    auto job = post<bool>(
        [account, folder, entries](MailStoreWorker &w) { return w.reconcile(account, folder, entries); });
    co_return co_await job;
}

QCoro::Task<bool> MailStore::removeMessages(QString account, QString folder, QList<qint64> uids)
{
    if (uids.isEmpty())
        co_return true;
    auto job = post<bool>(
        [account, folder, uids](MailStoreWorker &w) { return w.removeMessages(account, folder, uids); });
    co_return co_await job;
}

QCoro::Task<QSet<qint64>> MailStore::uids(QString account, QString folder)
{
    auto job = post<QSet<qint64>>([account, folder](MailStoreWorker &w) { return w.uids(account, folder); });
    co_return co_await job;
}

QCoro::Task<std::optional<QJsonObject>> MailStore::body(QString account, QString folder, qint64 uid)
{
    auto job = post<std::optional<QByteArray>>(
        [account, folder, uid](MailStoreWorker &w) { return w.body(account, folder, uid); });
    const std::optional<QByteArray> text = co_await job;
    if (!text)
        co_return std::nullopt;
    TextRows one;
    one.append(text->constData(), text->size());
    const QList<QJsonObject> decoded = decodeAll(one, "reading a body");
    if (decoded.isEmpty())
        co_return std::nullopt;
    co_return decoded.first();
}

QCoro::Task<bool> MailStore::putBody(QString account, QString folder, qint64 uid, QJsonObject body)
{
    const qint64 now = m_clock();
    const QByteArray json = encode(body);
    auto job = post<bool>(
        [account, folder, uid, now, json](MailStoreWorker &w) { return w.putBody(account, folder, uid, now, json); });
    co_return co_await job;
}

QCoro::Task<bool> MailStore::hasBody(QString account, QString folder, qint64 uid)
{
    auto job = post<bool>([account, folder, uid](MailStoreWorker &w) { return w.hasBody(account, folder, uid); });
    co_return co_await job;
}

QCoro::Task<bool> MailStore::prune(QString account, QString folder)
{
    auto job = post<bool>([account, folder](MailStoreWorker &w) { return w.prune(account, folder); });
    co_return co_await job;
}

QCoro::Task<bool> MailStore::clearAccount(QString account)
{
    auto job = post<bool>([account](MailStoreWorker &w) { return w.clearAccount(account); });
    co_return co_await job;
}

// --- Typed readers -----------------------------------------------------------------------

QCoro::Task<QList<Folder>> MailStore::folderRecords(QString account)
{
    const QList<QJsonObject> rows = co_await folders(std::move(account));
    QList<Folder> out;
    try {
        for (const QJsonObject &row : rows)
            out.append(Folder::parse(row));
    } catch (const FormatError &e) {
        qDebug().noquote() << "[sovra-cache] a cached folder does not parse:" << e.what();
        out.clear();
    }
    co_return out;
}

QCoro::Task<QList<MessageSummary>> MailStore::messageRecords(QString account, QString folder, int limit)
{
    const QList<QJsonObject> rows = co_await messages(std::move(account), std::move(folder), limit);
    QList<MessageSummary> out;
    try {
        out.reserve(rows.size());
        for (const QJsonObject &row : rows)
            out.append(MessageSummary::parse(row));
    } catch (const FormatError &e) {
        qDebug().noquote() << "[sovra-cache] a cached message does not parse:" << e.what();
        out.clear();
    }
    co_return out;
}

QCoro::Task<std::optional<MessageDetail>> MailStore::bodyRecord(QString account, QString folder, qint64 uid)
{
    const std::optional<QJsonObject> row = co_await body(std::move(account), std::move(folder), uid);
    if (!row)
        co_return std::nullopt;
    try {
        co_return MessageDetail::parse(*row);
    } catch (const FormatError &e) {
        qDebug().noquote() << "[sovra-cache] a cached body does not parse:" << e.what();
        co_return std::nullopt;
    }
}

// --- Keys of a row -----------------------------------------------------------------------

namespace {

/// A reader of a JSON text that only finds where values end; it checks no more than it
/// must to find them.
struct Scan {
    const char *at;
    const char *end;

    static bool endsValue(char c)
    {
        return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == ',' || c == '}' || c == ']';
    }

    void space()
    {
        while (at < end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t'))
            ++at;
    }
    bool take(char c)
    {
        space();
        if (at == end || *at != c)
            return false;
        ++at;
        return true;
    }
    /// Past a string whose opening quote is at `at`: to the next quote after an even run of
    /// backslashes (memchr: the texts of a row are most of it).
    bool string()
    {
        const char *from = at + 1;
        while (from < end) {
            const auto *quote = static_cast<const char *>(std::memchr(from, '"', size_t(end - from)));
            if (!quote)
                return false;
            const char *b = quote;
            while (b > from && b[-1] == '\\')
                --b;
            if ((quote - b) % 2 == 0) {
                at = quote + 1;
                return true;
            }
            from = quote + 1;
        }
        return false;
    }
    /// A literal true or false, taken only when it ends there.
    std::optional<bool> literal()
    {
        for (const auto &[word, value] :
             {std::pair<QByteArrayView, bool>("true", true), std::pair<QByteArrayView, bool>("false", false)}) {
            const QByteArrayView rest(at, end - at);
            if (rest.startsWith(word)) {
                const char *after = at + word.size();
                if (after == end || endsValue(*after)) {
                    at = after;
                    return value;
                }
            }
        }
        return std::nullopt;
    }
    /// Past any value: strings, containers (with what they hold), numbers and literals.
    bool value()
    {
        space();
        if (at == end)
            return false;
        if (*at == '"')
            return string();
        if (*at == '{' || *at == '[') {
            int depth = 0;
            while (at < end) {
                if (*at == '"') {
                    if (!string())
                        return false;
                    continue;
                }
                if (*at == '{' || *at == '[')
                    ++depth;
                else if ((*at == '}' || *at == ']') && --depth == 0)
                    return ++at, true;
                ++at;
            }
            return false;
        }
        const char *start = at;
        while (at < end && !endsValue(*at))
            ++at;
        return at > start;
    }
};

/// topLevelBools' reading; `out` holds what was found so far when it fails.
bool scanTopLevelBools(QByteArrayView json, std::span<const QLatin1String> names, std::span<std::optional<bool>> out)
{
    QVarLengthArray<bool, 8> seen(qsizetype(names.size()), false);
    Scan scan{json.data(), json.data() + json.size()};
    if (!scan.take('{'))
        return false;
    scan.space();
    if (scan.at < scan.end && *scan.at == '}') {
        ++scan.at;
    } else {
        do {
            scan.space();
            if (scan.at == scan.end || *scan.at != '"')
                return false;
            const char *keyStart = scan.at + 1;
            if (!scan.string())
                return false;
            const QByteArrayView key(keyStart, scan.at - 1 - keyStart);
            if (key.contains('\\')) // a key written with escapes: left to the decoder
                return false;
            if (!scan.take(':'))
                return false;
            scan.space();
            qsizetype named = -1;
            for (qsizetype i = 0; i < qsizetype(names.size()) && named < 0; ++i) {
                if (key == QByteArrayView(names[i].data(), names[i].size()))
                    named = i;
            }
            if (named >= 0) {
                if (seen[named]) // the decoder decides which of the two counts
                    return false;
                seen[named] = true;
                if (std::optional<bool> b = scan.literal()) {
                    if (named < qsizetype(out.size()))
                        out[named] = b;
                    continue;
                }
            }
            if (!scan.value())
                return false;
        } while (scan.take(','));
        if (!scan.take('}'))
            return false;
    }
    scan.space();
    return scan.at == scan.end;
}

} // namespace

bool MailStore::topLevelBools(QByteArrayView json, std::span<const QLatin1String> names, std::span<std::optional<bool>> out)
{
    std::fill(out.begin(), out.end(), std::nullopt);
    if (scanTopLevelBools(json, names, out))
        return true;
    std::fill(out.begin(), out.end(), std::nullopt);
    return false;
}

qint64 MailStore::uidOf(const QJsonObject &row)
{
    const QJsonValue v = row.value(QLatin1String("uid"));
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
            return qint64(d);
        return 0;
    }
    if (v.isString())
        return json::parseInt(v.toString()).value_or(0);
    return 0;
}

qint64 MailStore::dateMsOf(const QJsonObject &row)
{
    const QJsonValue v = row.value(QLatin1String("date"));
    if (!v.isString())
        return 0;
    const std::optional<QDateTime> date = json::parseIsoDate(v.toString(), json::Zone::AsParsed);
    return date ? date->toMSecsSinceEpoch() : 0;
}

// --- The state holder ----------------------------------------------------------------------

const state::FutureProvider<std::shared_ptr<MailStore>> mailStoreProvider(
    QStringLiteral("mailStoreProvider"), [](state::Ref) -> QCoro::Task<std::shared_ptr<MailStore>> {
        using namespace std::chrono_literals;
        std::optional<std::shared_ptr<MailStore>> store = co_await withTimeout(MailStore::open(), 8000ms);
        if (!store)
            throw std::runtime_error("opening the mail cache timed out");
        co_return *store;
    });

} // namespace sovra
