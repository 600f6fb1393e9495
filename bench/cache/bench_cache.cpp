// The mail cache's cost next to the raw SQLite cost of the same statements.
//
//   WritePage: one 40-row page written, then the folder and the account's bodies pruned,
//              into a folder that already holds 1000 rows (so every page pushes the 40
//              oldest rows out again); the cache writes it with putPage().
//   Paired_WritePage: the cache's page write and the raw one (maps encoded) in turn in
//              every iteration, in alternating order; its counters are the ratios, with
//              the 10th and 90th percentiles of the iterations' own ratios.
//              Paired_WritePage_QtSql: the same with putPage() stepped through QtSql.
//              Paired_WritePage_TwoCalls: the same with putMessages() and then prune().
//   Read120:   the newest 120 rows of that folder.
//   Paired_Read120: the cache's read and both baselines in turn in every iteration; its
//              counters are the ratios (steadier on a machine whose load changes).
//              Paired_Read120_QtSql: the same with the cache's list reads stepped through
//              QtSql, the path it takes when it cannot use the driver's SQLite connection.
//   Cache_Hop: one empty job to the worker and back.
//
// Cache/*  go through MailStore (worker thread, QtSql, the JSON maps in and out).
// Raw/*    run the same statements through sqlite3's C interface on this thread, in one
//          transaction, with the same pragmas; "Sql" binds JSON texts made beforehand and
//          copies the texts out, "Json" also encodes and decodes the maps as the cache
//          must (its interface takes and gives maps).
//
// Time is wall-clock time; CPU is the CPU time of the whole process (every thread), so the
// cache's worker is counted as well.
#include "PairedRun.h"
#include "core/cache/MailStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <QCoroTask>

#include <algorithm>
#include <vector>
#include "BenchMain.h"

using namespace sovra;

namespace {

const QString kAccount = QStringLiteral("aysel.mammadova@firma.az");
const QString kFolder = QStringLiteral("inbox");
constexpr int kPage = 40;
constexpr int kFill = 1000;
constexpr int kRead = 120;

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
        {"seen", uid % 3 == 0},
        {"flagged", uid % 11 == 0},
        {"answered", false},
        {"draft", false},
        {"has_attachments", uid % 4 == 0},
        {"attachment_count", uid % 4 == 0 ? 2 : 0},
        {"thread_count", 1},
    };
}

QList<QJsonObject> page(qint64 firstUid, int count)
{
    QList<QJsonObject> rows;
    for (int i = 0; i < count; ++i)
        rows.append(messageRow(firstUid + i));
    return rows;
}

// --- Through the cache --------------------------------------------------------------------

struct CacheFixture {
    QTemporaryDir dir;
    std::unique_ptr<MailStore> store;
    qint64 nextUid = 1;

    CacheFixture()
    {
        store = std::make_unique<MailStore>(dir.filePath(QStringLiteral("sovra_mail_cache.db")));
        QCoro::waitFor(store->putMessages(kAccount, kFolder, page(nextUid, kFill)));
        nextUid += kFill;
    }
};

void Cache_WritePage(benchmark::State &state)
{
    CacheFixture f;
    for (auto _ : state) {
        state.PauseTiming();
        QList<QJsonObject> rows = page(f.nextUid, kPage);
        f.nextUid += kPage;
        state.ResumeTiming();
        QCoro::waitFor(f.store->putPage(kAccount, kFolder, std::move(rows)));
    }
    if (QCoro::waitFor(f.store->uids(kAccount, kFolder)).size() != kFill)
        state.SkipWithError("the folder does not hold 1000 rows");
}
BENCHMARK(Cache_WritePage)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void Cache_Read120(benchmark::State &state)
{
    CacheFixture f;
    for (auto _ : state) {
        QList<QJsonObject> rows = QCoro::waitFor(f.store->messages(kAccount, kFolder, kRead));
        if (rows.size() != kRead)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(Cache_Read120)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void Cache_Hop(benchmark::State &state)
{
    CacheFixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(f.store->ready()));
}
BENCHMARK(Cache_Hop)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

// --- Raw SQLite ---------------------------------------------------------------------------

struct Raw {
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    sqlite3_stmt *put = nullptr;
    sqlite3_stmt *pruneRows = nullptr;
    sqlite3_stmt *pruneBodies = nullptr;
    sqlite3_stmt *read = nullptr;
    qint64 nextUid = 1;

    void exec(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        return s;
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
        put = prepare("INSERT OR REPLACE INTO messages (account, folder, uid, date_ms, json) VALUES (?, ?, ?, ?, ?)");
        pruneRows = prepare("DELETE FROM messages WHERE account = ? AND folder = ? AND uid IN (SELECT uid FROM messages "
                            "WHERE account = ? AND folder = ? ORDER BY date_ms DESC, uid DESC LIMIT -1 OFFSET ?)");
        pruneBodies = prepare("DELETE FROM bodies WHERE account = ? AND rowid IN (SELECT rowid FROM bodies WHERE account = ? "
                              "ORDER BY fetched_ms DESC LIMIT -1 OFFSET ?)");
        read = prepare("SELECT json FROM messages WHERE account = ? AND folder = ? ORDER BY date_ms DESC, uid DESC LIMIT ?");
        write(encodeAll(page(nextUid, kFill)));
        nextUid += kFill;
    }
    ~Raw()
    {
        for (sqlite3_stmt *s : {put, pruneRows, pruneBodies, read})
            sqlite3_finalize(s);
        sqlite3_close(db);
    }

    struct Encoded {
        qint64 uid;
        qint64 dateMs;
        QByteArray json;
    };
    static QList<Encoded> encodeAll(const QList<QJsonObject> &rows)
    {
        QList<Encoded> out;
        out.reserve(rows.size());
        for (const QJsonObject &r : rows)
            out.append({MailStore::uidOf(r), MailStore::dateMsOf(r), QJsonDocument(r).toJson(QJsonDocument::Compact)});
        return out;
    }

    void bindText(sqlite3_stmt *s, int i, const QByteArray &utf8) { sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_STATIC); }

    void write(const QList<Encoded> &rows)
    {
        const QByteArray account = kAccount.toUtf8();
        const QByteArray folder = kFolder.toUtf8();
        exec("BEGIN");
        for (const Encoded &r : rows) {
            sqlite3_reset(put);
            bindText(put, 1, account);
            bindText(put, 2, folder);
            sqlite3_bind_int64(put, 3, r.uid);
            sqlite3_bind_int64(put, 4, r.dateMs);
            bindText(put, 5, r.json);
            sqlite3_step(put);
        }
        sqlite3_reset(pruneRows);
        bindText(pruneRows, 1, account);
        bindText(pruneRows, 2, folder);
        bindText(pruneRows, 3, account);
        bindText(pruneRows, 4, folder);
        sqlite3_bind_int(pruneRows, 5, MailStore::maxMessagesPerFolder);
        sqlite3_step(pruneRows);
        sqlite3_reset(pruneBodies);
        bindText(pruneBodies, 1, account);
        bindText(pruneBodies, 2, account);
        sqlite3_bind_int(pruneBodies, 3, MailStore::maxBodiesPerAccount);
        sqlite3_step(pruneBodies);
        exec("COMMIT");
    }

    QList<QByteArray> readTexts(int limit)
    {
        const QByteArray account = kAccount.toUtf8();
        const QByteArray folder = kFolder.toUtf8();
        QList<QByteArray> out;
        exec("BEGIN");
        sqlite3_reset(read);
        bindText(read, 1, account);
        bindText(read, 2, folder);
        sqlite3_bind_int(read, 3, limit);
        while (sqlite3_step(read) == SQLITE_ROW)
            out.append(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(read, 0)), sqlite3_column_bytes(read, 0)));
        sqlite3_reset(read);
        exec("COMMIT");
        return out;
    }

    qint64 rowCount()
    {
        sqlite3_stmt *s = prepare("SELECT count(*) FROM messages");
        sqlite3_step(s);
        const qint64 n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return n;
    }
};

void Raw_WritePage_Sql(benchmark::State &state)
{
    Raw raw;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<Raw::Encoded> rows = Raw::encodeAll(page(raw.nextUid, kPage));
        raw.nextUid += kPage;
        state.ResumeTiming();
        raw.write(rows);
    }
    if (raw.rowCount() != kFill)
        state.SkipWithError("the folder does not hold 1000 rows");
}
BENCHMARK(Raw_WritePage_Sql)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void Raw_WritePage_Json(benchmark::State &state)
{
    Raw raw;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<QJsonObject> rows = page(raw.nextUid, kPage);
        raw.nextUid += kPage;
        state.ResumeTiming();
        raw.write(Raw::encodeAll(rows));
    }
}
BENCHMARK(Raw_WritePage_Json)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void Raw_Read120_Sql(benchmark::State &state)
{
    Raw raw;
    for (auto _ : state) {
        QList<QByteArray> texts = raw.readTexts(kRead);
        if (texts.size() != kRead)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(Raw_Read120_Sql)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void Raw_Read120_Json(benchmark::State &state)
{
    Raw raw;
    for (auto _ : state) {
        QList<QJsonObject> rows;
        for (const QByteArray &t : raw.readTexts(kRead))
            rows.append(QJsonDocument::fromJson(t).object());
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(Raw_Read120_Json)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

/// The three reads taking turns within every iteration, so that a change in the machine's
/// load falls on all of them alike: the counters are the cache's time over each baseline's,
/// both as the ratio of the sums and as the median of the iterations' own ratios (which a
/// burst of load on the machine hardly moves).
void pairedRead(benchmark::State &state, bool direct)
{
    MailStore::setDirectReads(direct);
    CacheFixture f;
    MailStore::setDirectReads(true);
    Raw raw;
    bench::Alternating turns;
    bench::PairedRatios overJson, overSql;
    QElapsedTimer clock;
    for (auto _ : state) {
        // The two reads swap places every iteration, so that neither always meets the heap
        // as the other one's freed rows left it.
        QList<QJsonObject> cached, decoded;
        const auto [c, j] = turns.time(
            [&] { cached = QCoro::waitFor(f.store->messages(kAccount, kFolder, kRead)); },
            [&] {
                for (const QByteArray &t : raw.readTexts(kRead))
                    decoded.append(QJsonDocument::fromJson(t).object());
            });
        clock.start();
        QList<QByteArray> texts = raw.readTexts(kRead);
        const double s = double(clock.nsecsElapsed());
        overJson.add(c, j);
        overSql.add(c, s);
        if (cached.size() != kRead || cached != decoded)
            state.SkipWithError("the cache and the baseline disagree");
        benchmark::DoNotOptimize(texts);
    }
    overJson.report(state, "cache", "sql_json");
    overSql.report(state, "cache", "sql");
}

void Paired_Read120(benchmark::State &state)
{
    pairedRead(state, true);
}
BENCHMARK(Paired_Read120)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

/// The same with the list reads stepped through QtSql (the path taken when the driver's
/// SQLite connection cannot be used).
void Paired_Read120_QtSql(benchmark::State &state)
{
    pairedRead(state, false);
}
BENCHMARK(Paired_Read120_QtSql)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

/// A page write of the cache and the same statements through SQLite's C interface (with
/// the maps encoded, as the cache must) taking turns within every iteration, in alternating
/// order; the counters are the ratios as for the paired read. Both sides write fresh rows,
/// so every page pushes 40 rows out of a full folder on each side.
template<class WriteCache>
void pairedWrite(benchmark::State &state, WriteCache writeCache, bool direct = true)
{
    MailStore::setDirectReads(direct);
    CacheFixture f;
    MailStore::setDirectReads(true);
    Raw raw;
    bench::Alternating turns;
    bench::PairedRatios overJson;
    bool allWritten = true;
    for (auto _ : state) {
        state.PauseTiming();
        QList<QJsonObject> cacheRows = page(f.nextUid, kPage);
        const QList<QJsonObject> rawRows = page(raw.nextUid, kPage);
        f.nextUid += kPage;
        raw.nextUid += kPage;
        state.ResumeTiming();
        const auto [c, j] = turns.time(
            [&] { allWritten = writeCache(*f.store, std::move(cacheRows)) && allWritten; },
            [&] { raw.write(Raw::encodeAll(rawRows)); });
        overJson.add(c, j);
    }
    if (!allWritten || QCoro::waitFor(f.store->uids(kAccount, kFolder)).size() != kFill || raw.rowCount() != kFill)
        state.SkipWithError("a write failed or the folder does not hold 1000 rows");
    overJson.report(state, "cache", "sql_json");
}

/// putPage: the rows and the pruning in one job and one transaction, as the mailbox writes
/// a page.
void Paired_WritePage(benchmark::State &state)
{
    pairedWrite(state, [](MailStore &store, QList<QJsonObject> rows) {
        return QCoro::waitFor(store.putPage(kAccount, kFolder, std::move(rows)));
    });
}
BENCHMARK(Paired_WritePage)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

/// The same with putPage's statements stepped through QtSql.
void Paired_WritePage_QtSql(benchmark::State &state)
{
    pairedWrite(
        state,
        [](MailStore &store, QList<QJsonObject> rows) {
            return QCoro::waitFor(store.putPage(kAccount, kFolder, std::move(rows)));
        },
        false);
}
BENCHMARK(Paired_WritePage_QtSql)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

/// putMessages, then prune: two jobs, two transactions.
void Paired_WritePage_TwoCalls(benchmark::State &state)
{
    pairedWrite(state, [](MailStore &store, QList<QJsonObject> rows) {
        const bool written = QCoro::waitFor(store.putMessages(kAccount, kFolder, std::move(rows)));
        return QCoro::waitFor(store.prune(kAccount, kFolder)) && written;
    });
}
BENCHMARK(Paired_WritePage_TwoCalls)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

BENCH_MAIN(QCoreApplication)
