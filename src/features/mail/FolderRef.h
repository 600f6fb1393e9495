// One vocabulary for a mailbox's folders.
//
// A list is opened and held under a list key: "inbox" before the folder list is known, a
// folder id ("INBOX", "Projects/Tender"), a slug, or "@scheduled" for the scheduled sends.
// The service reports the id of the folder its rows belong to, and marks its system
// folders with a slug ("inbox", "sent", "drafts", "trash", "spam" or "junk", "archive", in
// any letter case). `FolderRef` ties the three together. This unit also owns the labels
// of folders, the classification of the folder list, which key a list's cache rows are
// stored under, and emptying a folder; views only show what it gives them.
#pragma once

#include "core/api/models/MailRecords.h"
#include "core/state/ActionResult.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace sovra {

class L;
class PreferencesStore;
namespace state {
class Container;
}

class FolderRef {
    Q_GADGET
    Q_PROPERTY(QString listKey MEMBER listKey CONSTANT)
    Q_PROPERTY(QString folderId MEMBER folderId CONSTANT)
    Q_PROPERTY(QString slug MEMBER slug CONSTANT)
    Q_PROPERTY(Kind kind READ kind CONSTANT)
public:
    /// The system folders (spam and junk are one), the scheduled sends, the user's own.
    enum class Kind { Custom, Inbox, Sent, Drafts, Trash, Spam, Archive, Scheduled };
    Q_ENUM(Kind)

    /// The key the list is opened and held under.
    QString listKey;
    /// The service's id of the folder; the list key while no loaded folder names it.
    QString folderId;
    /// The service's slug as it gave it; "" for none.
    QString slug;

    /// A loaded folder, held under its id.
    static FolderRef of(const Folder &folder);
    static FolderRef scheduled();
    /// What a list key names among the loaded folders: the first folder whose id is the
    /// key or whose slug is exactly the key. A key no loaded folder has names itself.
    static FolderRef named(const QString &listKey, const QList<Folder> &folders);

    /// The kind of a slug or key in any letter case; Custom for any other word.
    static Kind kindOfWord(const QString &word);
    /// The scheduled list; else the system kind of the list key (the service's system
    /// ids are their slugs in some letter case); else the kind of the slug.
    Kind kind() const;
    bool isScheduled() const;
    /// The list keys under which this folder's list may be open: its id and its slug.
    QStringList listKeys() const;
    /// Whether a row the service reports in `folderId` lies in this list. The service may
    /// name a system folder in another letter case than the key the list was opened with
    /// ("INBOX" in the list "inbox"): ids, slugs and system kinds all count.
    bool holds(const QString &folderId, const QList<Folder> &folders = {}) const;

    bool operator==(const FolderRef &) const = default;
};

/// The first loaded folder whose id is the key or whose slug is exactly the key.
std::optional<Folder> folderNamed(const QString &listKey, const QList<Folder> &folders);

// --- labels -------------------------------------------------------------------------------

/// The label of a system kind; none for Custom.
std::optional<QString> folderKindLabel(FolderRef::Kind kind, const L &l);
/// The system label of the folder's slug, else its display name, else its name.
QString folderLabel(const Folder &folder, const L &l);
/// The title of a list: "Scheduled" for the scheduled list, the system label of the key,
/// the label of the loaded folder the key names, else "Mail".
QString folderTitle(const QString &listKey, const QList<Folder> &folders, const L &l);

// --- classification -----------------------------------------------------------------------

/// The system folders by slug (the first of each; spam before junk, wherever each stands)
/// and the user's own folders in the service's order.
struct FolderClasses {
    std::optional<Folder> inbox, sent, drafts, trash, spam, archive;
    QList<Folder> custom;
};
FolderClasses classifyFolders(const QList<Folder> &folders);

/// The list filters apply to: the first loaded folder whose slug is "inbox" in any letter
/// case, else "inbox".
QString inboxListKey(const QList<Folder> &folders);
/// Whether a list key is the inbox for the filter rows: the text "inbox", or the id of a
/// loaded folder whose slug is exactly "inbox". Exact, since the key is one the drawer
/// itself handed out.
bool isInboxList(const QString &listKey, const QList<Folder> &folders);
/// Whether a list shows drafts: its key in any letter case, or the slug of the loaded
/// folder whose id it is. Drafts carry their scheduled sends.
bool isDraftsList(const QString &listKey, const QList<Folder> &folders);

// --- cache keys ---------------------------------------------------------------------------
// The service may report a folder id that differs from the key a list was opened with
// ("INBOX" for "inbox"); rows are stored under the reported id, and the pairing is
// remembered per account so that the next start reads them under the same key before the
// service has answered. The pairing goes with the account when the mailbox is signed out
// or removed.

/// The preference that holds an account's pairings: "sovra.mailFolderKeys." and the
/// address in one letter case, percent-encoded.
QString folderKeysPreference(const QString &account);
/// The folder id remembered for the list key, or the list key itself.
QCoro::Task<QString> storedFolderKey(std::shared_ptr<PreferencesStore> prefs, QString account, QString listKey);
/// Remembers that rows of the list key are stored under `folderId`.
QCoro::Task<void> rememberFolderKey(std::shared_ptr<PreferencesStore> prefs, QString account, QString listKey,
                                    QString folderId);
/// Every key the folder's rows may be cached under: its list keys and the ids they were
/// last paired with.
QCoro::Task<QStringList> folderCacheKeys(std::shared_ptr<PreferencesStore> prefs, QString account, FolderRef folder);

// --- emptying -----------------------------------------------------------------------------

/// Empties a folder on the service, then forgets its rows and bodies in the mail cache
/// under every key they may be stored under (the mail is gone for good, so it must not
/// come back from the cache) and reloads the folder list and the folder's lists. Ok with
/// the text to show ("“Trash” emptied") as its value, or the failure. The cache is left
/// alone when the identity changed meanwhile.
QCoro::Task<ActionResult> emptyMailFolder(state::Container &container, Folder folder);

} // namespace sovra

Q_DECLARE_METATYPE(sovra::FolderRef)
