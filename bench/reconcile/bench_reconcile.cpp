// The mail cache's reconcile() next to the raw SQLite cost of the same work.
//
// A folder holds 1000 cached rows (uids 1..1000, about 700 bytes each) and bodies for 50 of
// them; the server's list names the same 1000 uids, newest first, with every tenth entry's
// "is_unread" turned over (100 flag changes).
//
//   Paired_Reconcile_SameUids: the list names every cached uid.
//   Paired_Reconcile_FewMissing: the list lacks five uids, whose rows and bodies go.
//   Paired_Reconcile_FewMissing_QtSql: the same with the cache's statements stepped through
//              QtSql (the path it takes when it cannot use the driver's SQLite connection).
//
// Each iteration runs the cache's reconcile() and the baseline in turn, alternating which
// goes first; before every turn both files get back the rows and bodies the last turn
// changed, so every turn does the same work. The counters are the cache's time over the
// baseline's: the ratio of the sums and the median, 10th and 90th percentiles of the
// iterations' own ratios.
//
// The baseline runs on this thread through sqlite3's C interface, on a file of the same
// schema with the same pragmas, in one transaction: it reads the same maps (the server's
// entries), reads the folder's rows from the smallest listed uid up and their flags off
// the texts (MailStore::topLevelBools, as the cache does), deletes the rows and bodies the
// list lacks in chunks of at most 500 uids, and decodes, changes and re-encodes the rows
// whose flags differ, as the cache must (rows keep the service's JSON).
#include "PairedRun.h"
#include "core/cache/MailStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <QCoroTask>

#include <algorithm>
#include <map>
#include <vector>
#include "BenchMain.h"

using namespace sovra;

namespace {

const QString kAccount = QStringLiteral("aysel.mammadova@firma.az");
const QString kFolder = QStringLiteral("inbox");
constexpr int kRows = 1000;
constexpr int kFlipEvery = 10;
const QList<qint64> kMissing{137, 402, 555, 781, 999};

bool cachedUnread(qint64 uid)
{
    return uid % 3 != 0;
}

/// A message-list row of about 700 bytes, as the mail service sends one.
QJsonObject messageRow(qint64 uid)
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000000 + uid * 60000, Qt::UTC);
    return QJsonObject{
        {"uid", uid},
        {"folder", "INBOX"},
        {"folder_id", "inbox"},
        {"subject", QStringLiteral("Həftəlik hesabat № %1 — layihənin vəziyyəti").arg(uid)},
        {"snippet", QStringLiteral("Salam, əlavədə bu həftənin hesabatını göndərirəm. Xahiş edirəm baxıb "
                                   "fikirlərinizi bildirəsiniz; cümə gününə qədər yekunlaşdırmalıyıq. %1")
                        .arg(uid)},
        {"from", QJsonObject{{"name", "Orxan Əliyev"}, {"email", "orxan.aliyev@firma.az"}}},
        {"to", QJsonArray{QJsonObject{{"name", "Aysel Məmmədova"}, {"email", "aysel.mammadova@firma.az"}},
                          QJsonObject{{"name", "Nigar Həsənova"}, {"email", "nigar.hasanova@firma.az"}}}},
        {"date", date.toString(Qt::ISODate)},
        {"size", 48213 + uid},
        {"is_unread", cachedUnread(uid)},
        {"is_starred", uid % 11 == 0},
        {"is_answered", uid % 7 == 0},
        {"has_attachments", uid % 4 == 0},
        {"attachment_count", uid % 4 == 0 ? 2 : 0},
        {"thread_count", 1},
    };
}

QJsonObject bodyOf(qint64 uid)
{
    return QJsonObject{{"uid", uid}, {"html", QStringLiteral("<p>Salam, hesabat № %1 əlavədədir.</p>").arg(uid)}};
}

/// The uids with a body: every twentieth, and the ones the list may lack.
QList<qint64> bodyUids()
{
    QList<qint64> uids = kMissing;
    for (qint64 uid = 20; uid <= kRows; uid += 20)
        uids.append(uid);
    return uids;
}

/// The server's list, newest first: every tenth entry's "is_unread" differs from the cache.
QList<QJsonObject> serverList(bool fewMissing)
{
    QList<QJsonObject> list;
    list.reserve(kRows);
    for (qint64 uid = kRows; uid >= 1; --uid) {
        if (fewMissing && kMissing.contains(uid))
            continue;
        const bool unread = uid % kFlipEvery == 0 ? !cachedUnread(uid) : cachedUnread(uid);
        list.append(QJsonObject{
            {"uid", uid}, {"is_unread", unread}, {"is_starred", uid % 11 == 0}, {"is_answered", uid % 7 == 0}});
    }
    return list;
}

/// The rows a turn changes (the flipped and the missing ones), to be put back before the next.
QList<QJsonObject> rowsToRestore()
{
    QList<QJsonObject> rows;
    for (qint64 uid = kFlipEvery; uid <= kRows; uid += kFlipEvery)
        rows.append(messageRow(uid));
    for (qint64 uid : kMissing)
        rows.append(messageRow(uid));
    return rows;
}

QByteArray encode(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// --- The baseline -----------------------------------------------------------------------

struct Raw {
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    sqlite3_stmt *begin = nullptr;
    sqlite3_stmt *commit = nullptr;
    sqlite3_stmt *put = nullptr;
    sqlite3_stmt *putBody = nullptr;
    sqlite3_stmt *window = nullptr;
    sqlite3_stmt *update = nullptr;
    std::map<std::pair<int, int>, sqlite3_stmt *> deletes; ///< by table (0 rows, 1 bodies) and uid count
    const QByteArray account = kAccount.toUtf8();
    const QByteArray folder = kFolder.toUtf8();

    void exec(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    sqlite3_stmt *prepare(const QByteArray &sql)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        return s;
    }
    void bindText(sqlite3_stmt *s, int i, const QByteArray &utf8)
    {
        sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    }
    bool step(sqlite3_stmt *s)
    {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }

    Raw()
    {
        sqlite3_open(dir.filePath(QStringLiteral("raw.db")).toUtf8().constData(), &db);
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA synchronous = NORMAL");
        exec("CREATE TABLE folders (account TEXT NOT NULL, id TEXT NOT NULL, position INTEGER NOT NULL, json TEXT NOT NULL, "
             "PRIMARY KEY (account, id))");
        exec("CREATE TABLE messages (account TEXT NOT NULL, folder TEXT NOT NULL, uid INTEGER NOT NULL, date_ms INTEGER "
             "NOT NULL, json TEXT NOT NULL, PRIMARY KEY (account, folder, uid))");
        exec("CREATE INDEX messages_order ON messages (account, folder, date_ms DESC, uid DESC)");
        exec("CREATE TABLE bodies (account TEXT NOT NULL, folder TEXT NOT NULL, uid INTEGER NOT NULL, fetched_ms INTEGER "
             "NOT NULL, json TEXT NOT NULL, PRIMARY KEY (account, folder, uid))");
        exec("CREATE INDEX bodies_age ON bodies (account, fetched_ms)");
        exec("PRAGMA user_version = 1");
        begin = prepare("BEGIN");
        commit = prepare("COMMIT");
        put = prepare("INSERT OR REPLACE INTO messages (account, folder, uid, date_ms, json) VALUES (?, ?, ?, ?, ?)");
        putBody = prepare("INSERT OR REPLACE INTO bodies (account, folder, uid, fetched_ms, json) VALUES (?, ?, ?, ?, ?)");
        window = prepare("SELECT uid, json FROM messages WHERE account = ? AND folder = ? AND uid >= ? ORDER BY uid");
        update = prepare("UPDATE messages SET json = ? WHERE account = ? AND folder = ? AND uid = ?");
        QList<QJsonObject> rows;
        for (qint64 uid = 1; uid <= kRows; ++uid)
            rows.append(messageRow(uid));
        restore(rows);
    }
    ~Raw()
    {
        for (sqlite3_stmt *s : {begin, commit, put, putBody, window, update})
            sqlite3_finalize(s);
        for (auto &[key, s] : deletes)
            sqlite3_finalize(s);
        sqlite3_close(db);
    }

    /// Puts these rows, and the bodies, back as they were first written.
    void restore(const QList<QJsonObject> &rows)
    {
        step(begin);
        for (const QJsonObject &r : rows) {
            const QByteArray json = encode(r);
            bindText(put, 1, account);
            bindText(put, 2, folder);
            sqlite3_bind_int64(put, 3, MailStore::uidOf(r));
            sqlite3_bind_int64(put, 4, MailStore::dateMsOf(r));
            bindText(put, 5, json);
            step(put);
        }
        for (qint64 uid : bodyUids()) {
            const QByteArray json = encode(bodyOf(uid));
            bindText(putBody, 1, account);
            bindText(putBody, 2, folder);
            sqlite3_bind_int64(putBody, 3, uid);
            sqlite3_bind_int64(putBody, 4, 1000 + uid);
            bindText(putBody, 5, json);
            step(putBody);
        }
        step(commit);
    }

    sqlite3_stmt *deleteStatement(int table, int n)
    {
        sqlite3_stmt *&s = deletes[{table, n}];
        if (!s) {
            QByteArray sql = QByteArray("DELETE FROM ") + (table ? "bodies" : "messages")
                + " WHERE account = ? AND folder = ? AND uid IN (";
            for (int i = 0; i < n; ++i)
                sql += i ? ", ?" : "?";
            sql += ')';
            s = prepare(sql);
        }
        return s;
    }

    struct Entry {
        qint64 uid;
        int held;
        int values;
    };

    bool reconcile(const QList<QJsonObject> &server)
    {
        static const QLatin1String names[] = {QLatin1String("is_unread"), QLatin1String("is_starred"),
                                              QLatin1String("is_answered")};
        std::vector<Entry> entries;
        entries.reserve(server.size());
        for (const QJsonObject &o : server) {
            const QJsonValue uid = o.value(QLatin1String("uid"));
            if (!uid.isDouble())
                continue;
            Entry e{uid.toInteger(), 0, 0};
            for (int f = 0; f < 3; ++f) {
                const QJsonValue v = o.value(names[f]);
                if (v.isBool()) {
                    e.held |= 1 << f;
                    e.values |= int(v.toBool()) << f;
                }
            }
            entries.push_back(e);
        }
        if (entries.empty())
            return false;
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.uid < b.uid; });

        bool ok = step(begin);
        std::vector<qint64> gone;
        std::vector<std::pair<const Entry *, QByteArray>> changed;
        bindText(window, 1, account);
        bindText(window, 2, folder);
        sqlite3_bind_int64(window, 3, entries.front().uid);
        size_t at = 0;
        while (sqlite3_step(window) == SQLITE_ROW) {
            const qint64 uid = sqlite3_column_int64(window, 0);
            while (at < entries.size() && entries[at].uid < uid)
                ++at;
            if (at == entries.size() || entries[at].uid != uid) {
                gone.push_back(uid);
                continue;
            }
            const Entry &e = entries[at];
            const QByteArrayView json(reinterpret_cast<const char *>(sqlite3_column_text(window, 1)),
                                      sqlite3_column_bytes(window, 1));
            std::optional<bool> current[3];
            bool holds = MailStore::topLevelBools(json, names, current);
            for (int f = 0; f < 3 && holds; ++f) {
                if ((e.held >> f) & 1)
                    holds = current[f] == bool((e.values >> f) & 1);
            }
            if (!holds)
                changed.emplace_back(&e, json.toByteArray());
        }
        sqlite3_reset(window);
        for (size_t from = 0; from < gone.size(); from += MailStore::uidChunkSize) {
            const int n = int(std::min<size_t>(MailStore::uidChunkSize, gone.size() - from));
            for (int table : {0, 1}) {
                sqlite3_stmt *s = deleteStatement(table, n);
                bindText(s, 1, account);
                bindText(s, 2, folder);
                for (int i = 0; i < n; ++i)
                    sqlite3_bind_int64(s, 3 + i, gone[from + i]);
                ok = step(s) && ok;
            }
        }
        for (const auto &[e, json] : changed) {
            QJsonObject row = QJsonDocument::fromJson(json).object();
            for (int f = 0; f < 3; ++f) {
                if ((e->held >> f) & 1)
                    row.insert(names[f], bool((e->values >> f) & 1));
            }
            const QByteArray text = encode(row);
            bindText(update, 1, text);
            bindText(update, 2, account);
            bindText(update, 3, folder);
            sqlite3_bind_int64(update, 4, e->uid);
            ok = step(update) && ok;
        }
        return step(commit) && ok;
    }
};

/// Every row of the folder (uid, then JSON text) in uid order, to check that both sides did
/// the same.
QList<QByteArray> contentOf(const QString &path)
{
    QList<QByteArray> out;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT 'm', uid, json FROM messages UNION ALL SELECT 'b', uid, json FROM bodies ORDER BY 1, 2",
                           -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            out.append(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))) + ' '
                       + QByteArray::number(sqlite3_column_int64(s, 1)) + ' '
                       + QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 2)), sqlite3_column_bytes(s, 2)));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// --- The paired runs ----------------------------------------------------------------------

struct CacheSide {
    QTemporaryDir dir;
    std::unique_ptr<MailStore> store;

    explicit CacheSide(bool direct)
    {
        MailStore::setDirectReads(direct);
        store = std::make_unique<MailStore>(dir.filePath(QStringLiteral("sovra_mail_cache.db")));
        MailStore::setDirectReads(true);
        QList<QJsonObject> rows;
        for (qint64 uid = 1; uid <= kRows; ++uid)
            rows.append(messageRow(uid));
        restore(rows);
    }

    void restore(const QList<QJsonObject> &rows)
    {
        QCoro::waitFor(store->putMessages(kAccount, kFolder, rows));
        for (qint64 uid : bodyUids())
            QCoro::waitFor(store->putBody(kAccount, kFolder, uid, bodyOf(uid)));
    }
};

void pairedReconcile(benchmark::State &state, bool fewMissing, bool direct)
{
    CacheSide cache(direct);
    Raw raw;
    const QList<QJsonObject> server = serverList(fewMissing);
    const QList<QJsonObject> restored = rowsToRestore();
    bench::Alternating turns;
    bench::PairedRatios ratios;
    bool allDone = true;
    for (auto _ : state) {
        state.PauseTiming();
        cache.restore(restored);
        raw.restore(restored);
        state.ResumeTiming();
        const auto [c, r] = turns.time(
            [&] { allDone = QCoro::waitFor(cache.store->reconcile(kAccount, kFolder, server)) && allDone; },
            [&] { allDone = raw.reconcile(server) && allDone; });
        ratios.add(c, r);
    }
    const qsizetype expected = kRows - (fewMissing ? kMissing.size() : 0);
    cache.store.reset(); // closes the file, so that it can be read from here
    const QList<QByteArray> cached = contentOf(cache.dir.filePath(QStringLiteral("sovra_mail_cache.db")));
    if (!allDone || cached.size() != expected + bodyUids().size() - (fewMissing ? kMissing.size() : 0)
        || cached != contentOf(raw.dir.filePath(QStringLiteral("raw.db"))))
        state.SkipWithError("a reconcile failed, or the cache and the baseline disagree");
    ratios.report(state, "cache", "sql");
}

void Paired_Reconcile_SameUids(benchmark::State &state)
{
    pairedReconcile(state, false, true);
}
BENCHMARK(Paired_Reconcile_SameUids)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void Paired_Reconcile_FewMissing(benchmark::State &state)
{
    pairedReconcile(state, true, true);
}
BENCHMARK(Paired_Reconcile_FewMissing)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void Paired_Reconcile_FewMissing_QtSql(benchmark::State &state)
{
    pairedReconcile(state, true, false);
}
BENCHMARK(Paired_Reconcile_FewMissing_QtSql)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

BENCH_MAIN(QCoreApplication)
