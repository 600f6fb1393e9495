#include "InboxHarness.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSet>

#include "core/api/models/CompanyRecords.h"
#include "core/auth/CacheAccount.h"
#include "core/cache/MailStore.h"
#include "core/notify/NotificationPlugin.h"
#include "core/notify/NotifyPrefs.h"
#include "core/storage/PreferencesStore.h"
#include "core/theme/Fonts.h"
#include "features/chat/ChatThreadCache.h"
#include "features/mail/MailProviders.h"
#include "features/mail/MailWatcher.h"
#include "features/mail/MailboxController.h"

#include "DemoState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace inboxtest {

using namespace sovra;

/// Shows nothing; counts the requests for permission.
class CountingPlugin : public NotificationPlugin {
public:
    // Counts each request and always grants it.
    int permissionRequests = 0;
    QCoro::Task<void> initialise(QString, QString, QString) override { co_return; }
    QCoro::Task<std::optional<bool>> requestPermission() override
    {
        ++permissionRequests;
        co_return std::optional<bool>(true);
    }
    QCoro::Task<void> show(Toast) override { co_return; }
};

namespace {

const QString kCorvanaPassword = QStringLiteral("corvana-demo-1");

QByteArray jsonBytes(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

} // namespace

InboxHarness::InboxHarness()
    : m_prefs(std::make_shared<MemoryPreferencesStore>()), m_plugin(std::make_shared<CountingPlugin>())
{
    m_server.listenLoopback(0);
    m_store = std::make_shared<MailStore>(m_dir.filePath(QStringLiteral("sovra_mail_cache.db")));
    // Copied into locals so the `prepare` lambda captures the shared pointers themselves rather
    // than `this`.
    auto prefs = m_prefs;
    auto store = m_store;
    auto plugin = m_plugin;
    m_app = std::make_unique<authtest::App>(m_server, m_keychain, [prefs, store, plugin](state::Container &c) {
        c.overrideWithValue(preferencesStoreProvider, std::shared_ptr<PreferencesStore>(prefs));
        c.overrideWith(mailStoreProvider, [store](state::Ref) -> QCoro::Task<std::shared_ptr<MailStore>> {
            std::shared_ptr<MailStore> shared = store; // co_return would move from the capture
            co_return shared;
        });
        c.overrideWith(notificationPluginProvider,
                       [plugin](state::Ref) -> std::shared_ptr<NotificationPlugin> { return plugin; });
        // No server check during a test.
        c.overrideWithValue(mailboxCheckPeriodProvider, 60 * 60 * 1000);
    });
    // The hook captures `this`, which is why the destructor removes it first.
    m_server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) { hook(r, reply); });
    // The destructor clears this only if it still points at this harness's container.
    state::Container::setApp(&m_app->c);
    // A failed restore only warns, so the harness still comes up.
    if (!m_app->restored())
        qWarning("the session was not restored");
}

InboxHarness::~InboxHarness()
{
    m_server.setReplyHook({});
    if (state::Container::app() == &m_app->c)
        state::Container::setApp(nullptr);
}

// Order matters. Scripts are cleared and held keychain writes released before signing out and in.
// The folder is set and flushed next. The request log is cleared last, so marks taken afterwards
// start from zero. With no emails, the result is true whatever the final stage is.
bool InboxHarness::start(const QStringList &emails)
{
    clearScripts();
    m_keychain->holding = false;
    m_keychain->release();
    if (!m_app->startOver(emails))
        return false;
    m_app->c.set(currentFolderProvider, QStringLiteral("inbox"));
    m_app->c.flush();
    m_server.clearRequests();
    return emails.isEmpty() || m_app->s().stage == AuthStage::loggedIn;
}

bool InboxHarness::signInCompany()
{
    try {
        return authtest::await(m_app->company()->loginWithCorvana(authtest::kNurlan, kCorvanaPassword));
    } catch (...) {
        return false;
    }
}

bool InboxHarness::openAsManager(const QString &email)
{
    try {
        // True when the call yields an empty optional and throws nothing.
        return !authtest::await(m_app->company()->openAsManager(email)).has_value();
    } catch (...) {
        return false;
    }
}

QString InboxHarness::activeEmail() { return m_app->s().activeEmailOrEmpty(); }

QStringList InboxHarness::accounts()
{
    QStringList out;
    for (const StoredAccount &a : m_app->s().accounts)
        out << a.email();
    return out;
}

// Reads the live auth state, unlike `App::tokenOf`, which reads the secure store.
QString InboxHarness::tokenOf(const QString &email)
{
    for (const StoredAccount &a : m_app->s().accounts)
        if (a.email() == email)
            return a.token();
    return {};
}

// `tapPending` reports whether this value is still set.
void InboxHarness::tap(const QString &email) { m_app->c.set(notificationTapProvider, std::optional<QString>(email)); }

void InboxHarness::switchTo(const QString &email)
{
    m_app->c.notifier(sovra::authControllerProvider)->switchTo(email);
}

bool InboxHarness::tapPending() { return m_app->c.read(notificationTapProvider).has_value(); }

// Turning holding off also calls `release` on the keychain; turning it on only sets the flag.
void InboxHarness::holdStore(bool on)
{
    m_keychain->holding = on;
    if (!on)
        m_keychain->release();
}

bool InboxHarness::hasController(const QString &folder) { return m_app->c.exists(mailboxProvider(folder)); }

QString InboxHarness::currentFolder() { return m_app->c.read(currentFolderProvider); }

int InboxHarness::permissionRequests() const { return m_plugin->permissionRequests; }

bool InboxHarness::watcherRunning() { return m_app->c.read(mailWatcherProvider)->started(); }

bool InboxHarness::notifySwitch() { return m_app->c.read(notifyPrefsProvider).notify; }

// The current size of the request log, used as the starting index for the `...Since` queries.
int InboxHarness::mark() const { return int(m_server.requests().size()); }

// Bearer tokens of the GET `/messages` requests for `folder`, in arrival order.
QStringList InboxHarness::listTokensSince(int mark, const QString &folder) const
{
    QStringList out;
    const QList<standin::ReceivedRequest> all = m_server.requests();
    for (int i = mark; i < all.size(); ++i) {
        const standin::ReceivedRequest &r = all[i];
        if (r.method == "GET" && r.path.endsWith(QLatin1String("/messages"))
            && r.queryValue(QStringLiteral("folder")) == folder)
            out << QString::fromLatin1(r.bearerToken());
    }
    return out;
}

int InboxHarness::requestCount(const QString &method, const QString &pathEnd) const
{
    int n = 0;
    for (const standin::ReceivedRequest &r : m_server.requests())
        if (QString::fromLatin1(r.method) == method && r.path.endsWith(pathEnd))
            ++n;
    return n;
}

// The folder may match either the query string or a `folder` field in the JSON body.
QStringList InboxHarness::tokensSince(int mark, const QString &method, const QString &pathEnd,
                                      const QString &folder) const
{
    QStringList out;
    const QList<standin::ReceivedRequest> all = m_server.requests();
    for (int i = mark; i < all.size(); ++i) {
        const standin::ReceivedRequest &r = all[i];
        if (QString::fromLatin1(r.method) == method && r.path.endsWith(pathEnd)
            && (r.queryValue(QStringLiteral("folder")) == folder
                || r.json().value(QStringLiteral("folder")).toString() == folder))
            out << QString::fromLatin1(r.bearerToken());
    }
    return out;
}

// Counts requests carrying `token` whose "path?decoded-query body" text contains `text`, ignoring
// case. With `writesOnly`, GET requests are skipped.
int InboxHarness::carrying(int mark, const QString &token, const QString &text, bool writesOnly) const
{
    int n = 0;
    const QList<standin::ReceivedRequest> all = m_server.requests();
    for (int i = mark; i < all.size(); ++i) {
        const standin::ReceivedRequest &r = all[i];
        if (QString::fromLatin1(r.bearerToken()) != token || (writesOnly && r.method == "GET"))
            continue;
        const QString seen = r.path + QLatin1Char('?') + r.query.toString(QUrl::FullyDecoded) + QLatin1Char(' ')
            + QString::fromUtf8(r.body);
        if (seen.contains(text, Qt::CaseInsensitive))
            ++n;
    }
    return n;
}

// One "METHOD path?query" line per request sent with `token`, in arrival order.
QStringList InboxHarness::requestsSince(int mark, const QString &token) const
{
    QStringList out;
    const QList<standin::ReceivedRequest> all = m_server.requests();
    for (int i = mark; i < all.size(); ++i) {
        if (QString::fromLatin1(all[i].bearerToken()) == token)
            out << QString::fromLatin1(all[i].method) + QLatin1Char(' ') + all[i].path + QLatin1Char('?')
                    + all[i].query.toString(QUrl::FullyDecoded);
    }
    return out;
}

QVariant InboxHarness::invoice(const QString &json) const
{
    // Wrapped in a `QVariant` so QML can read the parsed invoice.
    return QVariant::fromValue(CorvanaInvoice::parse(QJsonDocument::fromJson(json.toUtf8()).object()));
}

bool InboxHarness::signIn(const QString &email)
{
    try {
        m_app->signIn(email);
    } catch (...) {
        return false;
    }
    return m_app->s().activeEmailOrEmpty() == email;
}

// Finds the first inbox message of `a` whose uid also appears in `b`'s inbox, calls `setMailFlags`
// with true on `b`'s copy and returns the uid. Returns -1 when a mailbox is missing or no uid
// matches. The uid is returned as a double for QML.
double InboxHarness::sharedInboxUid(const QString &a, const QString &b)
{
    standin::Mailbox *first = m_server.state().mailbox(a);
    standin::Mailbox *second = m_server.state().mailbox(b);
    if (!first || !second)
        return -1;
    for (const standin::MailMessage &m : first->messages) {
        if (m.folderId != QLatin1String("inbox"))
            continue;
        for (const standin::MailMessage &o : second->messages)
            if (o.uid == m.uid && o.folderId == m.folderId) {
                m_server.state().setMailFlags(b, o.uid, true, std::nullopt);
                return m.uid;
            }
    }
    return -1;
}

bool InboxHarness::isUnread(const QString &email, double uid)
{
    standin::Mailbox *box = m_server.state().mailbox(email);
    // A missing mailbox or message reads as not unread.
    const standin::MailMessage *m = box ? m_server.state().message(*box, int(uid)) : nullptr;
    return m && m->unread;
}

// Returns the first inbox message of the active mailbox whose thread id is shared by at least two
// messages. The count includes the message itself and spans every folder, so one inbox message
// plus one message in another folder is enough.
double InboxHarness::threadUid()
{
    const standin::Mailbox *box = m_server.state().mailbox(activeEmail());
    if (!box)
        return -1;
    for (const standin::MailMessage &m : box->messages) {
        if (m.folderId != QLatin1String("inbox") || m.threadId.isEmpty())
            continue;
        const auto inThread = std::count_if(box->messages.begin(), box->messages.end(),
                                            [&](const standin::MailMessage &o) { return o.threadId == m.threadId; });
        if (inThread >= 2)
            return m.uid;
    }
    return -1;
}

void InboxHarness::refuseMoves(int status, const QString &message)
{
    // A nonzero status makes `hook` answer every POST to `/messages/move` with that status and
    // message; 0 turns this off.
    m_moveStatus = status;
    m_moveMessage = message;
}

// A status of 0 or 200 still applies the delay but leaves the body as the server built it.
void InboxHarness::scriptFolders(int status, int delayMs)
{
    m_foldersStatus = status;
    m_foldersDelayMs = delayMs;
}

void InboxHarness::setFolders(const QVariantList &folders) { m_folders = folders; }
void InboxHarness::setChatUnread(int total) { m_chatUnread = total; }
void InboxHarness::scriptChatList(int status, int delayMs, const QVariantList &peers)
{
    m_chatStatus = status;
    m_chatDelayMs = delayMs;
    m_chatPeers = peers;
}
void InboxHarness::setInboxUnread(const QVariantMap &counts) { m_inboxUnread = counts; }

int InboxHarness::chatFrom(const QString &from, const QString &to, const QString &body)
{
    standin::DemoState &st = m_server.state();
    standin::ChatMessage m;
    m.id = st.nextId("chat");
    m.from = from;
    m.to = to;
    m.body = body;
    m.createdAt = QDateTime::currentDateTimeUtc();
    st.chat << m;
    return m.id;
}

bool InboxHarness::chatRead(int id)
{
    for (const standin::ChatMessage &m : m_server.state().chat)
        if (m.id == id)
            return m.read;
    return false;
}

void InboxHarness::setChatPollPeriod(int ms)
{
    // An unchanged value returns early, so dependents aren't rebuilt for nothing.
    if (ms == m_chatPollMs)
        return;
    m_chatPollMs = ms;
    // A positive period is pinned; 0 or less restores the provider's own build function.
    if (ms > 0)
        m_app->c.overrideWithValue(chatPollPeriodProvider, ms);
    else
        m_app->c.overrideWith(chatPollPeriodProvider, chatPollPeriodProvider.buildFunction());
    // Invalidation makes anything that read the period pick up the new one.
    m_app->c.invalidate(chatPollPeriodProvider);
}

void InboxHarness::emptyList(const QString &folder) { m_emptyLists << folder; }

void InboxHarness::clearScripts()
{
    m_emptyLists.clear();
    m_foldersStatus = 0;
    m_foldersDelayMs = 0;
    m_folders.clear();
    // -1 leaves `unread_total` in chat replies untouched.
    m_chatUnread = -1;
    m_chatStatus = 0;
    m_chatDelayMs = 0;
    m_chatPeers.clear();
    m_inboxUnread.clear();
    m_moveStatus = 0;
    m_moveMessage.clear();
}

// Checks run in a fixed order: move refusal, folders, emptied lists, then chat. The first three
// return once they match. The chat branch falls through, so peers and the unread total can both
// rewrite one reply.
void InboxHarness::hook(const standin::ReceivedRequest &r, standin::ScriptedReply &reply)
{
    if (m_moveStatus != 0 && r.method == "POST" && r.path.endsWith(QLatin1String("/messages/move"))) {
        reply.status = m_moveStatus;
        reply.body = jsonBytes({{QStringLiteral("message"), m_moveMessage}});
        return;
    }
    if (r.method == "GET" && r.path.endsWith(QLatin1String("/folders"))) {
        // The delay applies even when the status is left alone.
        reply.delayMs = m_foldersDelayMs;
        if (m_foldersStatus != 0 && m_foldersStatus != 200) {
            reply.status = m_foldersStatus;
            reply.body = jsonBytes({{QStringLiteral("message"), QStringLiteral("The folders are not available.")}});
            return;
        }
        QJsonObject body = QJsonDocument::fromJson(reply.body).object();
        const QString token = QString::fromLatin1(r.bearerToken());
        const bool active = token == tokenOf(activeEmail());
        // Scripted folders replace the list only in replies to the active account's token.
        if (active && !m_folders.isEmpty())
            body.insert(QStringLiteral("data"), QJsonArray::fromVariantList(m_folders));
        if (!m_inboxUnread.isEmpty()) {
            QString owner;
            // The owner is the stored account with this token. If several match the last one wins,
            // and if none match the owner stays empty.
            for (const StoredAccount &a : m_app->s().accounts)
                if (a.token() == token)
                    owner = a.email();
            if (m_inboxUnread.contains(owner)) {
                QJsonArray data = body.value(QStringLiteral("data")).toArray();
                for (int i = 0; i < data.size(); ++i) {
                    QJsonObject f = data[i].toObject();
                    // Slugs are compared lowercased, so an "Inbox" or "INBOX" entry also gets the
                    // count.
                    if (f.value(QStringLiteral("slug")).toString().toLower() == QLatin1String("inbox"))
                        f.insert(QStringLiteral("unread_count"), m_inboxUnread.value(owner).toInt());
                    data[i] = f;
                }
                body.insert(QStringLiteral("data"), data);
            }
        }
        reply.body = jsonBytes(body);
        return;
    }
    if (r.method == "GET" && r.path.endsWith(QLatin1String("/messages"))
        && m_emptyLists.contains(r.queryValue(QStringLiteral("folder")))) {
        // Only the list and its paging are emptied: total becomes 0 and last_page becomes 1, while
        // the other meta fields stay.
        QJsonObject body = QJsonDocument::fromJson(reply.body).object();
        QJsonObject meta = body.value(QStringLiteral("meta")).toObject();
        body.insert(QStringLiteral("data"), QJsonArray());
        meta.insert(QStringLiteral("total"), 0);
        meta.insert(QStringLiteral("last_page"), 1);
        body.insert(QStringLiteral("meta"), meta);
        reply.body = jsonBytes(body);
        return;
    }
    if (r.method == "GET" && r.path.endsWith(QLatin1String("/chat"))) {
        reply.delayMs = m_chatDelayMs;
        if (m_chatStatus != 0 && m_chatStatus != 200) {
            reply.status = m_chatStatus;
            reply.body = jsonBytes({{QStringLiteral("message"), QStringLiteral("The chat is not available.")}});
            return;
        }
        if (!m_chatPeers.isEmpty()) {
            QJsonObject body = QJsonDocument::fromJson(reply.body).object();
            body.insert(QStringLiteral("data"), QJsonArray::fromVariantList(m_chatPeers));
            reply.body = jsonBytes(body);
        }
    }
    // Runs after the peer rewrite, so both can apply to the same chat reply.
    if (r.method == "GET" && r.path.endsWith(QLatin1String("/chat")) && m_chatUnread >= 0) {
        QJsonObject body = QJsonDocument::fromJson(reply.body).object();
        QJsonObject meta = body.value(QStringLiteral("meta")).toObject();
        meta.insert(QStringLiteral("unread_total"), m_chatUnread);
        body.insert(QStringLiteral("meta"), meta);
        reply.body = jsonBytes(body);
    }
}

int InboxHarness::cachedRows(const QString &folder)
{
    // Returns 0 with no cache account and -1 when the store throws.
    const std::optional<QString> account = m_app->c.read(cacheAccountProvider);
    if (!account)
        return 0;
    try {
        return int(authtest::await(m_store->uids(*account, folder)).size());
    } catch (...) {
        return -1;
    }
}

bool InboxHarness::seedCache(const QString &folder, int n)
{
    const std::optional<QString> account = m_app->c.read(cacheAccountProvider);
    if (!account)
        return false;
    // Rows take uids 800000 upward. Only the first row, uid 800000, also gets a stored body.
    QList<QJsonObject> rows;
    for (int i = 0; i < n; ++i)
        rows << QJsonObject{{QStringLiteral("uid"), 800000 + i},
                            {QStringLiteral("folder_id"), folder},
                            {QStringLiteral("subject"), QStringLiteral("Cached %1").arg(i)},
                            {QStringLiteral("date"), QStringLiteral("2024-05-01T10:00:00Z")}};
    try {
        if (!authtest::await(m_store->putMessages(*account, folder, rows)))
            return false;
        return authtest::await(m_store->putBody(*account, folder, 800000, rows.first()));
    } catch (...) {
        return false;
    }
}

bool InboxHarness::clearFolderCache()
{
    const std::optional<QString> account = m_app->c.read(cacheAccountProvider);
    try {
        // Writes an empty folder list. Returns false when there is no cache account.
        return account && authtest::await(m_store->putFolders(*account, {}));
    } catch (...) {
        return false;
    }
}

void InboxHarness::setLanguage(const QString &code) { m_app->c.notifier(localeProvider)->set(code); }

} // namespace inboxtest

namespace inboxtest {

int InboxHarness::liveViewModels(QObject *root) const
{
    // `seen` stops an object that is both a QObject child and a visual child from being counted
    // twice.
    QSet<QObject *> seen;
    QList<QObject *> next{root};
    int n = 0;
    while (!next.isEmpty()) {
        QObject *o = next.takeLast();
        if (!o || seen.contains(o))
            continue;
        seen.insert(o);
        // Matches by class name through the meta-object, so subclasses of the view model count
        // too.
        n += o->inherits("sovra::state::ViewModel") ? 1 : 0;
        next += o->children();
        // Visual children of a `QQuickItem` need not be its QObject children, so they are walked
        // as well.
        if (auto *item = qobject_cast<QQuickItem *>(o))
            for (QQuickItem *child : item->childItems())
                next << child;
    }
    return n;
}

} // namespace inboxtest

namespace inboxtest {

void QuickSetup::applicationAvailable()
{
    // The harness exists before any QML engine asks for it in `qmlEngineAvailable`.
    m_harness = std::make_unique<InboxHarness>();
    sovra::registerBundledFonts();
}

void QuickSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    engine->addImportPath(QStringLiteral("qrc:/"));
    // QML tests reach the harness under the name `Inbox`.
    engine->rootContext()->setContextProperty(QStringLiteral("Inbox"), m_harness.get());
}

void QuickSetup::cleanupTestCase()
{
    m_harness.reset();
}

} // namespace inboxtest
