/*
 * Builds an application container signed in against an in-process HTTP server whose replies each
 * test can reshape. The constructor starts the server on a free loopback port. It then overrides
 * the container's providers so that protected storage and preferences live in memory, the mail
 * cache uses a file in a temporary directory, and both API bases point at the server. Finally it
 * makes this container the app-wide one. hook runs for every request the server answers: list GETs
 * are rewritten from the per-folder scripts, POSTs from the per-path scripts. The counting helpers
 * read the requests the server has recorded since the last clear.
 */
#include "MailListHarness.h"

#include "core/auth/SessionProviders.h"
#include "core/api/CorvanaApi.h"
#include "core/api/models/MailRecords.h"
#include "core/auth/AuthController.h"
#include "core/cache/MailStore.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/storage/PreferencesStore.h"
#include "core/storage/ProtectedStore.h"
#include "core/storage/SecureStore.h"
#include "features/mail/MailboxController.h"

#include "TaskRunner.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sovra::test {

namespace {

// signIn uses these credentials, and seedCache files its rows under the same owner, so seeded rows
// belong to the signed-in account.
const QString kOwner = QStringLiteral("nurlan@nurlan-tikinti.az");
const QString kPassword = QStringLiteral("sovra-demo-1");

// A list request is a GET whose path ends in /messages; only these are shaped by the folder
// scripts.
bool isList(const standin::ReceivedRequest &r)
{
    return r.method == "GET" && r.path.endsWith(QLatin1String("/messages"));
}

} // namespace

MailListHarness::MailListHarness()
    : m_keychain(std::make_shared<MemoryProtectedStore>()), m_container(std::make_unique<state::Container>())
{
    // Port 0 lets the system choose a free port, and baseUrl is read afterwards so that it carries
    // that port.
    m_server.listenLoopback(0);
    m_store = std::make_shared<MailStore>(m_dir.filePath(QStringLiteral("sovra_mail_cache.db")));
    const QString base = m_server.baseUrl().toString();
    state::Container *c = m_container.get();
    // Local copies let the provider lambdas hold their own shared_ptr copies rather than capturing
    // this.
    auto keychain = m_keychain;
    auto store = m_store;
    c->overrideWith(secureStoreProvider, [keychain](state::Ref) { return std::make_shared<SecureStore>(keychain); });
    c->overrideWithValue(mailApiBaseProvider, base + QStringLiteral("/api/v1"));
    // The API gets a function that reads lProvider through the container whenever it is called,
    // not a value read once here.
    c->overrideWith(corvanaApiProvider, [base, c](state::Ref) {
        return std::make_shared<CorvanaApi>([c] { return c->read(lProvider); }, base + QStringLiteral("/api/mobile"));
    });
    c->overrideWith(cacheForgetterProvider, [](state::Ref) { return CacheForgetter([](const QString &) {}); });
    c->overrideWithValue(preferencesStoreProvider,
                         std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
    // The provider is a coroutine that returns the one shared store, so rows put there by
    // seedCache are the rows the app reads.
    c->overrideWith(mailStoreProvider, [store](state::Ref) -> QCoro::Task<std::shared_ptr<MailStore>> {
        std::shared_ptr<MailStore> shared = store;
        co_return shared;
    });
    // No server check during a test unless it asks for one.
    c->overrideWithValue(mailboxCheckPeriodProvider, 60 * 60 * 1000);
    // The hook captures this, which is why the destructor removes it first.
    m_server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) { hook(r, reply); });
    // This becomes the app-wide container; the destructor undoes that only if no other container
    // has taken its place since.
    state::Container::setApp(c);
    c->notifier(localeProvider)->set(QStringLiteral("en"));
}

MailListHarness::~MailListHarness()
{
    // Removing the hook before the members are destroyed stops a late request from reaching a
    // harness that is half torn down.
    m_server.setReplyHook({});
    if (state::Container::app() == m_container.get())
        state::Container::setApp(nullptr);
}

bool MailListHarness::signIn()
{
    // Scripts are cleared first so that the sign-in requests get the server's normal replies. The
    // call waits up to 10 s for the auth state to leave checking, and any exception from login
    // yields false. flush and clearRequests then make later counts start after sign-in.
    clearScripts();
    auto auth = m_container->notifier(authControllerProvider);
    if (!QTest::qWaitFor([&] { return auth->state().stage != AuthStage::checking; }, 10000))
        return false;
    try {
        testing::await(auth->login(kOwner, kPassword, QStringLiteral("Test")));
    } catch (...) {
        return false;
    }
    m_container->flush();
    m_server.clearRequests();
    return auth->state().stage == AuthStage::loggedIn;
}

void MailListHarness::scriptList(const QString &folder, int status, int delayMs, bool emptyList)
{
    // operator[] creates a default entry if there is none and leaves total alone, so scriptList
    // and scriptOnePage on one folder combine.
    ListScript &s = m_lists[folder];
    s.status = status;
    s.delayMs = delayMs;
    s.empty = emptyList;
}

void MailListHarness::scriptOnePage(const QString &folder, int total)
{
    m_lists[folder].total = total;
}

void MailListHarness::delayFurtherPages(int delayMs) { m_furtherPageDelayMs = delayMs; }

void MailListHarness::scriptPost(const QString &pathEnd, int status, const QString &message)
{
    m_posts.insert(pathEnd, PostScript{status, message});
}

void MailListHarness::clearScripts()
{
    m_lists.clear();
    m_posts.clear();
    m_furtherPageDelayMs = 0;
}

void MailListHarness::clearRequests() { m_server.clearRequests(); }

void MailListHarness::hook(const standin::ReceivedRequest &r, standin::ScriptedReply &reply)
{
    // Pages after the first get the further-page delay even for unscripted folders; a scripted
    // folder's own delay wins when larger. For example, delayFurtherPages(500) with scriptList(f,
    // 0, 200) makes page 2 of f wait 500 ms and page 1 wait 200 ms.
    if (isList(r)) {
        if (r.queryValue(QStringLiteral("page")).toInt() > 1)
            reply.delayMs = m_furtherPageDelayMs;
        const auto it = m_lists.constFind(r.queryValue(QStringLiteral("folder")));
        if (it == m_lists.cend())
            return;
        reply.delayMs = qMax(reply.delayMs, it->delayMs);
        // Status 0 and 200 both keep the normal reply; any other status replaces the body with an
        // error message.
        if (it->status != 0 && it->status != 200) {
            reply.status = it->status;
            reply.body = QJsonDocument(QJsonObject{{QStringLiteral("message"), QStringLiteral("The mail server is not answering.")}})
                             .toJson(QJsonDocument::Compact);
            return;
        }
        // Otherwise the server's own body is rewritten. empty clears data and sets total 0 and
        // last_page 1. A total of 0 or more sets total and makes last_page this page's number (1
        // if absent), so no further page is requested; scriptOnePage(f, 3) on page 1 gives total 3
        // and last_page 1.
        QJsonObject body = QJsonDocument::fromJson(reply.body).object();
        QJsonObject meta = body.value(QStringLiteral("meta")).toObject();
        if (it->empty) {
            body.insert(QStringLiteral("data"), QJsonArray());
            meta.insert(QStringLiteral("total"), 0);
            meta.insert(QStringLiteral("last_page"), 1);
        }
        if (it->total >= 0) {
            meta.insert(QStringLiteral("total"), it->total);
            meta.insert(QStringLiteral("last_page"), meta.value(QStringLiteral("page")).toInt(1));
        }
        body.insert(QStringLiteral("meta"), meta);
        reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        return;
    }
    if (r.method != "POST")
        return;
    // The first key in hash order whose path end matches answers, so the pick among overlapping
    // path ends is not fixed.
    for (auto it = m_posts.cbegin(); it != m_posts.cend(); ++it) {
        if (r.path.endsWith(it.key())) {
            reply.status = it->status;
            reply.body = QJsonDocument(QJsonObject{{QStringLiteral("message"), it->message}}).toJson(QJsonDocument::Compact);
            return;
        }
    }
}

int MailListHarness::requestCount(const QString &method, const QString &pathEnd, const QString &queryKey,
                                  const QString &queryValue) const
{
    int n = 0;
    for (const standin::ReceivedRequest &r : m_server.requests()) {
        // The request's method bytes are compared as Latin-1 text; an empty queryKey matches any
        // query.
        if (QString::fromLatin1(r.method) == method && r.path.endsWith(pathEnd)
            && (queryKey.isEmpty() || r.queryValue(queryKey) == queryValue))
            ++n;
    }
    return n;
}

QVariant MailListHarness::lastBodyValue(const QString &pathEnd, const QString &key) const
{
    const QList<standin::ReceivedRequest> all = m_server.requests();
    // The search runs newest first; with no matching request the result is a null QVariant.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->path.endsWith(pathEnd))
            return it->json().value(key).toVariant();
    }
    return {};
}

bool MailListHarness::seedCache(const QString &folder, int n)
{
    QList<QJsonObject> rows;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < n; ++i) {
        // uids count down from 900000 and dates step back one hour per row from now, so row 0 is
        // the newest; the result is putMessages' answer, or false if it throws.
        rows << QJsonObject{{QStringLiteral("uid"), 900000 - i},
                            {QStringLiteral("folder_id"), folder},
                            {QStringLiteral("subject"), QStringLiteral("Kept from the last visit %1").arg(i + 1)},
                            {QStringLiteral("snippet"), QStringLiteral("This row comes from the cache.")},
                            {QStringLiteral("from"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Leyla Əliyeva")},
                                                                 {QStringLiteral("email"), QStringLiteral("leyla@nurlan-tikinti.az")}}},
                            {QStringLiteral("date"), now.addSecs(-3600 * (i + 1)).toString(Qt::ISODate)}};
    }
    try {
        return testing::await(m_store->putMessages(kOwner, folder, rows));
    } catch (...) {
        return false;
    }
}

QVariant MailListHarness::message(const QVariantMap &json) const
{
    // The map goes through QJsonObject so the same parse the service replies use builds the value.
    return QVariant::fromValue(MessageSummary::parse(QJsonObject::fromVariantMap(json)));
}

QVariant MailListHarness::scheduled(const QVariantMap &json) const
{
    return QVariant::fromValue(ScheduledMessage::parse(QJsonObject::fromVariantMap(json)));
}

} // namespace sovra::test
