/*
 * Gathers the folder vocabulary into one place. A FolderRef pairs the key a list was opened under
 * with the service's folder id and slug, and `holds` uses both to decide whether a reported row
 * belongs to a list. Labels, titles and the split of the folder list into system and user folders
 * build on the case-insensitive `kindOfWord`. The cache-key helpers keep a JSON map from list key
 * to folder id in a per-account preference. `emptyMailFolder` uses that map to clear every cache
 * key a folder's rows may sit under once the service has emptied it.
 */
#include "FolderRef.h"

#include "MailProviders.h"
#include "MailboxController.h"

#include "L.h"
#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CacheAccount.h"
#include "core/cache/MailStore.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/AccountForgetters.h"
#include "core/state/SettledValue.h"
#include "core/storage/MailboxAddress.h"
#include "core/storage/PreferencesStore.h"
#include "features/scheduled/ScheduledList.h"

#include <QLoggingCategory>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

namespace sovra {

namespace {
// The folders' log: debug lines, off unless the logging rules switch them on
// ("sovra.folders.debug=true").
Q_LOGGING_CATEGORY(lcFolders, "sovra.folders", QtInfoMsg)

QString slugOf(const Folder &f) { return f.slug().value_or(QString()); }

} // namespace

// --- FolderRef ----------------------------------------------------------------------------

FolderRef FolderRef::of(const Folder &folder) { return FolderRef{folder.id(), folder.id(), slugOf(folder)}; }

FolderRef FolderRef::scheduled() { return FolderRef{kScheduledFolder, kScheduledFolder, {}}; }

// The search runs in the service's order and compares exactly, so "Inbox" does not match an id
// "INBOX". Only a slug set to the exact key counts.
std::optional<Folder> folderNamed(const QString &listKey, const QList<Folder> &folders)
{
    for (const Folder &f : folders)
        if (f.id() == listKey || (f.slug() && *f.slug() == listKey))
            return f;
    return std::nullopt;
}

// The scheduled check comes first, so "@scheduled" never resolves to a loaded folder, even if one
// shares the key.
FolderRef FolderRef::named(const QString &listKey, const QList<Folder> &folders)
{
    if (isScheduledFolder(listKey))
        return scheduled();
    // The list key is kept as given while the id comes from the folder. For example, "inbox" with
    // a loaded folder {id "INBOX", slug "inbox"} gives {"inbox", "INBOX", "inbox"}.
    if (const std::optional<Folder> folder = folderNamed(listKey, folders))
        return FolderRef{listKey, folder->id(), slugOf(*folder)};
    // With no slug, kind() then rests on the key alone.
    return FolderRef{listKey, listKey, {}};
}

FolderRef::Kind FolderRef::kindOfWord(const QString &word)
{
    // Lowercasing lets "INBOX", "Inbox" and "inbox" all map to Inbox.
    const QString w = word.toLower();
    if (w == u"inbox")
        return Kind::Inbox;
    if (w == u"sent")
        return Kind::Sent;
    if (w == u"drafts")
        return Kind::Drafts;
    if (w == u"trash")
        return Kind::Trash;
    // Both words map to one kind. classifyFolders tells them apart again by the raw slug.
    if (w == u"spam" || w == u"junk")
        return Kind::Spam;
    if (w == u"archive")
        return Kind::Archive;
    return Kind::Custom;
}

bool FolderRef::isScheduled() const { return isScheduledFolder(listKey); }

FolderRef::Kind FolderRef::kind() const
{
    if (isScheduled())
        return Kind::Scheduled;
    // The key is checked before the slug. A list "INBOX" is Inbox whatever its slug, while
    // "Projects/Tender" falls through to its slug, and an empty slug gives Custom.
    if (const Kind byKey = kindOfWord(listKey); byKey != Kind::Custom)
        return byKey;
    return kindOfWord(slug);
}

QStringList FolderRef::listKeys() const
{
    // The list key itself is not added unless it equals the id or the slug. The slug is skipped
    // when empty or equal to the id, so there is no duplicate.
    QStringList keys{folderId};
    if (!slug.isEmpty() && slug != folderId)
        keys << slug;
    return keys;
}

bool FolderRef::holds(const QString &id, const QList<Folder> &folders) const
{
    if (id.isEmpty())
        return false;
    if (isScheduled())
        return isScheduledFolder(id);
    // This is the cheap check with no folder lookup: the same key, the same id or the same slug.
    if (id == listKey || listKeys().contains(id))
        return true;
    // Resolving the reported id through the loaded folders catches a row reported by slug when
    // this list holds the id, or the other way round.
    const FolderRef other = named(id, folders);
    if (other.folderId == folderId)
        return true;
    // The kind match handles case differences with no folders loaded. For example, a list "inbox"
    // and a reported "INBOX" both give Inbox. Custom and Scheduled never match by kind, so two
    // user folders are never merged.
    const Kind mine = kind();
    return mine != Kind::Custom && mine != Kind::Scheduled && other.kind() == mine;
}

// --- labels -------------------------------------------------------------------------------

std::optional<QString> folderKindLabel(FolderRef::Kind kind, const L &l)
{
    switch (kind) {
    case FolderRef::Kind::Inbox: return l.folderInbox();
    case FolderRef::Kind::Sent: return l.folderSent();
    case FolderRef::Kind::Drafts: return l.folderDrafts();
    case FolderRef::Kind::Trash: return l.folderTrash();
    case FolderRef::Kind::Spam: return l.folderSpam();
    case FolderRef::Kind::Archive: return l.folderArchive();
    case FolderRef::Kind::Scheduled: return l.folderScheduled();
    case FolderRef::Kind::Custom: break;
    }
    return std::nullopt;
}

QString folderLabel(const Folder &folder, const L &l)
{
    // The slug's system kind wins over the display name, so a system folder always shows the
    // localized label.
    if (const std::optional<QString> system = folderKindLabel(FolderRef::kindOfWord(slugOf(folder)), l))
        return *system;
    if (folder.displayName() && !folder.displayName()->isEmpty())
        return *folder.displayName();
    return folder.name();
}

QString folderTitle(const QString &listKey, const QList<Folder> &folders, const L &l)
{
    if (isScheduledFolder(listKey))
        return l.folderScheduled();
    // The key's system kind comes first, so the title of "inbox" shows before the folder list has
    // loaded.
    if (const std::optional<QString> system = folderKindLabel(FolderRef::kindOfWord(listKey), l))
        return *system;
    if (const std::optional<Folder> folder = folderNamed(listKey, folders))
        return folderLabel(*folder, l);
    // This fallback covers a key that is neither a system word nor a loaded folder.
    return l.navMail();
}

// --- classification -----------------------------------------------------------------------

FolderClasses classifyFolders(const QList<Folder> &folders)
{
    FolderClasses c;
    std::optional<Folder> junk;
    // Only the first folder of each kind is kept; later ones are dropped, not added to custom.
    const auto takeFirst = [](std::optional<Folder> &slot, const Folder &f) {
        if (!slot)
            slot = f;
    };
    for (const Folder &f : folders) {
        // The slug is lowered here so the "junk" comparison below matches any letter case.
        const QString slug = slugOf(f).toLower();
        switch (FolderRef::kindOfWord(slug)) {
        case FolderRef::Kind::Inbox: takeFirst(c.inbox, f); break;
        case FolderRef::Kind::Sent: takeFirst(c.sent, f); break;
        case FolderRef::Kind::Drafts: takeFirst(c.drafts, f); break;
        case FolderRef::Kind::Trash: takeFirst(c.trash, f); break;
        // Spam and junk share a kind, so the raw slug picks the slot. Junk waits aside in its own
        // slot.
        case FolderRef::Kind::Spam: takeFirst(slug == u"junk" ? junk : c.spam, f); break;
        case FolderRef::Kind::Archive: takeFirst(c.archive, f); break;
        case FolderRef::Kind::Scheduled:
        case FolderRef::Kind::Custom: c.custom.append(f); break;
        }
    }
    // Junk fills spam only when no spam slug exists, so [junk, spam] yields the spam folder.
    if (!c.spam)
        c.spam = junk;
    return c;
}

QString inboxListKey(const QList<Folder> &folders)
{
    for (const Folder &f : folders)
        if (FolderRef::kindOfWord(slugOf(f)) == FolderRef::Kind::Inbox)
            return f.id();
    // Before the folder list is known, "inbox" is the key lists are opened with.
    return QStringLiteral("inbox");
}

bool isInboxList(const QString &listKey, const QList<Folder> &folders)
{
    // Unlike inboxListKey, these comparisons are exact, so "INBOX" is the inbox only when a loaded
    // folder with slug "inbox" has that id.
    if (listKey == u"inbox")
        return true;
    for (const Folder &f : folders)
        if (f.slug() && *f.slug() == u"inbox" && f.id() == listKey)
            return true;
    return false;
}

bool isDraftsList(const QString &listKey, const QList<Folder> &folders)
{
    // The key's kind in any case comes first. The loaded folders are only searched for a
    // custom-looking key whose folder has a drafts slug.
    if (FolderRef::kindOfWord(listKey) == FolderRef::Kind::Drafts)
        return true;
    for (const Folder &f : folders)
        if (f.id() == listKey && FolderRef::kindOfWord(slugOf(f)) == FolderRef::Kind::Drafts)
            return true;
    return false;
}

// --- cache keys ---------------------------------------------------------------------------

namespace {

const QString kPrefix = QStringLiteral("sovra.mailFolderKeys.");

QString encoded(const QString &address) { return QString::fromLatin1(QUrl::toPercentEncoding(address)); }

QCoro::Task<QJsonObject> readPairs(std::shared_ptr<PreferencesStore> prefs, QString account)
{
    // A missing preference gives an empty map rather than an error.
    const std::optional<QString> text = co_await prefs->readString(folderKeysPreference(account));
    if (!text)
        co_return QJsonObject{};
    // Text that does not parse as a JSON object yields an empty object, so a damaged entry reads
    // as no pairings.
    co_return QJsonDocument::fromJson(text->toUtf8()).object();
}

QCoro::Task<void> forgetPairs(std::shared_ptr<PreferencesStore> prefs, QString email)
{
    try {
        // This removes the entry under the current form of the address.
        co_await prefs->remove(folderKeysPreference(email));
        // Entries written before the address was stored in one letter case.
        if (const QString asGiven = kPrefix + encoded(email); asGiven != folderKeysPreference(email))
            co_await prefs->remove(asGiven);
    } catch (...) {
        // Failures are logged and swallowed so removing an account never fails on this step.
        qWarning("the folder pairings of a mailbox were not removed");
    }
}

// The pairings go with the mailbox.
[[maybe_unused]] const bool kForgetsPairs =
    registerAccountForgetter([](state::Container &container, const QString &email) {
        // The forgetter is registered once at static initialization. A container with no
        // preference store has nothing to forget.
        if (const std::shared_ptr<PreferencesStore> prefs = container.read(preferencesStoreProvider))
            forgetPairs(prefs, email);
    });

} // namespace

// One entry per account: {"<list key>": "<folder id>"}. The address is percent-encoded so
// that no character of it can read as a separator of the settings file.
QString folderKeysPreference(const QString &account) { return mailFolderKeysPreference(account); }

QCoro::Task<QString> storedFolderKey(std::shared_ptr<PreferencesStore> prefs, QString account, QString listKey)
{
    // With no store, or an unreadable one, the list key itself is the cache key.
    if (!prefs)
        co_return listKey;
    try {
        const QJsonObject pairs = co_await readPairs(prefs, account);
        const QJsonValue id = pairs.value(listKey);
        // A missing, non-string or empty value falls back to the list key, so an empty folder id
        // is never used as a key.
        co_return id.isString() && !id.toString().isEmpty() ? id.toString() : listKey;
    } catch (...) {
        co_return listKey; // preferences unreadable: the list key, as on a first start
    }
}

QCoro::Task<void> rememberFolderKey(std::shared_ptr<PreferencesStore> prefs, QString account, QString listKey,
                                    QString folderId)
{
    if (!prefs)
        co_return;
    try {
        QJsonObject pairs = co_await readPairs(prefs, account);
        // An unchanged pairing skips the write.
        if (pairs.value(listKey).toString() == folderId)
            co_return;
        // This is a read-modify-write of the whole map. Other pairings are kept, and the new id
        // replaces any older one for this list key.
        pairs.insert(listKey, folderId);
        co_await prefs->writeString(folderKeysPreference(account),
                                    QString::fromUtf8(QJsonDocument(pairs).toJson(QJsonDocument::Compact)));
    } catch (...) {
        // Not remembering only costs the cached rows on the next start.
    }
}

QCoro::Task<QStringList> folderCacheKeys(std::shared_ptr<PreferencesStore> prefs, QString account, FolderRef folder)
{
    // Keys start as the folder id and the slug. The snapshot on the next line keeps the loop from
    // walking the ids it appends.
    QStringList keys = folder.listKeys();
    const QStringList listKeys = keys;
    for (const QString &listKey : listKeys)
        keys << co_await storedFolderKey(prefs, account, listKey); // never throws
    // For example, id "INBOX" and slug "inbox" paired with "INBOX" gives ["INBOX", "inbox",
    // "INBOX", "INBOX"], which dedupes to ["INBOX", "inbox"].
    keys.removeDuplicates();
    co_return keys;
}

// --- emptying -----------------------------------------------------------------------------

QCoro::Task<ActionResult> emptyMailFolder(state::Container &container, Folder folder)
{
    // The container may be destroyed while this coroutine is suspended. Every later use goes
    // through the guard, and the labels are held by `texts`.
    QPointer<state::Container> guard(&container);
    const std::shared_ptr<const L> texts = container.read(lProvider);
    const QString label = folderLabel(folder, *texts);
    const FolderRef ref = FolderRef::of(folder);
    // The session key is read before the call. If it differs later, another sign-in has happened
    // meanwhile.
    const qint64 key = container.read(sessionKeyProvider);
    const std::optional<QString> account = container.read(cacheAccountProvider);
    const std::shared_ptr<SovraApi> api = container.read(apiProvider);
    try {
        // Any throw here means the folder was not emptied, so no cache row is touched.
        co_await api->clearFolder(folder.id());
    } catch (const ApiError &e) {
        // A service error is returned as the failure.
        co_return ActionResult::failure(e);
    } catch (...) {
        // Not a failure of the service: told the same way rather than lost.
        if (!guard)
            co_return ActionResult{};
        // Other exceptions are turned into an ApiError with the localized texts. The empty result
        // above is returned only when the container is already gone.
        co_return ActionResult::failure(toApiError(std::current_exception(), *texts));
    }
    const ActionResult emptied = ActionResult::success(texts->drawerEmptied(label));
    // From here on the folder is emptied on the service. Later steps only tidy local state and
    // never turn the result into a failure.
    if (!guard || guard->read(sessionKeyProvider) != key)
        co_return emptied;
    if (account) {
        try {
            // Waits until the mail store has finished loading. The session is checked again
            // afterwards because this wait suspends.
            const std::shared_ptr<MailStore> store = co_await state::settledValue(container, mailStoreProvider);
            if (store && guard && guard->read(sessionKeyProvider) == key) {
                const QStringList cacheKeys =
                    co_await folderCacheKeys(guard->read(preferencesStoreProvider), *account, ref);
                // Reconciling each key against an empty list drops its rows and bodies.
                for (const QString &cacheKey : cacheKeys)
                    // An empty server list empties the folder: rows and bodies.
                    co_await store->reconcile(*account, cacheKey, {});
            }
        } catch (...) {
            // A cache failure is only logged; the result stays a success.
            qCDebug(lcFolders).noquote() << "[sovra-folders] the emptied folder's cache rows could not be cleared";
        }
    }
    // The check is repeated after the cache awaits so a new session's providers are not
    // invalidated.
    if (!guard || guard->read(sessionKeyProvider) != key)
        co_return emptied;
    // Invalidating the folder list and each list key's mailbox makes them reload without the
    // removed mail.
    guard->invalidate(foldersProvider);
    for (const QString &listKey : ref.listKeys())
        guard->invalidate(mailboxProvider(listKey));
    co_return emptied;
}

} // namespace sovra
