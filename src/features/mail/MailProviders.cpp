/*
 * Defines the mail state holders: the folder list, the chosen folder, a check period and one
 * mailbox controller per folder key. The folder list asks the service first and writes its answer
 * to the account's cache without waiting. When the service throws an ApiError, it falls back to
 * the cached folders.
 */
#include "MailProviders.h"

#include "MailboxController.h"

#include "core/auth/SessionProviders.h"
#include "core/auth/AuthController.h"
#include "core/auth/CacheAccount.h"
#include "core/cache/MailStore.h"
#include "core/state/SettledValue.h"
#include "features/scheduled/MailListsStale.h"

namespace sovra {

namespace {

QList<Folder> parseFolders(const QList<QJsonObject> &maps)
{
    QList<Folder> out;
    out.reserve(maps.size());
    for (const QJsonObject &map : maps)
        out.append(Folder::parse(map));
    return out;
}

QCoro::Task<QList<Folder>> loadFolders(state::Ref ref)
{
    // Watched only so that a change rebuilds the list; their values are not used here.
    ref.watch(sessionKeyProvider);
    ref.watch(folderListRevisionProvider);
    const std::optional<QString> account = ref.watch(cacheAccountProvider);
    const std::shared_ptr<SovraApi> api = ref.watch(apiProvider);
    state::Container &container = ref.container();

    std::shared_ptr<MailStore> store;
    // Without an account there is no cache, and a store that fails to settle leaves the run
    // without one too.
    if (account) {
        try {
            store = co_await state::settledValue(container, mailStoreProvider);
        } catch (...) {
            store = nullptr; // no cache this run
        }
    }
    // A provider disposed while the store settled returns an empty list without asking the
    // service.
    if (!ref.mounted())
        co_return {};
    std::exception_ptr failure;
    try {
        const QList<QJsonObject> maps = co_await api->foldersRaw();
        if (store && ref.mounted()) {
            // Written in the background: the list does not wait for the cache.
            [](std::shared_ptr<MailStore> s, QString a, QList<QJsonObject> m) -> QCoro::Task<void> {
                co_await s->putFolders(a, m);
            }(store, *account, maps);
        }
        co_return parseFolders(maps);
    } catch (const ApiError &) {
        failure = std::current_exception();
    }
    // Offline, slow or failing service: the folders cached for the account, if any.
    QList<QJsonObject> cached;
    if (store)
        cached = co_await store->folders(*account);
    // With no store, or nothing cached, the service's own ApiError is what the provider fails
    // with.
    if (cached.isEmpty())
        std::rethrow_exception(failure);
    co_return parseFolders(cached);
}

} // namespace

const state::FutureProvider<QList<Folder>> foldersProvider(QStringLiteral("foldersProvider"), loadFolders);

const state::StateProvider<QString> currentFolderProvider(QStringLiteral("currentFolderProvider"),
                                                          [](state::Ref) { return QStringLiteral("inbox"); });

const state::Provider<int> mailboxCheckPeriodProvider(QStringLiteral("mailboxCheckPeriodProvider"),
                                                      [](state::Ref) { return 30 * 1000; });

// One provider per folder key, named after it: "inbox" gives "mailboxProvider(inbox)", whose
// controller is built for "inbox".
const state::Family<state::NotifierProvider<MailboxController>, QString> mailboxProvider(
    QStringLiteral("mailboxProvider"), [](const QString &name, const QString &folder) {
        return std::make_unique<state::NotifierProvider<MailboxController>>(
            name + QLatin1Char('(') + folder + QLatin1Char(')'),
            [folder](state::Ref ref) { return std::make_shared<MailboxController>(ref, folder); });
    });

} // namespace sovra
