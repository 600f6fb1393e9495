// The local mail cache: each signed-in mailbox's folder list, message-list rows and
// message bodies in one SQLite file, so that lists show at once and stay readable
// without a connection. Rows keep the mail service's JSON objects as received; the
// callers parse them with the record parsers (or use the typed readers below).
//
// One worker thread owns the database connection and runs the jobs one at a time, in
// the order they were asked; every operation is a job, so a read-modify-write of one row
// (patchMessage) never loses a concurrent patch. The cache never stops the client: a
// failing operation logs a "[sovra-cache]" line and completes with an empty result
// (writes give false), and a file that is corrupt, of another schema version or not a
// database is moved aside and recreated empty.
#pragma once

#include "core/api/models/MailRecords.h"
#include "core/state/Container.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>

#include <QCoroTask>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>

namespace sovra {

class MailStoreWorker;

class MailStore {
public:
    static constexpr int schemaVersion = 1;
    static constexpr int maxMessagesPerFolder = 1000;
    static constexpr int maxBodiesPerAccount = 3000;
    static constexpr int uidChunkSize = 500;

    /// The store of the process, over the default path: the first call starts opening it
    /// and every call (also one made while it opens) gets the same store once it is open.
    static QCoro::Task<std::shared_ptr<MailStore>> open();
    /// "sovra_mail_cache.db" in the application-data directory, unless set before the
    /// first open().
    static QString defaultPath();
    static void setDefaultPath(const QString &path);

    /// Whether the list reads (folders(), messages()) and the batch writes (putPage(),
    /// patchMessages(), reconcile(), removeMessages()) run through SQLite's own interface on
    /// the driver's connection, which is the default, or through QtSql; it holds for
    /// stores opened afterwards (tests and benchmarks compare the two). The driver's
    /// connection is only used when the driver runs the SQLite library linked here.
    static void setDirectReads(bool on);

    /// A store of its own over `path` (tests, benchmarks); it starts opening at once.
    explicit MailStore(const QString &path);
    ~MailStore();
    MailStore(const MailStore &) = delete;
    MailStore &operator=(const MailStore &) = delete;

    /// Completes once the file is open; false when the cache is unusable this run.
    QCoro::Task<bool> ready();
    QString path() const { return m_path; }

    /// The account's folder maps by position.
    QCoro::Task<QList<QJsonObject>> folders(QString account);
    /// Replaces the account's folders in one transaction, keeping every map in its order;
    /// false (old rows kept) when it fails. The first map with an id is keyed by it; a later
    /// map with an id already used (or a second map without one) is keyed by "<id>#<position>",
    /// made longer until no other folder of the list uses it, while its map stays as sent.
    QCoro::Task<bool> putFolders(QString account, QList<QJsonObject> folders);
    /// At most `limit` message maps of the folder, newest first (date, then uid).
    QCoro::Task<QList<QJsonObject>> messages(QString account, QString folder, int limit);
    /// Inserts or replaces the rows in one transaction.
    QCoro::Task<bool> putMessages(QString account, QString folder, QList<QJsonObject> rows);
    /// A page as the mailbox writes it: putMessages() and prune() in one job and one
    /// transaction. When the pruning fails, nothing of it is kept and the page is still
    /// stored (true); false only when the rows themselves could not be written.
    QCoro::Task<bool> putPage(QString account, QString folder, QList<QJsonObject> rows);
    /// Writes the patch's members over the cached row; nothing when the row is not cached.
    QCoro::Task<bool> patchMessage(QString account, QString folder, qint64 uid, QJsonObject patch);
    /// Writes each patch's members over its cached row (added or replaced, others kept), all in
    /// one job and one transaction; uids that are not cached are skipped (no row is created),
    /// and so is a row that is not a JSON object. `date_ms` is left as it is. False when the
    /// transaction failed (nothing of it kept).
    QCoro::Task<bool> patchMessages(QString account, QString folder, QList<std::pair<qint64, QJsonObject>> patches);
    /// Brings the folder's cached rows in line with the server's newest uids, in one job and one
    /// transaction. `server` is the server's list of entries, newest first, each an object with an
    /// integer "uid" and optionally the booleans "is_unread", "is_starred", "is_answered" (a member
    /// of another kind counts as absent); entries whose "uid" is not an integer are ignored, and of
    /// two entries with one uid the first counts.
    ///  - an empty `server` list: the folder is empty on the server, so every cached row of
    ///    (account, folder) is removed, with its body;
    ///  - otherwise, when no entry has an integer uid: nothing is changed and the result is false;
    ///  - otherwise: every cached uid at or above the smallest listed uid that the list lacks is
    ///    removed (row and body); cached uids below it stay. Of every cached uid that the list has,
    ///    the flags the entry holds are written over the cached row's JSON; rows that already hold
    ///    them are left untouched.
    /// True when done; false (nothing of it kept) when the transaction failed.
    QCoro::Task<bool> reconcile(QString account, QString folder, QList<QJsonObject> server);
    /// Deletes the rows and bodies of these uids, in chunks of at most 500 uids.
    QCoro::Task<bool> removeMessages(QString account, QString folder, QList<qint64> uids);
    QCoro::Task<QSet<qint64>> uids(QString account, QString folder);
    QCoro::Task<std::optional<QJsonObject>> body(QString account, QString folder, qint64 uid);
    QCoro::Task<bool> putBody(QString account, QString folder, qint64 uid, QJsonObject body);
    QCoro::Task<bool> hasBody(QString account, QString folder, qint64 uid);
    /// Keeps the newest 1000 rows of the folder and the 3000 most recently fetched bodies
    /// of the account.
    QCoro::Task<bool> prune(QString account, QString folder);
    /// Deletes every row of the account (addresses compared exactly).
    QCoro::Task<bool> clearAccount(QString account);

    /// The typed readers: the rows parsed by the record parsers; a row that does not
    /// parse makes the read count as an empty cache.
    QCoro::Task<QList<Folder>> folderRecords(QString account);
    QCoro::Task<QList<MessageSummary>> messageRecords(QString account, QString folder, int limit);
    QCoro::Task<std::optional<MessageDetail>> bodyRecord(QString account, QString folder, qint64 uid);

    /// The clock that stamps stored bodies, in ms since the epoch (tests set it).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    /// How a message map is keyed: its "uid" (an integer, or text that parses as one;
    /// else 0) and its "date" in ms since the epoch (0 when absent or unparseable).
    static qint64 uidOf(const QJsonObject &row);
    static qint64 dateMsOf(const QJsonObject &row);

    /// Reads the top-level members `names` of a JSON object text without decoding it (the
    /// flags of a cached row): out[i] is true or false when names[i] holds that literal, and
    /// empty when it is absent or holds another kind. False, with `out` empty, when the text
    /// is not read this way (not an object, malformed where it was read, a key written with
    /// escapes, or one of `names` twice); the caller then decodes it. `out` has a place for
    /// each name.
    static bool topLevelBools(QByteArrayView json, std::span<const QLatin1String> names,
                              std::span<std::optional<bool>> out);

private:
    template<class R>
    struct Job;
    template<class R>
    Job<R> post(std::function<R(MailStoreWorker &)> work);

    QString m_path;
    QThread m_thread;
    MailStoreWorker *m_worker = nullptr;
    std::unique_ptr<QObject> m_context; ///< lives on the calling thread; completions resume there
    std::function<qint64()> m_clock;
};

/// The shared store, opened on first use and limited to 8 s: when opening takes longer
/// the holder fails and its users work without the cache for the rest of the run.
extern const state::FutureProvider<std::shared_ptr<MailStore>> mailStoreProvider;

} // namespace sovra
