// The mail cache's worker and what its files share: the statements, the rows as they
// travel between the calling thread and the worker, and the job that carries a call to
// the worker and back. Private to src/core/cache.
#pragma once

#include "MailStore.h"
#include "core/errors/Log.h"

#include <QByteArray>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <coroutine>
#include <exception>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <sqlite3.h>

namespace sovra {

namespace detail {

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

inline QByteArray encode(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

/// A stored JSON text as an object; a text that is not a JSON object fails the read.
struct DecodeError {};
inline QJsonObject decode(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw DecodeError{};
    return doc.object();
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

/// The flags a server entry may carry.
inline const QLatin1String kFlagNames[] = {QLatin1String("is_unread"), QLatin1String("is_starred"),
                                           QLatin1String("is_answered")};
inline constexpr int kFlagCount = int(std::size(kFlagNames));

/// Texts are bound as TEXT, never as NULL (a null QString would bind NULL).
inline QString text(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace detail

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

/// The folder a job works on, as QtSql binds it and as UTF-8 for SQLite's interface.
struct FolderKeys {
    QString account;
    QString folder;
    QByteArray account8;
    QByteArray folder8;

    FolderKeys(const QString &a, const QString &f)
        : account(detail::text(a)), folder(detail::text(f)), account8(a.toUtf8()), folder8(f.toUtf8())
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

    void open();
    void close();

    // --- Operations ------------------------------------------------------------------

    TextRows folders(const QString &account);
    bool putFolders(const QString &account, const QList<EncodedRow> &folders);
    TextRows messages(const QString &account, const QString &folder, int limit);
    bool putMessages(const QString &account, const QString &folder, const QList<EncodedRow> &rows);
    bool putPage(const QString &account, const QString &folder, const QList<EncodedRow> &rows);
    bool patchMessage(const QString &account, const QString &folder, qint64 uid, const QJsonObject &patch);
    bool patchMessages(const QString &account, const QString &folder,
                       const QList<std::pair<qint64, QJsonObject>> &patches);
    bool reconcile(const QString &account, const QString &folder, const QList<ServerEntry> &server);
    bool removeMessages(const QString &account, const QString &folder, const QList<qint64> &uids);
    QSet<qint64> uids(const QString &account, const QString &folder);
    std::optional<QByteArray> body(const QString &account, const QString &folder, qint64 uid);
    bool putBody(const QString &account, const QString &folder, qint64 uid, qint64 fetchedMs, const QByteArray &body);
    bool hasBody(const QString &account, const QString &folder, qint64 uid);
    bool prune(const QString &account, const QString &folder);
    bool clearAccount(const QString &account);

private:
    // --- Opening, checking and recovering the file (MailStoreSchema.cpp) -------------

    bool openOnce(bool mayRecover);
    void openDirect();
    void closeDirect();
    bool prepareFile();
    enum class Check { good, bad, unusable };
    Check checkSchema(QString &problem);
    bool createSchema(QString &problem);
    bool moveAside(const QString &problem);
    static bool isCorruption(int code);
    static bool isCorruption(const QSqlError &error);
    void recoverIfDamaged(const QSqlError &error);
    void recover(const QString &problem);

    // --- Statements shared by the writes (MailStoreWorker.cpp) ------------------------

    bool writeRows(const QString &account, const QString &folder, const QList<EncodedRow> &rows);
    bool pruneRows(const QString &account, const QString &folder);
    bool directPage(const QString &account, const QString &folder, const QList<EncodedRow> &rows, bool &rowsWritten);

    // --- Patching and reconciling rows (MailStoreReconcile.cpp) -----------------------

    // Each of these runs through SQLite's interface when the driver's connection is taken,
    // else through QtSql; both work on the one connection, so they may share a transaction.

    template<class F>
    bool inTransaction(const char *what, F &&body)
    {
        if (!direct(detail::dBegin))
            return transaction(what, std::forward<F>(body));
        if (!stepDirect(detail::dBegin, what, noBind))
            return false;
        if (body() && stepDirect(detail::dCommit, what, noBind))
            return true;
        // A failure may have ended the transaction already (or replaced the connection).
        if (m_usable && m_db && !sqlite3_get_autocommit(m_db))
            stepDirect(detail::dRollback, what, noBind);
        return false;
    }

    bool readJson(const FolderKeys &keys, qint64 uid, std::optional<QByteArray> &out, const char *what);
    bool writeJson(const FolderKeys &keys, qint64 uid, const QByteArray &json, const char *what);
    static bool decodeRow(const QByteArray &json, QJsonObject &out, const char *what);
    bool deleteUids(const FolderKeys &keys, const QList<qint64> &uids, const char *what);
    bool clearFolder(const FolderKeys &keys, const char *what);
    bool readWindow(const FolderKeys &keys, const QList<ServerEntry> &server, QList<qint64> &gone,
                    QList<FlagUpdate> &changed, const char *what);

    // --- Running statements (MailStoreReads.cpp) --------------------------------------

    QSqlQuery *statement(detail::Statement s);
    QSqlQuery *chunkStatement(const char *table, int n);
    bool run(QSqlQuery &q, const char *what);
    void fail(const QSqlError &error, const char *what);
    sqlite3_stmt *direct(detail::DirectStatement s) const { return m_usable && m_db ? m_direct[s] : nullptr; }
    sqlite3_stmt *directChunk(const char *table, int n, const char *what);
    void finalizeDirectChunks();
    static void noBind(sqlite3_stmt *) {}

    /// Binds and runs one direct statement to its end; the statement is reset and its
    /// bindings cleared whatever happens, and a damaged file is replaced.
    template<class Bind>
    bool stepDirect(detail::DirectStatement d, const char *what, Bind &&bind)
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

    bool endDirect(sqlite3_stmt *s, int rc, const char *what);
    /// Binds UTF-8 text that outlives the statement's run (a null array binds "", not NULL).
    static void bindText(sqlite3_stmt *s, int index, const QByteArray &utf8)
    {
        sqlite3_bind_text(s, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    }
    TextRows readDirect(sqlite3_stmt *s, const char *what, int expected);
    TextRows readTexts(QSqlQuery &q, const char *what);

    template<class F>
    bool transaction(const char *what, F &&body)
    {
        QSqlQuery *begin = statement(detail::sBegin);
        if (!begin || !run(*begin, what))
            return false;
        if (body()) {
            if (QSqlQuery *commit = statement(detail::sCommit); commit && run(*commit, what))
                return true;
        }
        if (QSqlQuery *rollback = statement(detail::sRollback))
            rollback->exec();
        return false;
    }

    QString m_path;
    QString m_connection;
    bool m_usable = false;
    std::map<int, std::unique_ptr<QSqlQuery>> m_statements;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_chunkStatements;
    sqlite3 *m_db = nullptr; ///< the driver's connection, while the direct reads are prepared
    sqlite3_stmt *m_direct[detail::directStatementCount] = {};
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
                    qCDebug(lcCache).noquote() << "[sovra-cache] unexpected failure:" << e.what();
                } catch (...) {
                    qCDebug(lcCache).noquote() << "[sovra-cache] unexpected failure";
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

} // namespace sovra
