// How the folder drawer and the shell name and order a mailbox's folders: the title of a
// folder id, the label of a folder, which folders are the system ones (by their slug in
// lower case) and which are the user's own, and the drawer's rows in their fixed order.
#pragma once

#include "core/api/models/MailRecords.h"
#include "features/mail/MailFilter.h"
#include "features/scheduled/ScheduledList.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace sovra {

class L;

/// The label of a system folder's key in lower case ("inbox", "sent", "drafts", "trash",
/// "spam" or "junk", "archive"), or none.
std::optional<QString> systemFolderLabel(const QString &key, const L &l);
/// The system label of the folder's slug, else its display name, else its name.
QString folderLabel(const Folder &folder, const L &l);
/// The title of a folder id: "Scheduled" for the scheduled list, the system label of the
/// id, the label of the loaded folder whose id or slug is the id, else "Mail".
QString folderTitle(const QString &folderId, const QList<Folder> &folders, const L &l);

/// The system folders (the first of each slug; spam before junk) and the user's own
/// folders in the service's order.
struct FolderClasses {
    std::optional<Folder> inbox, sent, drafts, trash, spam, archive;
    QList<Folder> custom;
};
FolderClasses classifyFolders(const QList<Folder> &folders);

/// The folder filters apply to: the first loaded folder whose slug is "inbox" in any
/// letter case, else "inbox".
QString inboxFolderId(const QList<Folder> &folders);
/// Whether the current folder counts as the inbox for the filter rows: the text "inbox",
/// or the id of a loaded folder whose slug is exactly "inbox".
bool isInboxSelected(const QString &folder, const QList<Folder> &folders);

/// One row of the folder drawer.
class DrawerRow {
    Q_GADGET
    /// "folder", "myFolders", "filter", "divider", "add" or "scheduled".
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString folderId MEMBER folderId CONSTANT)
    /// "unread", "starred" or "attachments" on a filter row.
    Q_PROPERTY(QString filter MEMBER filter CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
    Q_PROPERTY(bool bold MEMBER bold CONSTANT)
    /// The badge's count, 0 for none.
    Q_PROPERTY(int badge MEMBER badge CONSTANT)
    Q_PROPERTY(bool badgeActive MEMBER badgeActive CONSTANT)
    /// Spam and trash with mail in them offer to be emptied.
    Q_PROPERTY(bool canEmpty MEMBER canEmpty CONSTANT)
    /// Whether a tap does anything.
    Q_PROPERTY(bool tappable MEMBER tappable CONSTANT)
    Q_PROPERTY(int indent MEMBER indent CONSTANT)
    /// A scheduled send failed (the scheduled row's dot).
    Q_PROPERTY(bool failed MEMBER failed CONSTANT)
    Q_PROPERTY(bool expanded MEMBER expanded CONSTANT)
public:
    QString kind;
    QString key;
    QString folderId;
    QString filter;
    QString label;
    QString icon;
    bool selected = false;
    bool bold = false;
    int badge = 0;
    bool badgeActive = false;
    bool canEmpty = false;
    bool tappable = true;
    int indent = 0;
    bool failed = false;
    bool expanded = false;
    bool operator==(const DrawerRow &) const = default;
};

/// The drawer's rows for the loaded folders, the current folder and filter, whether "My
/// folders" is open, and the scheduled list's badge.
QList<DrawerRow> drawerRows(const QList<Folder> &folders, const QString &folder, MailFilter filter, bool expanded,
                            const ScheduledBadge &scheduled, const L &l);

} // namespace sovra

Q_DECLARE_METATYPE(sovra::DrawerRow)
