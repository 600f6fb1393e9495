// Opening the cache file: its schema created or checked, the statements prepared, and a
// file that is damaged or of another version moved aside and replaced by an empty one.
#include "MailStoreWorker.h"
#include "core/errors/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <atomic>

namespace sovra {

using namespace detail;

namespace {

// Run in this order inside createSchema's transaction. messages_order matches the "date_ms DESC,
// uid DESC" ordering used by the page read and the message prune, and bodies_age serves the
// per-account body prune by fetched_ms.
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

// QtSql text for each Statement. "CAST(json AS BLOB)" returns the stored text as bytes, and
// "CAST(? AS TEXT)" stores bound bytes as TEXT.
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
        // An existing (account, folder, uid) row is replaced as a whole, not merged.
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
        // "LIMIT -1 OFFSET ?" selects every row after the first ? in newest-first order. For
        // example, 1003 rows with offset 1000 delete the 3 oldest.
        return "DELETE FROM messages WHERE account = ? AND folder = ? AND uid IN (SELECT uid FROM messages "
               "WHERE account = ? AND folder = ? ORDER BY date_ms DESC, uid DESC LIMIT -1 OFFSET ?)";
    case sPruneBodies:
        // Bodies are counted per account across all folders, keeping the most recently fetched.
        // rowid identifies each one.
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

// Text for SQLite's own interface. It has no casts, because texts are bound with bindText and read
// back as column text. The shared deletes reuse sqlOf's text.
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

// QSqlDatabase connection names are process-wide, so every open, including reopens after recovery,
// gets a new number.
std::atomic<int> g_connectionSerial{0};
// Read only in openDirect, so a change affects connections opened later, not ones already open.
std::atomic<bool> g_directReads{true};

} // namespace

void MailStore::setDirectReads(bool on)
{
    g_directReads.store(on);
}

void MailStoreWorker::open()
{
    // Recovery is allowed once here; a later failure leaves the worker unusable for the run.
    m_usable = openOnce(true);
    if (!m_usable)
        qCDebug(lcCache).noquote() << "[sovra-cache] the cache is unavailable this run; mail is read from the service";
}

void MailStoreWorker::close()
{
    // QtSql statements are dropped next, and the connection is closed only after both.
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

bool MailStoreWorker::openOnce(bool mayRecover)
{
    if (!prepareFile())
        return false;
    m_connection = QStringLiteral("sovra-cache-%1").arg(++g_connectionSerial);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        // Waits up to 5000 ms for another connection's lock before failing with busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            qCDebug(lcCache).noquote() << "[sovra-cache] cannot open the cache file:" << db.lastError().text();
            close();
            return false;
        }
    }
    QString problem;
    switch (checkSchema(problem)) {
    case Check::good:
        break;
    // Unusable means the file cannot be worked with but is not shown to be damaged, so it is left
    // in place.
    case Check::unusable:
        qCDebug(lcCache).noquote() << "[sovra-cache] cannot use the cache file:" << problem;
        close();
        return false;
    // Bad means damaged, of another schema version or missing objects. The file is moved aside and
    // opened once more with recovery off, so this happens at most once per call.
    case Check::bad:
        close();
        if (!mayRecover) {
            qCDebug(lcCache).noquote() << "[sovra-cache] the new cache file is unusable:" << problem;
            return false;
        }
        if (!moveAside(problem))
            return false;
        return openOnce(false);
    }
    // Set before openDirect; if that fails, m_db stays null and every read goes through QtSql.
    m_usable = true;
    openDirect();
    return true;
}

/// Takes the driver's SQLite connection for the list reads when the driver runs the
/// very SQLite library linked here; otherwise those reads stay with QtSql.
void MailStoreWorker::openDirect()
{
    if (!g_directReads.load())
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Only a handle whose type name is "sqlite3*" can be taken as the driver's SQLite connection.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    QSqlQuery q(db);
    // Comparing source ids checks that the driver and this code link the same SQLite build before
    // the raw connection is shared.
    if (!connection || !q.exec(QStringLiteral("SELECT sqlite_source_id()")) || !q.next()
        || q.value(0).toString() != QLatin1String(sqlite3_sourceid())) {
        qCDebug(lcCache).noquote() << "[sovra-cache] the database driver runs another SQLite library; reading through the driver";
        return;
    }
    // The probe is finished first so that no QtSql statement is active on the connection.
    q.finish();
    for (int s = 0; s < directStatementCount; ++s) {
        if (sqlite3_prepare_v3(connection, directSqlOf(DirectStatement(s)), -1, SQLITE_PREPARE_PERSISTENT, &m_direct[s],
                               nullptr)
            != SQLITE_OK) {
            qCDebug(lcCache).noquote() << "[sovra-cache] preparing a read failed:" << sqlite3_errmsg(connection);
            // One failed prepare finalizes every slot, including those already prepared, so the
            // direct path is all or nothing.
            closeDirect();
            return;
        }
    }
    // Set only after every statement is prepared, so a non-null m_db means all of m_direct is
    // ready.
    m_db = connection;
}

void MailStoreWorker::closeDirect()
{
    finalizeDirectChunks();
    for (sqlite3_stmt *&s : m_direct) {
        // Finalizing a null pointer does nothing in SQLite, so slots never prepared are fine. The
        // connection belongs to the driver and is not closed here.
        sqlite3_finalize(s);
        s = nullptr;
    }
    m_db = nullptr;
}

/// Creates the file readable by its user only, and narrows an existing one to that.
bool MailStoreWorker::prepareFile()
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        qCDebug(lcCache).noquote() << "[sovra-cache] cannot create the directory of the cache file";
        return false;
    }
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Creating the empty file first lets its permissions be set before SQLite writes anything to
    // it.
    if (!info.exists()) {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly, owner)) {
            qCDebug(lcCache).noquote() << "[sovra-cache] cannot create the cache file:" << file.errorString();
            return false;
        }
        file.close();
    }
    // The WAL and shared-memory files are narrowed too when present. The result of setPermissions
    // is not checked.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFile::exists(m_path + suffix))
            QFile::setPermissions(m_path + suffix, owner);
    }
    return true;
}

MailStoreWorker::Check MailStoreWorker::checkSchema(QString &problem)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    // The first statement reads the header: a file that is not a database fails here.
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        problem = q.lastError().text();
        return isCorruption(q.lastError()) ? Check::bad : Check::unusable;
    }
    // SQLite reports 0 for a file that never set user_version.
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

    // Only a fresh file, with version 0 and no tables or indexes, gets the schema created. Any
    // other version is treated as bad and replaced.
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
    // The WAL journal mode set here is what leaves the "-wal" and "-shm" files that prepareFile
    // and moveAside handle.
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
            // A single failed prepare drops all prepared statements, so m_statements is either
            // complete or empty.
            m_statements.clear();
            return Check::bad;
        }
        m_statements.emplace(s, std::move(stmt));
    }
    return Check::good;
}

bool MailStoreWorker::createSchema(QString &problem)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Tables, indexes and user_version are committed together, so a failure leaves no partial
    // schema behind.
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

bool MailStoreWorker::moveAside(const QString &problem)
{
    const QString aside = m_path + QStringLiteral(".broken");
    bool moved = true;
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString from = m_path + suffix;
        if (!QFile::exists(from))
            continue;
        // An earlier copy is removed first, because QFile::rename does not overwrite an existing
        // file.
        QFile::remove(aside + suffix);
        // When the rename fails, deleting the original also counts as moved; only failing both
        // marks the move as failed.
        if (!QFile::rename(from, aside + suffix) && !QFile::remove(from))
            moved = false;
    }
    if (!moved) {
        qCDebug(lcCache).noquote() << "[sovra-cache] the cache file is unusable (" + problem + ") and cannot be moved aside";
        return false;
    }
    qCDebug(lcCache).noquote() << "[sovra-cache] the cache file was unusable (" + problem
            + "); moved aside to" << QFileInfo(aside).fileName() << "and starting with an empty cache";
    return true;
}

bool MailStoreWorker::isCorruption(int code)
{
    // The low 8 bits of an extended result code are its primary code, so the extended corruption
    // codes match too.
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

bool MailStoreWorker::isCorruption(const QSqlError &error)
{
    bool ok = false;
    // nativeErrorCode is a string; one that is not a number is never taken as corruption.
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && isCorruption(code);
}

/// A failure found while working: a damaged file is replaced by an empty one.
void MailStoreWorker::recoverIfDamaged(const QSqlError &error)
{
    if (isCorruption(error))
        recover(error.text());
}

void MailStoreWorker::recover(const QString &problem)
{
    close();
    // Reopened without further recovery; m_usable is false when either the move or the reopen
    // fails.
    m_usable = moveAside(problem) && openOnce(false);
}

} // namespace sovra
