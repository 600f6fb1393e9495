// The local mail cache: schema and file permissions, row keys and list order, the list
// reads through SQLite's interface and through QtSql, patches (also two at once on one
// row, and many in one job), reconciling a folder with the server's newest uids, pruning
// (also with a page in one job, and when it fails), chunked removal, folders (also with
// repeated or missing ids), clearing an account, recovery from a damaged file (found on
// opening, by a read on either read path, or by a reconcile), an unusable location, the
// shared store, and that no credential ever reaches the cache or the preferences file.
#include "core/cache/MailStore.h"
#include "core/storage/PreferencesStore.h"
#include "core/storage/SecureStore.h"
#include "core/theme/ThemeController.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "../storage/RunTask.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

using namespace sovra;
using sovra::test::run;

namespace {

// Most tests cache under this one account key. clearAccount shows that the same address in another
// letter case counts as a different account, so the key has to be kept exactly as written here.
const QString kAcc = QStringLiteral("aysel@firma.az");

// Builds a minimal message row: the given uid, a fixed sender, and seen set to false. The subject
// defaults to "Mövzu " plus the uid as text, so uid 5 gets "Mövzu 5"; reconcile and patches check
// that default to prove the rest of a row survived.
QJsonObject row(QJsonValue uid, QJsonValue date, const QString &subject = QString())
{
    QJsonObject o{{"uid", uid}, {"subject", subject.isEmpty() ? QStringLiteral("Mövzu %1").arg(uid.toVariant().toString()) : subject},
                  {"from", QJsonObject{{"name", "Orxan"}, {"email", "orxan@firma.az"}}},
                  {"seen", false}};
    // The date member is added only when one is given. Passing Undefined makes an undated row,
    // which the cache sorts after all dated rows.
    if (!date.isUndefined())
        o.insert(QLatin1String("date"), date);
    return o;
}

// Gives a row a UTC ISO date at a whole number of minutes after a fixed base, so rows can be
// ordered by minute. For example, dated(5, 10) lies 600000 ms after the base and sorts before
// dated(1, 30).
QJsonObject dated(qint64 uid, qint64 minutes)
{
    return row(uid, QDateTime::fromMSecsSinceEpoch(1700000000000 + minutes * 60000, Qt::UTC).toString(Qt::ISODate));
}

// Reduces rows to their uids through the cache's own parser, so a row whose uid does not parse
// shows up as 0.
QList<qint64> uidsOf(const QList<QJsonObject> &rows)
{
    QList<qint64> out;
    for (const QJsonObject &r : rows)
        out.append(MailStore::uidOf(r));
    return out;
}

/// Runs a query on the file through a connection of its own.
QVariantList queryFile(const QString &path, const QString &sql)
{
    // The connection is opened and dropped inside the inner scope so that no QSqlDatabase handle
    // is alive when removeDatabase runs; Qt warns if a named connection is removed while still in
    // use. An open or exec failure just yields an empty list, which is why writes (UPDATE, CREATE
    // TRIGGER) can go through here too.
    QVariantList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql))
                while (q.next())
                    out.append(q.value(0));
        }
        db.close();
    }
    // The fixed name "inspect" is reused by every call, so each call must remove it before the
    // next one adds it again.
    QSqlDatabase::removeDatabase(QStringLiteral("inspect"));
    return out;
}

// True only when the owner can both read and write and neither group nor others can read or write.
// Execute bits are not checked.
bool ownerOnly(const QString &path)
{
    const QFileDevice::Permissions p = QFile::permissions(path);
    return (p & (QFileDevice::ReadOwner | QFileDevice::WriteOwner)) == (QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && !(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
}

} // namespace

// init gives each test a fresh temporary directory and store. Tests that switch the read path call
// setDirectReads and then reopen, so the new store is built under that setting, and cleanup puts
// the default back for the next test.
class TestMailStore : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Held by pointer so that resetting it closes the cache file before the file is inspected,
    // damaged or opened again.
    std::unique_ptr<MailStore> store;
    // The database file inside the current test's temporary directory, set by init and reused by
    // reopen.
    QString path;

    // The old store is reset before the new one is made, so two stores never hold the same file at
    // once.
    void reopen()
    {
        store.reset();
        store = std::make_unique<MailStore>(path);
    }

private slots:
    // The log lines the tests expect are debug lines of a category that is off by default.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("sovra.cache.debug=true")); }
    // Clears the rules so later test cases in the process do not inherit the cache debug output.
    void cleanupTestCase() { QLoggingCategory::setFilterRules(QString()); }

    // A new QTemporaryDir for every test function, so no test sees another test's file, triggers
    // or permissions.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(QStringLiteral("sovra_mail_cache.db"));
        store = std::make_unique<MailStore>(path);
    }
    // The store is closed before the directory is replaced at the next init. Direct reads are set
    // back to true because the QtSql rows of data-driven tests turn them off.
    void cleanup()
    {
        store.reset();
        MailStore::setDirectReads(true);
    }

    // Writes one row so the file (and possibly its write-ahead log) exists, then closes the store
    // before inspecting it. The inspection covers permissions, schema version 1, the table and
    // index order, the list index definition, and that the json column holds text.
    void schemaAndPermissions()
    {
        QVERIFY(run(store->ready()));
        QVERIFY(run(store->putMessages(kAcc, QStringLiteral("inbox"), {dated(1, 1)})));
        QVERIFY(ownerOnly(path));
        if (QFile::exists(path + QStringLiteral("-wal")))
            QVERIFY(ownerOnly(path + QStringLiteral("-wal")));
        // Closed first so queryFile reads the file as the store left it after closing.
        store.reset();
        QCOMPARE(queryFile(path, QStringLiteral("PRAGMA user_version")), QVariantList{1});
        QCOMPARE(queryFile(path, QStringLiteral("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid")),
                 (QVariantList{"folders", "messages", "messages_order", "bodies", "bodies_age"}));
        QCOMPARE(queryFile(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'messages_order'")),
                 QVariantList{"CREATE INDEX messages_order ON messages (account, folder, date_ms DESC, uid DESC)"});
        // Only one row was written, so exactly one type name comes back.
        QCOMPARE(queryFile(path, QStringLiteral("SELECT typeof(json) FROM messages")), QVariantList{"text"});
        // A file that exists with wider permissions is narrowed when opened.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther);
        // Reopening the widened file must take the group and other bits away again.
        reopen();
        QVERIFY(run(store->ready()));
        QVERIFY(ownerOnly(path));
    }

    // Each row gives a raw uid and date and the keys the cache should derive from them. Text and
    // non-integer values that do not parse give 0 for both.
    void rowKeys_data()
    {
        QTest::addColumn<QJsonValue>("uid");
        QTest::addColumn<QJsonValue>("date");
        QTest::addColumn<qint64>("expectedUid");
        QTest::addColumn<qint64>("expectedMs");
        // 10:00 UTC on the test day. The offset row (14:00+04:00) and the row without a zone
        // (14:00, read as four hours ahead of UTC, as the row name says) must both land on this
        // same instant.
        const qint64 utc10 = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
        QTest::newRow("integer, Z") << QJsonValue(42) << QJsonValue("2024-05-01T10:00:00Z") << qint64(42) << utc10;
        QTest::newRow("numeric text, offset") << QJsonValue("42") << QJsonValue("2024-05-01T14:00:00+04:00") << qint64(42) << utc10;
        QTest::newRow("local time (Baku)") << QJsonValue(7) << QJsonValue("2024-05-01 14:00:00") << qint64(7) << utc10;
        // Digits below the millisecond are dropped: .123456 gives utc10 + 123.
        QTest::newRow("milliseconds") << QJsonValue(7) << QJsonValue("2024-05-01T10:00:00.123456Z") << qint64(7) << utc10 + 123;
        QTest::newRow("other text") << QJsonValue("abc") << QJsonValue("yesterday") << qint64(0) << qint64(0);
        // A fractional uid does not parse, and a numeric date is not accepted even though it is a
        // whole millisecond value; only date text is read.
        QTest::newRow("fraction") << QJsonValue(4.5) << QJsonValue(1714557600000.0) << qint64(0) << qint64(0);
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined) << qint64(0) << qint64(0);
    }
    // Members are inserted only when present, so the "absent" row tests an object with neither
    // key.
    void rowKeys()
    {
        QFETCH(QJsonValue, uid);
        QFETCH(QJsonValue, date);
        QFETCH(qint64, expectedUid);
        QFETCH(qint64, expectedMs);
        QJsonObject r;
        if (!uid.isUndefined())
            r.insert(QLatin1String("uid"), uid);
        if (!date.isUndefined())
            r.insert(QLatin1String("date"), date);
        QCOMPARE(MailStore::uidOf(r), expectedUid);
        QCOMPARE(MailStore::dateMsOf(r), expectedMs);
    }

    // The flags of a cached row read off its text: what the decoder would find, or false when
    // the text must be left to the decoder.
    void topLevelBools_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("expected"); // per name: t, f or - (absent or another kind)
        // Member c holds the number 1, which is not a boolean, so it reads as absent.
        QTest::newRow("compact") << QByteArray("{\"a\":true,\"b\":false,\"c\":1}") << true << "tf-";
        // Whitespace anywhere between tokens is accepted, and the member order in the text does
        // not matter.
        QTest::newRow("spaced") << QByteArray(" {\n \"c\" : false ,\t\"a\":\r\ntrue }\n") << true << "t-f";
        QTest::newRow("empty object") << QByteArray("{}") << true << "---";
        QTest::newRow("other kinds") << QByteArray("{\"a\":\"true\",\"b\":null,\"c\":trueish}") << true << "---";
        // Only member b at the top level counts. The a inside the nested object and the "a":true
        // inside the escaped string must not be picked up.
        QTest::newRow("nested members are not top-level")
            << QByteArray("{\"x\":{\"a\":true,\"y\":[{\"b\":false}]},\"s\":\"\\\"a\\\":true, }\",\"b\":true}") << true << "-t-";
        QTest::newRow("strings with escaped quotes and brackets")
            << QByteArray("{\"s\":\"\\\\\\\"}]{[\",\"a\":false,\"t\":[\"}\",{\"u\":\"]\"}],\"c\":true}") << true << "f-t";
        // Every row from here on returns false. The expected "---" shows that all outputs are
        // reset, even though the test starts them at true.
        QTest::newRow("key with escapes") << QByteArray("{\"\\u0061\":true}") << false << "---";
        QTest::newRow("a name twice") << QByteArray("{\"a\":true,\"a\":false}") << false << "---";
        QTest::newRow("an array") << QByteArray("[{\"a\":true}]") << false << "---";
        QTest::newRow("cut short") << QByteArray("{\"a\":true,\"b\":fal") << false << "---";
        QTest::newRow("text after the object") << QByteArray("{\"a\":true} x") << false << "---";
        QTest::newRow("not JSON") << QByteArray("{not json") << false << "---";
        QTest::newRow("nothing") << QByteArray() << false << "---";
    }
    // Each output starts as true, so a '-' in the result proves the function itself cleared it.
    void topLevelBools()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, read);
        QFETCH(QString, expected);
        const QLatin1String names[] = {QLatin1String("a"), QLatin1String("b"), QLatin1String("c")};
        std::optional<bool> out[3] = {true, true, true};
        QCOMPARE(MailStore::topLevelBools(json, names, out), read);
        QString got;
        for (const std::optional<bool> &v : out)
            got += !v ? QLatin1Char('-') : *v ? QLatin1Char('t') : QLatin1Char('f');
        QCOMPARE(got, expected);
        // Whatever it reads agrees with the decoder.
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
        // The decoder check runs only where both agree the text is readable, so a scan that reads
        // differently from QJsonDocument fails here.
        if (read && error.error == QJsonParseError::NoError) {
            for (int i = 0; i < 3; ++i) {
                const QJsonValue v = doc.object().value(names[i]);
                QCOMPARE(out[i], v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt);
            }
        }
    }

    // Six rows go in, mixing dated, undated, unparsable and heavily escaped content. The list must
    // come back newest first and give back the special row unchanged.
    void listOrderAndRoundTrip()
    {
        const QString inbox = QStringLiteral("inbox");
        const QJsonObject special{{"uid", 9}, {"date", "2023-11-14T22:20:00Z"}, {"subject", "Ünvan \"dırnaq\" 😀"},
                                  {"to", QJsonArray{QJsonObject{{"email", "a@b.az"}}}}, {"size", 12345}};
        QVERIFY(run(store->putMessages(kAcc, inbox,
                                       {dated(5, 10), row(20, QJsonValue(QJsonValue::Undefined)), dated(6, 10), special,
                                        dated(1, 30), row("bad", "not a date")})));
        // Newest first; equal dates by uid descending; undated rows last.
        const QList<QJsonObject> rows = run(store->messages(kAcc, inbox, 120));
        // 1 (30 min) comes first. 6 and 5 share 10 minutes and sort by uid descending. The special
        // row's own date puts it next. Undated 20 and 0 share date 0, again by uid descending.
        QCOMPARE(uidsOf(rows), (QList<qint64>{1, 6, 5, 9, 20, 0}));
        // The nested array, the quotes, the emoji and the extra size member must all survive the
        // round trip.
        QCOMPARE(rows[3], special); // exactly the map that was stored
        QCOMPARE(uidsOf(run(store->messages(kAcc, inbox, 2))), (QList<qint64>{1, 6}));
        // The row with uid "bad" is stored under uid 0, so 0 appears in the set.
        QCOMPARE(run(store->uids(kAcc, inbox)), (QSet<qint64>{0, 1, 5, 6, 9, 20}));
        // Rows whose uid does not parse share uid 0 and overwrite each other.
        QVERIFY(run(store->putMessages(kAcc, inbox, {row(QJsonValue(true), QJsonValue(QJsonValue::Undefined), "last")})));
        QCOMPARE(run(store->messages(kAcc, inbox, 120)).last().value("subject").toString(), QStringLiteral("last"));
        // Other folders and accounts do not see these rows.
        QVERIFY(run(store->messages(kAcc, QStringLiteral("sent"), 120)).isEmpty());
        // The same folder under a differently cased account name is a different key and sees
        // nothing.
        QVERIFY(run(store->messages(QStringLiteral("Aysel@firma.az"), inbox, 120)).isEmpty());

        // messageRecords reads the same rows as typed summaries with the same order and limit. uid
        // 1, the newest, is first.
        const QList<MessageSummary> records = run(store->messageRecords(kAcc, inbox, 3));
        QCOMPARE(records.size(), 3);
        QCOMPARE(records[0].uid(), 1);
        QCOMPARE(records[0].subject(), QStringLiteral("Mövzu 1"));
    }

    void listReadsThroughEitherPath_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("SQLite's interface") << true;
        QTest::newRow("QtSql") << false;
    }
    // Runs the same reads through both read paths and compares them with what was stored.
    void listReadsThroughEitherPath()
    {
        // Reads go through SQLite's own interface on the driver's connection when the
        // driver runs the SQLite linked here (it does on this system), else through QtSql;
        // both give the very maps that were stored.
        QFETCH(bool, direct);
        // The probe checks the two conditions for the direct path: the QtSql driver exposes a
        // sqlite3* handle, and the SQLite it runs has the same source id as the library linked
        // into the test.
        if (direct) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
            db.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db.open());
            QCOMPARE(QByteArray(db.driver()->handle().typeName()), QByteArray("sqlite3*"));
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT sqlite_source_id()")) && q.next());
            QCOMPARE(q.value(0).toString(), QString::fromLatin1(sqlite3_sourceid()));
            q.finish();
            db.close();
            // The handle is cleared before removeDatabase for the same reason as in queryFile: Qt
            // warns about removing a connection that is still in use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("probe"));
        }
        MailStore::setDirectReads(direct);
        reopen();
        const QString inbox = QStringLiteral("inbox");
        QList<QJsonObject> stored;
        // Row i carries i*7 copies of a two-byte UTF-8 letter after the subject, so rows reach
        // 2100 extra characters and reads cover long multibyte text.
        for (int i = 1; i <= 300; ++i)
            stored.append(row(i, QDateTime::fromMSecsSinceEpoch(1700000000000 + i * 60000, Qt::UTC).toString(Qt::ISODate),
                              QStringLiteral("Ünvan \"dırnaq\" 😀 %1 ").arg(i) + QString(i * 7, QChar(u'ə'))));
        QVERIFY(run(store->putMessages(kAcc, inbox, stored)));
        // Dates grow with uid, so reversing the stored list gives the newest-first order the cache
        // returns.
        std::reverse(stored.begin(), stored.end());
        QCOMPARE(run(store->messages(kAcc, inbox, 120)), stored.mid(0, 120));
        // A limit of INT_MAX returns every row. A limit of 0 on the next line returns none.
        QCOMPARE(run(store->messages(kAcc, inbox, std::numeric_limits<int>::max())), stored);
        QVERIFY(run(store->messages(kAcc, inbox, 0)).isEmpty());
        QVERIFY(run(store->messages(kAcc, QStringLiteral("sent"), 10)).isEmpty());
        const QList<QJsonObject> folderRows{{{"id", "inbox"}}, {{"id", "sent"}, {"name", "Göndərilənlər"}}};
        QVERIFY(run(store->putFolders(kAcc, folderRows)));
        QCOMPARE(run(store->folders(kAcc)), folderRows);
        QVERIFY(run(store->folders(QStringLiteral("nobody@firma.az"))).isEmpty());
        // A value stored as a blob (not written by the cache) reads as its bytes on both paths.
        queryFile(path, QStringLiteral("UPDATE messages SET json = CAST(json AS BLOB) WHERE uid = 300"));
        QCOMPARE(run(store->messages(kAcc, inbox, 1)), stored.mid(0, 1));
        // A read between writes sees the writes asked before it.
        QCoro::Task<bool> patch = store->patchMessage(kAcc, inbox, 300, {{"seen", true}});
        QCoro::Task<QList<QJsonObject>> after = store->messages(kAcc, inbox, 1);
        QVERIFY(run(std::move(patch)));
        QCOMPARE(run(std::move(after)).first().value("seen"), QJsonValue(true));
    }

    // A patch merges its members into the stored map. A changed "date" member does not move the
    // row, because the sort key date_ms is not recomputed.
    void patches()
    {
        const QString inbox = QStringLiteral("inbox");
        QVERIFY(run(store->putMessages(kAcc, inbox, {dated(1, 1), dated(2, 2)})));
        QVERIFY(run(store->patchMessage(kAcc, inbox, 1, {{"seen", true}, {"flagged", true}, {"date", "2099-01-01T00:00:00Z"}})));
        const QList<QJsonObject> rows = run(store->messages(kAcc, inbox, 10));
        QCOMPARE(uidsOf(rows), (QList<qint64>{2, 1})); // the stored date_ms is kept
        QCOMPARE(rows[1].value("seen"), QJsonValue(true));
        QCOMPARE(rows[1].value("flagged"), QJsonValue(true));
        QCOMPARE(rows[1].value("subject").toString(), QStringLiteral("Mövzu 1"));
        // A row that is not cached is not created.
        QVERIFY(!run(store->patchMessage(kAcc, inbox, 99, {{"seen", true}})));
        QCOMPARE(run(store->uids(kAcc, inbox)).size(), 2);
    }

    void patchMessages_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("SQLite's interface") << true;
        QTest::newRow("QtSql") << false;
    }
    // Covers 601 patches in one job on each read path. The job includes a repeated uid whose two
    // patches must merge, an uncached uid that is skipped without failing the job, and 598
    // single-member patches.
    void patchMessages()
    {
        QFETCH(bool, direct);
        MailStore::setDirectReads(direct);
        reopen();
        const QString inbox = QStringLiteral("inbox");
        QList<QJsonObject> rows;
        for (int i = 1; i <= 600; ++i)
            rows.append(dated(i, i));
        QVERIFY(run(store->putMessages(kAcc, inbox, rows)));

        QList<std::pair<qint64, QJsonObject>> patches{
            {1, {{"seen", true}, {"date", "1990-01-01T00:00:00Z"}}},
            {2, {{"flagged", true}}},
            {2, {{"seen", true}}}, // a second patch of one uid adds to the first
            {99999, {{"seen", true}}},
        };
        for (int i = 3; i <= 600; ++i)
            patches.append({i, {{"k", i}}});
        QVERIFY(run(store->patchMessages(kAcc, inbox, patches)));
        // The list is newest first: after[599] is uid 1, after[598] is uid 2, and indices 0 to 597
        // are uids 600 down to 3, each of which must carry k equal to its uid.
        const QList<QJsonObject> after = run(store->messages(kAcc, inbox, 1000));
        QCOMPARE(after.size(), 600); // no row made for the uncached uid
        QCOMPARE(MailStore::uidOf(after.last()), 1); // the stored date_ms is kept
        const QJsonObject one = after[599];
        QCOMPARE(one.value("seen"), QJsonValue(true));
        QCOMPARE(one.value("subject").toString(), QStringLiteral("Mövzu 1"));
        QCOMPARE(after[598].value("flagged"), QJsonValue(true));
        QCOMPARE(after[598].value("seen"), QJsonValue(true));
        for (int i = 0; i < 598; ++i)
            QCOMPARE(after[i].value("k").toInteger(), MailStore::uidOf(after[i]));
        QVERIFY(run(store->patchMessages(kAcc, inbox, {})));

        // A refused write keeps none of the job's patches.
        queryFile(path, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON messages WHEN NEW.uid = 300 "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY(!run(store->patchMessages(kAcc, inbox, {{1, {{"seen", false}}}, {300, {{"seen", false}}}})));
        QCOMPARE(run(store->messages(kAcc, inbox, 1000)).last().value("seen"), QJsonValue(true));
        queryFile(path, QStringLiteral("DROP TRIGGER refuse"));

        // A row that is not a JSON object is skipped; the others are patched.
        queryFile(path, QStringLiteral("UPDATE messages SET json = '{not json' WHERE uid = 5"));
        QVERIFY(run(store->patchMessages(kAcc, inbox, {{5, {{"seen", true}}}, {6, {{"seen", true}}}})));
        QCOMPARE(queryFile(path, QStringLiteral("SELECT json FROM messages WHERE uid = 5")), QVariantList{"{not json"});
        QCOMPARE(queryFile(path, QStringLiteral("SELECT json_extract(json, '$.seen') FROM messages WHERE uid = 6")),
                 QVariantList{1});
    }

    // reconcile(): the folder's cached rows against the server's newest entries. Every case
    // also caches the same uids (with bodies) in another folder and another account, which
    // must stay as they are. Cached rows start unread and not starred, without "is_answered".
    void reconcile_data()
    {
        // Each row names the cached uids, the server's list, an optional trigger, the expected
        // result, the uids left afterwards and the flags expected on some rows. Every case runs on
        // both read paths.
        QTest::addColumn<QList<qint64>>("cached");
        QTest::addColumn<QJsonArray>("server");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QList<qint64>>("kept");
        QTest::addColumn<QJsonObject>("members"); // uid -> members its row holds after; null: absent
        QTest::addColumn<bool>("direct");

        QJsonArray window; // newest first, 1499 down to 500, lacking 700
        for (int uid = 1499; uid >= 500; --uid)
            if (uid != 700)
                window.append(QJsonObject{{"uid", uid}, {"is_unread", true}});
        // uid 30 gets all three flags. uid 20 only gets is_answered, so its other flags must stay
        // as cached. uid 10's text "yes" is not a boolean and is ignored.
        const QJsonArray flags{
            QJsonObject{{"uid", 30}, {"is_unread", false}, {"is_starred", true}, {"is_answered", true}},
            QJsonObject{{"uid", 20}, {"is_answered", true}},                        // the others left alone
            QJsonObject{{"uid", 10}, {"is_unread", true}, {"is_starred", "yes"}}, // a text is no flag
        };
        // A null here means the member must be missing from the row; the comparison loop maps null
        // to Undefined.
        const QJsonObject unchanged{{"is_unread", true}, {"is_starred", false}, {"is_answered", QJsonValue::Null}};
        QList<qint64> many;
        QJsonArray evens; // 1200 down to 2: the odd uids above 2 go, 599 of them
        QList<qint64> evensAndOne{1};
        for (int uid = 1; uid <= 1200; ++uid)
            many.append(uid);
        for (int uid = 1200; uid >= 2; uid -= 2)
            evens.append(QJsonObject{{"uid", uid}, {"is_unread", uid != 1000}});
        for (int uid = 2; uid <= 1200; uid += 2)
            evensAndOne.append(uid);

        // Each case is added twice, the second with "through QtSql" in its name and direct set to
        // false.
        for (bool direct : {true, false}) {
            const char *p = direct ? "" : ", through QtSql";
            // The smallest listed uid is 500. 700 is missing from the window and 1600 lies above
            // it, so both go. 300 lies below the window and stays. 800 is listed and keeps its
            // cached flags.
            QTest::addRow("uids outside the list go down to the smallest listed%s", p)
                << QList<qint64>{300, 700, 800, 1600} << window << QString() << true << QList<qint64>{300, 800}
                << QJsonObject{{"300", unchanged}, {"800", unchanged}} << direct;
            QTest::addRow("flags written%s", p)
                << QList<qint64>{10, 20, 30} << flags << QString() << true << QList<qint64>{10, 20, 30}
                << QJsonObject{{"30", QJsonObject{{"is_unread", false}, {"is_starred", true}, {"is_answered", true}}},
                               {"20", QJsonObject{{"is_unread", true}, {"is_starred", false}, {"is_answered", true}}},
                               {"10", unchanged}} << direct;
            // "12", 4.5 and the entry without a uid are ignored. The smallest integer uid listed
            // is then 10, so 12 and 20 go, 5 stays, and 10 takes is_unread false.
            QTest::addRow("entries without an integer uid ignored%s", p)
                << QList<qint64>{5, 10, 12, 20}
                << QJsonArray{QJsonObject{{"uid", "12"}, {"is_unread", false}}, QJsonObject{{"uid", 4.5}},
                              QJsonObject{{"is_unread", false}}, QJsonObject{{"uid", 10}, {"is_unread", false}}}
                << QString() << true << QList<qint64>{5, 10}
                << QJsonObject{{"5", unchanged}, {"10", QJsonObject{{"is_unread", false}, {"is_starred", false}}}} << direct;
            // With no usable entry at all, reconcile returns false and leaves the folder
            // untouched.
            QTest::addRow("no entry with an integer uid%s", p)
                << QList<qint64>{5, 10}
                << QJsonArray{QJsonObject{{"uid", "5"}}, QJsonObject{{"uid", QJsonValue::Null}}, QJsonObject{}}
                << QString() << false << QList<qint64>{5, 10} << QJsonObject{{"5", unchanged}, {"10", unchanged}} << direct;
            // An empty server list is not a failure: it returns true and removes every cached row
            // in the folder, 2000 included.
            QTest::addRow("an empty list empties the folder%s", p)
                << QList<qint64>{5, 10, 2000} << QJsonArray{} << QString() << true << QList<qint64>{} << QJsonObject{} << direct;
            // Of uids 1 to 1200, the even ones from 2 upward are listed, so the 599 odd uids from
            // 3 upward go, more than one chunk of removals. uid 1 lies below the window and stays,
            // and only 1000 changes to read.
            QTest::addRow("removals beyond one chunk%s", p)
                << many << evens << QString() << true << evensAndOne
                << QJsonObject{{"1", unchanged}, {"1000", QJsonObject{{"is_unread", false}}}, {"1200", unchanged}} << direct;
            // The rows go first, then the flags in uid order: the refusal of 30's comes last.
            QTest::addRow("a refused write keeps nothing%s", p)
                << QList<qint64>{10, 20, 30}
                << QJsonArray{QJsonObject{{"uid", 30}, {"is_unread", false}}, QJsonObject{{"uid", 10}, {"is_unread", false}}}
                << QStringLiteral("BEFORE UPDATE ON messages WHEN NEW.uid = 30 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                << false << QList<qint64>{10, 20, 30} << QJsonObject{{"10", unchanged}, {"30", unchanged}} << direct;
        }
    }
    // Caches the case's rows and bodies in three places, reconciles only this account's inbox, and
    // then checks the rows, bodies and flags there against the case. The other two places must
    // stay exactly as cached.
    void reconcile()
    {
        QFETCH(QList<qint64>, cached);
        QFETCH(QJsonArray, server);
        QFETCH(QString, trigger);
        QFETCH(bool, result);
        QFETCH(QList<qint64>, kept);
        QFETCH(QJsonObject, members);
        QFETCH(bool, direct);
        MailStore::setDirectReads(direct);
        reopen();
        const QString inbox = QStringLiteral("inbox");
        const QList<std::pair<QString, QString>> places{
            {kAcc, inbox}, {kAcc, QStringLiteral("sent")}, {QStringLiteral("other@firma.az"), inbox}};
        QList<QJsonObject> rows;
        for (qint64 uid : cached) {
            QJsonObject r = dated(uid, uid);
            r.insert(QLatin1String("is_unread"), true);
            r.insert(QLatin1String("is_starred"), false);
            rows.append(r);
        }
        // All the puts are asked first and awaited afterwards; the store's job order is what keeps
        // them consistent.
        std::vector<QCoro::Task<bool>> pending;
        for (const auto &[account, folder] : places) {
            pending.push_back(store->putMessages(account, folder, rows));
            for (qint64 uid : cached)
                pending.push_back(store->putBody(account, folder, uid, {{"uid", uid}}));
        }
        for (auto &task : pending)
            QVERIFY(run(std::move(task)));
        if (!trigger.isEmpty())
            queryFile(path, QStringLiteral("CREATE TRIGGER refuse ") + trigger);
        QList<QJsonObject> list;
        for (const QJsonValue &v : std::as_const(server))
            list.append(v.toObject());
        // The trigger is created after the rows are cached, so only reconcile's own update can be
        // refused.
        QCOMPARE(run(store->reconcile(kAcc, inbox, list)), result);
        QList<qint64> left = run(store->uids(kAcc, inbox)).values();
        std::sort(left.begin(), left.end());
        QCOMPARE(left, kept);
        QVariantList bodies;
        for (qint64 uid : kept)
            bodies.append(uid);
        // Bodies must follow their rows: only the kept uids still have a body in the reconciled
        // folder. The account name is written into the SQL as the same text as kAcc.
        QCOMPARE(queryFile(path, QStringLiteral("SELECT uid FROM bodies WHERE account = 'aysel@firma.az' AND folder = "
                                                "'inbox' ORDER BY uid")),
                 bodies);
        QHash<qint64, QJsonObject> byUid;
        for (const QJsonObject &r : run(store->messages(kAcc, inbox, 5000)))
            byUid.insert(MailStore::uidOf(r), r);
        for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
            // An empty map means the expected uid is missing from the list; the key is printed to
            // show which one.
            const QJsonObject r = byUid.value(it.key().toLongLong());
            QVERIFY2(!r.isEmpty(), qPrintable(it.key()));
            const QJsonObject expected = it.value().toObject();
            for (auto m = expected.constBegin(); m != expected.constEnd(); ++m)
                QCOMPARE(r.value(m.key()), m.value().isNull() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(m.value()));
            // The subject made by row() is still there, so reconcile changed only the flag
            // members.
            QCOMPARE(r.value("subject").toString(), QStringLiteral("Mövzu ") + it.key()); // the rest kept
        }
        // mid(1) skips the reconciled place: the other folder and the other account must keep
        // every row and body.
        for (const auto &[account, folder] : places.mid(1)) {
            QCOMPARE(run(store->uids(account, folder)).size(), cached.size());
            QCOMPARE(queryFile(path, QStringLiteral("SELECT count(*) FROM bodies WHERE account = '%1' AND folder = '%2'")
                                         .arg(account, folder)),
                     QVariantList{cached.size()});
        }
    }

    // Twenty-two patches of one row are asked before any is awaited. Every one of them must show
    // in the final map, so each patch must read the row as the previous patch left it.
    void concurrentPatchesOfOneRowAreAllKept()
    {
        const QString inbox = QStringLiteral("inbox");
        QVERIFY(run(store->putMessages(kAcc, inbox, {dated(1, 1)})));
        // Asked together, as a list action and the reader would.
        std::vector<QCoro::Task<bool>> pending;
        pending.push_back(store->patchMessage(kAcc, inbox, 1, {{"seen", true}}));
        pending.push_back(store->patchMessage(kAcc, inbox, 1, {{"flagged", true}}));
        for (int i = 0; i < 20; ++i)
            pending.push_back(store->patchMessage(kAcc, inbox, 1, {{QStringLiteral("k%1").arg(i), i}}));
        for (auto &task : pending)
            QVERIFY(run(std::move(task)));
        const QJsonObject merged = run(store->messages(kAcc, inbox, 1)).first();
        QCOMPARE(merged.value("seen"), QJsonValue(true));
        QCOMPARE(merged.value("flagged"), QJsonValue(true));
        for (int i = 0; i < 20; ++i)
            QCOMPARE(merged.value(QStringLiteral("k%1").arg(i)).toInt(), i);
    }

    // Three jobs are asked in order: a read, a rewrite of all 1000 rows, and a second read. The
    // first read must see only the "old" subjects and the second only the "new", even though the
    // first is awaited only after all three were asked.
    void longReadsKeepTheirPlaceAmongWrites()
    {
        // A long read sees exactly the writes asked before it and none asked after it.
        const QString inbox = QStringLiteral("inbox");
        // About 300 extra characters per row make each read long enough that a write could overlap
        // it.
        auto page = [](const QString &subject) {
            QList<QJsonObject> rows;
            for (int i = 1; i <= 1000; ++i)
                rows.append(row(i, QDateTime::fromMSecsSinceEpoch(1700000000000 + i * 60000, Qt::UTC).toString(Qt::ISODate),
                                subject + QString(300, QChar(u'a' + i % 26))));
            return rows;
        };
        QVERIFY(run(store->putMessages(kAcc, inbox, page(QStringLiteral("old")))));
        QCoro::Task<QList<QJsonObject>> before = store->messages(kAcc, inbox, 1000);
        QCoro::Task<bool> write = store->putMessages(kAcc, inbox, page(QStringLiteral("new")));
        QCoro::Task<QList<QJsonObject>> after = store->messages(kAcc, inbox, 1000);
        const QList<QJsonObject> old = run(std::move(before));
        QVERIFY(run(std::move(write)));
        const QList<QJsonObject> fresh = run(std::move(after));
        QCOMPARE(old.size(), 1000);
        QCOMPARE(fresh.size(), 1000);
        for (int i = 0; i < 1000; ++i) {
            // The newest first order makes old[i] uid 1000 - i.
            QCOMPARE(MailStore::uidOf(old[i]), qint64(1000 - i));
            QVERIFY(old[i].value("subject").toString().startsWith(QLatin1String("old")));
            QVERIFY(fresh[i].value("subject").toString().startsWith(QLatin1String("new")));
        }
    }

    // 1200 rows get dates in scrambled order. Pruning must keep exactly the newest 1000 in this
    // folder and leave the other folder alone.
    void pruneMessages()
    {
        const QString inbox = QStringLiteral("inbox");
        QList<QJsonObject> rows;
        // 7919 shares no factor with 1200, so (i*7919) % 1200 gives every minute from 0 to 1199
        // once, just out of order.
        for (int i = 0; i < 1200; ++i)
            rows.append(dated(i + 1, (i * 7919) % 1200)); // dates in scrambled order
        QVERIFY(run(store->putMessages(kAcc, inbox, rows)));
        QVERIFY(run(store->putMessages(kAcc, QStringLiteral("sent"), {dated(1, 0)})));
        QVERIFY(run(store->prune(kAcc, inbox)));
        const QList<QJsonObject> kept = run(store->messages(kAcc, inbox, 5000));
        QCOMPARE(kept.size(), 1000);
        // Exactly the newest 1000: every kept row is newer than every dropped one.
        QSet<qint64> expected;
        // The newest 1000 of minutes 0 to 1199 are minutes 200 and up, so this threshold gives
        // exactly the uids that must stay.
        for (const QJsonObject &r : rows)
            if (MailStore::dateMsOf(r) >= 1700000000000 + 200 * 60000)
                expected.insert(MailStore::uidOf(r));
        QCOMPARE(run(store->uids(kAcc, inbox)), expected);
        QCOMPARE(run(store->uids(kAcc, QStringLiteral("sent"))).size(), 1);
    }

    // A page and its pruning are one job: the folder ends at the newest 1000 rows, the
    // account's bodies at 3000. A failing pruning must not cost the page; a failing write
    // of the rows leaves the folder as it was.
    void putPage_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<int>("bodiesAfter");
        QTest::addColumn<bool>("direct");
        for (bool direct : {true, false}) {
            const char *path = direct ? "" : ", through QtSql";
            // 1000 rows plus a page of 40 give 1040, pruned to 1000. 3002 bodies are pruned to
            // 3000.
            QTest::addRow("prunes%s", path) << QString() << true << 1000 << 3000 << direct;
            // A failing delete on either table leaves both counts unpruned, 1040 and 3002, while
            // the page itself is still stored and reported as stored.
            QTest::addRow("pruning rows fails%s", path)
                << QStringLiteral("BEFORE DELETE ON messages BEGIN SELECT RAISE(ABORT, 'refused'); END") << true << 1040
                << 3002 << direct;
            QTest::addRow("pruning bodies fails%s", path)
                << QStringLiteral("BEFORE DELETE ON bodies BEGIN SELECT RAISE(ABORT, 'refused'); END") << true << 1040
                << 3002 << direct;
            // Inserting any uid above 1000 is refused, so the page is not stored, the folder stays
            // at 1000, and no body is pruned.
            QTest::addRow("writing rows fails%s", path)
                << QStringLiteral("BEFORE INSERT ON messages WHEN NEW.uid > 1000 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                << false << 1000 << 3002 << direct;
        }
    }
    // Fills the folder to 1000 rows and the account to 3002 bodies, optionally installs the case's
    // trigger, then writes a page of 40 newer rows with putPage.
    void putPage()
    {
        QFETCH(bool, direct);
        MailStore::setDirectReads(direct);
        reopen();
        QFETCH(QString, trigger);
        QFETCH(bool, stored);
        QFETCH(int, rowsAfter);
        QFETCH(int, bodiesAfter);
        const QString inbox = QStringLiteral("inbox");
        QList<QJsonObject> full;
        for (int i = 1; i <= 1000; ++i)
            full.append(dated(i, i));
        QVERIFY(run(store->putMessages(kAcc, inbox, full)));
        // Each call to the clock returns the next number, so every body gets its own age and the
        // pruning order is fixed. The lambda holds clock by reference, so clock must outlive the
        // store's use of it within this test.
        qint64 clock = 1000;
        store->setClock([&clock] { return clock++; });
        std::vector<QCoro::Task<bool>> pending;
        // The bodies are in "sent" while the page goes to "inbox". Body pruning is therefore
        // checked across the account, not per folder.
        for (int i = 0; i < 3002; ++i)
            pending.push_back(store->putBody(kAcc, QStringLiteral("sent"), i, {{"uid", i}}));
        for (auto &task : pending)
            QVERIFY(run(std::move(task)));
        if (!trigger.isEmpty())
            queryFile(path, QStringLiteral("CREATE TRIGGER refuse ") + trigger);

        QList<QJsonObject> page;
        for (int i = 1001; i <= 1040; ++i)
            page.append(dated(i, i));
        QCOMPARE(run(store->putPage(kAcc, inbox, page)), stored);

        const QSet<qint64> uids = run(store->uids(kAcc, inbox));
        QCOMPARE(uids.size(), rowsAfter);
        for (int i = 1001; i <= 1040; ++i)
            QCOMPARE(uids.contains(i), stored);
        if (rowsAfter == 1000 && stored)
            QVERIFY(!uids.contains(40) && uids.contains(41)); // the 40 oldest went
        QCOMPARE(queryFile(path, QStringLiteral("SELECT count(*) FROM bodies")), QVariantList{bodiesAfter});
        // No step of putPage, failed or not, may leave a row whose json is not text.
        QCOMPARE(queryFile(path, QStringLiteral("SELECT count(*) FROM messages WHERE typeof(json) <> 'text'")),
                 QVariantList{0});
        // The newest row is uid 1040 when the page was stored and uid 1000 otherwise.
        QCOMPARE(run(store->messages(kAcc, inbox, 1)).value(0).value("uid").toInteger(), stored ? 1040 : 1000);
    }

    // 3005 bodies alternate between the two folders with increasing ages, and one more body
    // belongs to another account. Pruning the account must remove its five oldest bodies whichever
    // folder holds them, and leave the other account's body alone.
    void pruneBodiesAcrossFolders()
    {
        qint64 clock = 1000;
        store->setClock([&clock] { return clock++; });
        std::vector<QCoro::Task<bool>> pending;
        for (int i = 0; i < 3005; ++i)
            pending.push_back(store->putBody(kAcc, i % 2 ? QStringLiteral("inbox") : QStringLiteral("sent"), i,
                                             {{"uid", i}, {"html", "<p>salam</p>"}}));
        pending.push_back(store->putBody(QStringLiteral("other@firma.az"), QStringLiteral("inbox"), 1, {{"uid", 1}}));
        for (auto &task : pending)
            QVERIFY(run(std::move(task)));
        QVERIFY(run(store->prune(kAcc, QStringLiteral("inbox"))));
        // The five bodies fetched first are gone, from both folders.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!run(store->hasBody(kAcc, i % 2 ? QStringLiteral("inbox") : QStringLiteral("sent"), i)));
        QVERIFY(run(store->hasBody(kAcc, QStringLiteral("inbox"), 5)));
        QVERIFY(run(store->hasBody(kAcc, QStringLiteral("sent"), 3004)));
        QCOMPARE(queryFile(path, QStringLiteral("SELECT count(*) FROM bodies WHERE account = 'aysel@firma.az'")),
                 QVariantList{3000});
        QVERIFY(run(store->hasBody(QStringLiteral("other@firma.az"), QStringLiteral("inbox"), 1)));
        // body() gives back the stored map for a kept uid and nothing for a pruned one.
        QCOMPARE(run(store->body(kAcc, QStringLiteral("sent"), 3004))->value("html").toString(), QStringLiteral("<p>salam</p>"));
        QVERIFY(!run(store->body(kAcc, QStringLiteral("sent"), 1)));
    }

    // Bodies of removed rows go with them: 1000 and 1250 are among the removed uids and lose their
    // bodies. An empty removal list returns true and changes nothing.
    void removeInChunks()
    {
        const QString inbox = QStringLiteral("inbox");
        QList<QJsonObject> rows;
        for (int i = 1; i <= 1300; ++i)
            rows.append(dated(i, i));
        QVERIFY(run(store->putMessages(kAcc, inbox, rows)));
        QVERIFY(run(store->putBody(kAcc, inbox, 1000, {{"uid", 1000}})));
        QVERIFY(run(store->putBody(kAcc, inbox, 1250, {{"uid", 1250}})));
        QList<qint64> gone;
        for (int i = 1300; i >= 100; --i) // 1201 uids: chunks of 500, 500 and 201
            gone.append(i);
        QVERIFY(run(store->removeMessages(kAcc, inbox, gone)));
        QSet<qint64> left;
        for (int i = 1; i < 100; ++i)
            left.insert(i);
        QCOMPARE(run(store->uids(kAcc, inbox)), left);
        QVERIFY(!run(store->hasBody(kAcc, inbox, 1000)));
        QVERIFY(!run(store->hasBody(kAcc, inbox, 1250)));
        QVERIFY(run(store->removeMessages(kAcc, inbox, {})));
        QCOMPARE(run(store->uids(kAcc, inbox)).size(), 99);
    }

    // Folders come back in the order written and exactly as sent. The id column stores a number as
    // its text ("7") and a missing id as an empty text.
    void folders()
    {
        const QList<QJsonObject> first{{{"id", "inbox"}, {"name", "Gələnlər"}}, {{"id", 7}, {"name", "Layihə"}}, {{"name", "id yoxdur"}}};
        QVERIFY(run(store->putFolders(kAcc, first)));
        QCOMPARE(run(store->folders(kAcc)), first);
        QCOMPARE(queryFile(path, QStringLiteral("SELECT id FROM folders ORDER BY position")), (QVariantList{"inbox", "7", ""}));
        // Repeated and missing ids: every folder is kept, in order and as sent; the first
        // holder of an id keeps it, also when another folder's key would have taken it.
        const QList<QJsonObject> repeated{{{"id", "x"}, {"name", "a"}}, {{"id", "x"}, {"name", "b"}}, {{"name", "c"}},
                                          {{"name", "d"}}, {{"id", "x#1"}, {"name", "e"}}, {{"id", "x"}, {"name", "f"}}};
        QVERIFY(run(store->putFolders(kAcc, repeated)));
        QCOMPARE(run(store->folders(kAcc)), repeated);
        const QVariantList ids = queryFile(path, QStringLiteral("SELECT id FROM folders ORDER BY position"));
        QCOMPARE(ids.size(), 6);
        QCOMPARE(ids[0], QVariant("x"));
        QCOMPARE(ids[2], QVariant(""));
        QCOMPARE(ids[4], QVariant("x#1"));
        QSet<QString> distinct;
        for (const QVariant &id : ids)
            distinct.insert(id.toString());
        QCOMPARE(distinct.size(), 6);
        // Written again (as a service would send it each time), and then a plain list.
        QVERIFY(run(store->putFolders(kAcc, repeated)));
        QCOMPARE(run(store->folders(kAcc)), repeated);
        QVERIFY(run(store->putFolders(kAcc, {{{"id", "sent"}}})));
        QCOMPARE(run(store->folders(kAcc)).size(), 1);
        QCOMPARE(run(store->folderRecords(kAcc)).first().id(), QStringLiteral("sent"));
    }

    // Two accounts that differ only in letter case each get a folder, a row and a body. Clearing
    // one must remove all three of its kinds and none of the other's.
    void clearAccount()
    {
        const QString other = QStringLiteral("Aysel@firma.az"); // another letter case is another account
        for (const QString &acc : {kAcc, other}) {
            QVERIFY(run(store->putFolders(acc, {{{"id", "inbox"}}})));
            QVERIFY(run(store->putMessages(acc, QStringLiteral("inbox"), {dated(1, 1)})));
            QVERIFY(run(store->putBody(acc, QStringLiteral("inbox"), 1, {{"uid", 1}})));
        }
        QVERIFY(run(store->clearAccount(kAcc)));
        QVERIFY(run(store->folders(kAcc)).isEmpty());
        QVERIFY(run(store->messages(kAcc, QStringLiteral("inbox"), 10)).isEmpty());
        QVERIFY(!run(store->hasBody(kAcc, QStringLiteral("inbox"), 1)));
        QCOMPARE(run(store->folders(other)).size(), 1);
        QCOMPARE(run(store->messages(other, QStringLiteral("inbox"), 10)).size(), 1);
        QVERIFY(run(store->hasBody(other, QStringLiteral("inbox"), 1)));
    }

    // Each case names the damage done to the closed file, the read path, and whether the damage is
    // found by a reconcile instead of a list read.
    void damagedFileIsReplaced_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<bool>("byReconcile");
        QTest::newRow("not a database") << "text" << true << false;
        QTest::newRow("other schema version") << "version" << true << false;
        QTest::newRow("damaged pages") << "pages" << true << false;
        QTest::newRow("row that is not JSON") << "json" << true << false;
        // The same damage found by a list read stepped through QtSql.
        QTest::newRow("damaged pages, read through QtSql") << "pages" << false << false;
        QTest::newRow("row that is not JSON, read through QtSql") << "json" << false << false;
        // Damaged pages found by a write that reads the folder first.
        QTest::newRow("damaged pages, found by a reconcile") << "pages" << true << true;
        QTest::newRow("damaged pages, found by a reconcile through QtSql") << "pages" << false << true;
    }
    // Writes 400 rows, closes the store, damages the file, then opens a new store on it. The
    // client must keep working and, except for a single bad row, the file must be moved aside.
    void damagedFileIsReplaced()
    {
        QFETCH(QString, damage);
        QFETCH(bool, direct);
        QFETCH(bool, byReconcile);
        MailStore::setDirectReads(direct);
        QList<QJsonObject> rows;
        // 800 characters per row make the file larger than 40 pages of 4096 bytes, which the page
        // damage below relies on.
        for (int i = 1; i <= 400; ++i)
            rows.append(row(i, "2024-01-01T00:00:00Z", QString(800, QChar(u'a' + i % 26))));
        QVERIFY(run(store->putMessages(kAcc, QStringLiteral("inbox"), rows)));
        store.reset(); // closes the file (and folds the log back into it)

        if (damage == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("This is not a database, only some text left behind.\n");
        } else if (damage == QLatin1String("version")) {
            // Version 2 differs from the 1 that schemaAndPermissions expects, so the store must
            // treat the file as unusable.
            queryFile(path, QStringLiteral("PRAGMA user_version = 2"));
        } else if (damage == QLatin1String("pages")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 40 * 4096);
            // Overwrites 16 pages starting at page 8 with one repeated byte. The header page stays
            // intact, so the file still opens and the damage shows only when those pages are read.
            f.seek(8 * 4096);
            f.write(QByteArray(16 * 4096, '\x55'));
        } else {
            queryFile(path, QStringLiteral("UPDATE messages SET json = '{not json' WHERE uid = 3"));
        }

        // These expected lines are debug output of the cache category, which initTestCase turned
        // on. A file moved aside logs one message, and a single bad row logs a different one.
        if (damage != QLatin1String("json"))
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\[sovra-cache\\] .*moved aside")));
        if (damage == QLatin1String("json"))
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\[sovra-cache\\] reading messages found a row")));
        store = std::make_unique<MailStore>(path);
        if (byReconcile)
            QVERIFY(!run(store->reconcile(kAcc, QStringLiteral("inbox"), {{{"uid", 1}, {"is_unread", false}}})));
        // The client goes on: the damaged rows read as an empty cache, and writing works.
        QVERIFY(run(store->messages(kAcc, QStringLiteral("inbox"), 1000)).isEmpty());
        QVERIFY(run(store->putMessages(kAcc, QStringLiteral("inbox"), {dated(1, 1)})));
        // With a bad row only, the file is not replaced and the other rows are still in it, so the
        // count check applies only to the other cases.
        if (damage != QLatin1String("json")) {
            QCOMPARE(run(store->messages(kAcc, QStringLiteral("inbox"), 1000)).size(), 1);
            // The damaged file is kept beside the new one under the ".broken" suffix, and the new
            // file again allows only its owner.
            QVERIFY(QFile::exists(path + QStringLiteral(".broken")));
            QVERIFY(ownerOnly(path));
        }
    }

    // A regular file named "blocker" stands where a directory is needed, so the cache's directory
    // cannot be created. Every call still returns: writes and ready() give false, and reads give
    // empty results.
    void unusableLocation()
    {
        // The directory of the file cannot be made: the cache is off, the client goes on.
        QFile blocker(dir->filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\[sovra-cache\\] cannot create")));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\[sovra-cache\\] the cache is unavailable")));
        MailStore off(dir->filePath(QStringLiteral("blocker/sub/sovra_mail_cache.db")));
        QVERIFY(!run(off.ready()));
        QVERIFY(!run(off.putMessages(kAcc, QStringLiteral("inbox"), {dated(1, 1)})));
        QVERIFY(run(off.messages(kAcc, QStringLiteral("inbox"), 10)).isEmpty());
        QVERIFY(!run(off.body(kAcc, QStringLiteral("inbox"), 1)));
        QVERIFY(run(off.uids(kAcc, QStringLiteral("inbox"))).isEmpty());
    }

    // Off by default: a cache that cannot be made says nothing until the rules ask for it.
    void theLogIsOffByDefault()
    {
        // Static, because the handler must be a captureless lambda to convert to QtMessageHandler.
        // The mutex covers messages logged from any thread while the store works.
        static QMutex lock;
        static QStringList seen;
        seen.clear();
        // With the rules cleared, the cache category is back at its default, which is what this
        // test checks.
        QLoggingCategory::setFilterRules(QString());
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
                QMutexLocker locked(&lock);
                seen << text;
            });
        // The guard restores the previous handler and the debug rule the other tests expect, even
        // when a QVERIFY returns early.
        const auto restore = qScopeGuard([previous] {
            qInstallMessageHandler(previous);
            QLoggingCategory::setFilterRules(QStringLiteral("sovra.cache.debug=true"));
        });
        QFile blocker(dir->filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        {
            // The store is made and destroyed inside this block, so everything it logs has been
            // handled before the check.
            MailStore off(dir->filePath(QStringLiteral("blocker/sub/sovra_mail_cache.db")));
            QVERIFY(!run(off.ready()));
        }
        QMutexLocker locked(&lock);
        QVERIFY2(seen.isEmpty(), qPrintable(seen.join(u'\n')));
    }

    // Two opens asked before either finishes must yield the same instance at the path set by
    // setDefaultPath. The container's provider must then resolve to that same store.
    void sharedStore()
    {
        MailStore::setDefaultPath(dir->filePath(QStringLiteral("shared/sovra_mail_cache.db")));
        auto first = MailStore::open();
        auto second = MailStore::open(); // asked while the first is still opening
        const std::shared_ptr<MailStore> a = run(std::move(first));
        const std::shared_ptr<MailStore> b = run(std::move(second));
        QVERIFY(a);
        QCOMPARE(a.get(), b.get());
        QCOMPARE(a->path(), dir->filePath(QStringLiteral("shared/sovra_mail_cache.db")));

        state::Container c;
        // The subscription in sub keeps the provider listened to while it loads. The wait ends
        // once isLoading turns false.
        auto sub = c.listen(mailStoreProvider, [] {});
        QVERIFY(QTest::qWaitFor([&] { return !c.read(mailStoreProvider).isLoading; }));
        QCOMPARE(c.read(mailStoreProvider).value->get(), a.get());
    }

    // Saves an account token and a company session through SecureStore on an in-memory protected
    // store, writes a preferences file, and caches folders, rows, a body and a patch. It then
    // scans every file in the directory for either token.
    void noCredentialInTheFiles()
    {
        const QString token = QStringLiteral("tok-8f3a9c1e5b7d2f4a6c8e0b1d3f5a7c9e");
        const QString companyToken = QStringLiteral("cmp-1d3f5a7c9e8f3a9c1e5b7d2f4a6c8e0b");
        SecureStore secure(std::make_shared<MemoryProtectedStore>());
        run(secure.upsert(StoredAccount(kAcc, token, QStringLiteral("Aysel"))));
        CompanySession::Fields f;
        f.jwt = QStringLiteral("jwt-") + companyToken;
        f.token = companyToken;
        f.email = kAcc;
        run(secure.writeCompany(CompanySession(f)));

        const QString iniPath = dir->filePath(QStringLiteral("prefs.ini"));
        {
            // The container lives only in this block, so the preferences store has been released,
            // and the file written, before the scan.
            state::Container c;
            c.overrideWithValue(preferencesStoreProvider,
                                std::shared_ptr<PreferencesStore>(std::make_shared<SettingsPreferencesStore>(iniPath)));
            run(c.notifier(themeModeProvider)->setMode(ThemeMode::light));
        }
        // What the client caches for the signed-in account.
        QVERIFY(run(store->putFolders(kAcc, {{{"id", "inbox"}}})));
        QVERIFY(run(store->putMessages(kAcc, QStringLiteral("inbox"), {dated(1, 1), dated(2, 2)})));
        QVERIFY(run(store->putBody(kAcc, QStringLiteral("inbox"), 1, {{"uid", 1}, {"html", "<p>salam</p>"}})));
        QVERIFY(run(store->patchMessage(kAcc, QStringLiteral("inbox"), 2, {{"seen", true}})));
        QVERIFY(QFile::exists(iniPath));

        for (const QString &file : QDir(dir->path()).entryList(QDir::Files)) {
            QFile in(dir->filePath(file));
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QByteArray bytes = in.readAll();
            for (const QString &secret : {token, companyToken}) {
                QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(file));
                // Each secret is searched both as UTF-8 bytes and as raw UTF-16 code units in host
                // byte order, so a copy in either encoding would be found.
                QVERIFY2(!bytes.contains(QByteArray(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2)),
                         qPrintable(file));
            }
        }
    }
};

// Creates a QCoreApplication without a GUI, whose event loop the awaited cache tasks and qWaitFor
// rely on.
QTEST_GUILESS_MAIN(TestMailStore)
#include "tst_mail_store.moc"
