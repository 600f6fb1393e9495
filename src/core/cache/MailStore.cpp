/*
 * The calling-thread half of the mail cache: each operation wraps its arguments in a lambda, hands
 * it to post() for the MailStoreWorker that lives on m_thread, and awaits the result. Maps are
 * encoded to text here before posting, and texts the worker returns are decoded here, then parsed
 * into records by the typed readers. The constructor starts the thread and queues the worker's
 * open(); the destructor queues close() and quit() behind any pending jobs, then joins the thread.
 * open() keeps one store per process, and mailStoreProvider wraps it in an 8-second limit.
 */
#include "MailStore.h"
#include "MailStoreWorker.h"

#include "core/api/models/FormatError.h"
#include "core/api/models/JsonRead.h"
#include "core/storage/AsyncGuards.h"
#include "core/errors/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStandardPaths>

#include <algorithm>

namespace sovra {

using namespace detail;

namespace {

/// The stored texts as maps; one that is not a JSON object makes the whole read count
/// as an empty cache.
template<class Texts>
QList<QJsonObject> decodeAll(const Texts &texts, const char *what)
{
    // decode throws DecodeError on a text that is not an object; catching it outside the loop lets
    // one bad row stop the whole read.
    QList<QJsonObject> out;
    out.reserve(texts.size());
    try {
        for (qsizetype i = 0; i < texts.size(); ++i)
            out.append(decode(texts.at(i)));
    } catch (const DecodeError &) {
        qCDebug(lcCache).noquote() << "[sovra-cache]" << what << "found a row that is not a JSON object";
        out.clear();
    }
    return out;
}

// A function-local static is created on first use, so setDefaultPath() can run before any open().
// An empty string means no override.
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
    // The worker is created without a parent on this thread and then moved, so its slots and
    // queued lambdas run on m_thread.
    m_worker = new MailStoreWorker(path);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    // Queued calls to one object run in the order they were posted, so open() runs before any job
    // posted later by this store.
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
    // Blocks until the queued lambda has closed the connection and ended the event loop. Only then
    // can the worker be deleted from this thread, because it no longer runs.
    m_thread.wait();
    delete m_worker;
}

QString MailStore::defaultPath()
{
    // An empty override counts as unset, so setDefaultPath(QString()) brings back the
    // application-data path.
    if (!defaultPathOverride().isEmpty())
        return defaultPathOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/')
        + QStringLiteral("sovra_mail_cache.db");
}

void MailStore::setDefaultPath(const QString &path)
{
    defaultPathOverride() = path;
}

QCoro::Task<std::shared_ptr<MailStore>> MailStore::open()
{
    static std::shared_ptr<MailStore> shared;
    if (!shared) {
        // Opened once per process and kept until it ends; when the event loop quits, the
        // connection is closed so that the file is left checkpointed.
        auto *store = new MailStore(defaultPath());
        // The deleter does nothing, so the store is never deleted and ~MailStore never runs for
        // it. Shutdown is therefore tied to aboutToQuit below.
        shared = std::shared_ptr<MailStore>(store, [](MailStore *) {});
        if (auto *app = QCoreApplication::instance()) {
            // m_context lives on the calling thread, so this handler runs there and can wait on
            // m_thread without running on it.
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
    // shared is set before the first suspension, so a second open() made while the first is still
    // awaiting ready() gets the same store.
    std::shared_ptr<MailStore> store = shared;
    // ready()'s bool is dropped: an unusable store is still returned, and its operations then
    // complete with empty results.
    co_await store->ready();
    co_return store;
}

QCoro::Task<bool> MailStore::ready()
{
    // Posted as a job, so it completes only after the queued open() has run on the worker.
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
        // An id that textForm gives nothing for becomes the empty string. Two folders without ids
        // therefore collide, and the second one is rekeyed.
        QString id = json::textForm(f.value(QLatin1String("id"))).value_or(QString());
        if (used.contains(id))
            repeated.append(rows.size());
        else
            used.insert(id);
        // The two numeric keys are only used for messages and stay 0 for folders.
        rows.append({0, 0, std::move(id), encode(f)});
    }
    for (qsizetype i : std::as_const(repeated)) {
        // Example: ids "a", "a", "a#1" give used {a, a#1} and repeated [1]. Row 1's key "a#1" is
        // taken, so it becomes "a#1#".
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
    // rows is a coroutine parameter that lives in the frame until completion; clearing it frees
    // the maps while the job runs.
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
    // An empty patch list succeeds without posting a job.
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
    // toInteger returns its default when the number is not whole or not in range. A real 0 gives 0
    // for both defaults, while 2.5 gives 0 and then 1, which makes it none.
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
            // Bit f stands for kFlagNames[f]. held marks that flag as present and boolean, and
            // values marks it true. For example, flag 0 true and flag 2 false give held 0b101 and
            // values 0b001.
            e.held |= quint8(1u << f);
            if (v.toBool())
                e.values |= quint8(1u << f);
        }
        entries.append(e);
    }
    const auto byUid = [](const ServerEntry &a, const ServerEntry &b) { return a.uid < b.uid; };
    // stable_sort keeps the input order among equal uids, so unique keeps the earliest entry of
    // each uid.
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
    // Without this check, a list whose entries all lack integer uids would reach the worker as an
    // empty list and be taken as an empty folder, removing every cached row.
    if (!server.isEmpty() && entries.isEmpty()) {
        qCDebug(lcCache).noquote() << "[sovra-cache] reconciling a folder: no entry of the server's list has an integer uid";
        co_return false;
    }
    // Only entries is captured by the job; the server maps are freed before awaiting it.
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
    // The single text is wrapped in TextRows so decodeAll's handling applies: a body that is not
    // an object reads as absent.
    one.append(text->constData(), text->size());
    const QList<QJsonObject> decoded = decodeAll(one, "reading a body");
    if (decoded.isEmpty())
        co_return std::nullopt;
    co_return decoded.first();
}

QCoro::Task<bool> MailStore::putBody(QString account, QString folder, qint64 uid, QJsonObject body)
{
    // The clock is read on the calling thread, so a clock set with setClock() is never called from
    // the worker.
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
    // folders() already yields an empty list when a text does not decode, so an empty result here
    // covers both kinds of failure as well as no folders.
    const QList<QJsonObject> rows = co_await folders(std::move(account));
    QList<Folder> out;
    try {
        for (const QJsonObject &row : rows)
            out.append(Folder::parse(row));
    } catch (const FormatError &e) {
        qCDebug(lcCache).noquote() << "[sovra-cache] a cached folder does not parse:" << e.what();
        out.clear();
    }
    co_return out;
}

QCoro::Task<QList<MessageSummary>> MailStore::messageRecords(QString account, QString folder, int limit)
{
    const QList<QJsonObject> rows = co_await messages(std::move(account), std::move(folder), limit);
    QList<MessageSummary> out;
    try {
        // A FormatError from any row ends the loop; clearing drops the records parsed before it,
        // so callers never get a partial list.
        out.reserve(rows.size());
        for (const QJsonObject &row : rows)
            out.append(MessageSummary::parse(row));
    } catch (const FormatError &e) {
        qCDebug(lcCache).noquote() << "[sovra-cache] a cached message does not parse:" << e.what();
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
        // The co_return sits inside the try, so a FormatError thrown by parse is caught here and
        // turned into nullopt.
        co_return MessageDetail::parse(*row);
    } catch (const FormatError &e) {
        qCDebug(lcCache).noquote() << "[sovra-cache] a cached body does not parse:" << e.what();
        co_return std::nullopt;
    }
}

// --- The state holder ----------------------------------------------------------------------

const state::FutureProvider<std::shared_ptr<MailStore>> mailStoreProvider(
    QStringLiteral("mailStoreProvider"), [](state::Ref) -> QCoro::Task<std::shared_ptr<MailStore>> {
        using namespace std::chrono_literals;
        // An empty optional means the 8000 ms passed before open() completed. Throwing makes the
        // provider fail instead of yielding a null store.
        std::optional<std::shared_ptr<MailStore>> store = co_await withTimeout(MailStore::open(), 8000ms);
        if (!store)
            throw std::runtime_error("opening the mail cache timed out");
        co_return *store;
    });

} // namespace sovra
