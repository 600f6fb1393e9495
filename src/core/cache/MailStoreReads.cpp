// The worker's reads and the running of its statements, through QtSql or through SQLite's
// own interface on the driver's connection; and the keys of a row, read without decoding it.
#include "MailStoreWorker.h"

#include "core/api/models/JsonRead.h"
#include "core/errors/Log.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sovra {

using namespace detail;

namespace {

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

} // namespace

TextRows MailStoreWorker::folders(const QString &account)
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

TextRows MailStoreWorker::messages(const QString &account, const QString &folder, int limit)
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

QSet<qint64> MailStoreWorker::uids(const QString &account, const QString &folder)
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

std::optional<QByteArray> MailStoreWorker::body(const QString &account, const QString &folder, qint64 uid)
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

bool MailStoreWorker::hasBody(const QString &account, const QString &folder, qint64 uid)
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

// --- Running statements ---------------------------------------------------------

QSqlQuery *MailStoreWorker::statement(Statement s)
{
    if (!m_usable)
        return nullptr;
    auto it = m_statements.find(s);
    return it == m_statements.end() ? nullptr : it->second.get();
}

/// chunkSql's statement for QtSql, kept for the next chunk of that size.
QSqlQuery *MailStoreWorker::chunkStatement(const char *table, int n)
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

bool MailStoreWorker::run(QSqlQuery &q, const char *what)
{
    if (q.exec())
        return true;
    const QSqlError error = q.lastError();
    q.finish();
    fail(error, what);
    return false;
}

void MailStoreWorker::fail(const QSqlError &error, const char *what)
{
    qCDebug(lcCache).noquote() << "[sovra-cache]" << what << "failed:" << error.text();
    recoverIfDamaged(error);
}

/// chunkSql's statement on the driver's connection, kept for the next chunk of that size.
sqlite3_stmt *MailStoreWorker::directChunk(const char *table, int n, const char *what)
{
    const QByteArray sql = chunkSql(table, n);
    auto it = m_directChunks.find(sql);
    if (it != m_directChunks.end())
        return it->second;
    if (m_directChunks.size() > 8)
        finalizeDirectChunks();
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        qCDebug(lcCache).noquote() << "[sovra-cache]" << what << "failed:" << sqlite3_errmsg(m_db);
        sqlite3_finalize(s);
        return nullptr;
    }
    m_directChunks.emplace(sql, s);
    return s;
}

void MailStoreWorker::finalizeDirectChunks()
{
    for (auto &[sql, s] : m_directChunks)
        sqlite3_finalize(s);
    m_directChunks.clear();
}

/// Ends a direct statement's run whose last step gave `rc`: resets it and clears its
/// bindings; a failure is logged and a damaged file replaced. True when `rc` is DONE.
bool MailStoreWorker::endDirect(sqlite3_stmt *s, int rc, const char *what)
{
    const bool ok = rc == SQLITE_DONE;
    const int code = ok ? SQLITE_OK : sqlite3_errcode(m_db);
    const QString message = ok ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (!ok) {
        qCDebug(lcCache).noquote() << "[sovra-cache]" << what << "failed:" << message;
        if (isCorruption(code))
            recover(message);
    }
    return ok;
}

/// Steps a bound direct statement, copying each row's text out of SQLite's buffer once;
/// the statement is reset and its bindings cleared whatever happens.
TextRows MailStoreWorker::readDirect(sqlite3_stmt *s, const char *what, int expected)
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

TextRows MailStoreWorker::readTexts(QSqlQuery &q, const char *what)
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

} // namespace sovra
