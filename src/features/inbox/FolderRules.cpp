/*
 * Names and sorts mail folders by their slug and builds the drawer's rows from them.
 * classifyFolders gives each system slot (inbox, sent, drafts, trash, spam, archive) the first
 * folder with that slug, falls back from spam to junk, and collects every folder with another slug
 * as custom; drawerRows lays these out in a fixed order with the filter, add-mailbox and scheduled
 * rows among them. folderLabel and folderTitle prefer the localized system name over the folder's
 * own names, and inboxFolderId and isInboxSelected find the inbox by slug or by the plain "inbox"
 * key.
 */
#include "FolderRules.h"

#include "L.h"

namespace sovra {

namespace {

// Lowercased, "" without a slug, so "INBOX" and "Inbox" both match "inbox" and a folder with no
// slug counts as custom.
QString slugOf(const Folder &f) { return f.slug().value_or(QString()).toLower(); }

/// The outlined icon of a row, or the filled one when the row is selected.
QString iconFor(const QString &name, bool selected)
{
    if (name == u"star")
        return selected ? name : QStringLiteral("star_border_rounded");
    return selected ? name : name + QStringLiteral("_outlined");
}

// Id or exact-case slug match, and only while no filter is active.
bool folderSelected(const Folder &f, const QString &folder, MailFilter filter)
{
    // Exact comparisons: the current folder is a key the drawer itself handed out.
    return filter == MailFilter::all && (f.id() == folder || (f.slug() && *f.slug() == folder));
}

DrawerRow folderRow(const QString &role, const Folder &f, const QString &icon, const QString &folder,
                    MailFilter filter, bool emptiable, int indent, const L &l)
{
    DrawerRow row;
    row.kind = QStringLiteral("folder");
    row.key = role + u':' + f.id();
    row.folderId = f.id();
    row.label = folderLabel(f, l);
    row.selected = folderSelected(f, folder, filter);
    row.icon = iconFor(icon, row.selected);
    // A missing unread count is 0; bold when selected or unread, badge only for a positive count.
    const qint64 unread = f.unreadCount().value_or(0);
    row.bold = row.selected || unread > 0;
    row.badge = unread > 0 ? int(unread) : 0;
    row.badgeActive = row.selected;
    // Only emptiable rows with a total above 0 offer emptying.
    row.canEmpty = emptiable && f.totalCount().value_or(0) > 0;
    row.tappable = f.selectable();
    row.indent = indent;
    return row;
}

DrawerRow plainRow(const QString &kind, const QString &key)
{
    DrawerRow row;
    row.kind = kind;
    row.key = key;
    return row;
}

} // namespace

// The caller lowercases the key; "spam" and "junk" share the spam label, and any other key gives
// nullopt.
std::optional<QString> systemFolderLabel(const QString &key, const L &l)
{
    if (key == u"inbox")
        return l.folderInbox();
    if (key == u"sent")
        return l.folderSent();
    if (key == u"drafts")
        return l.folderDrafts();
    if (key == u"trash")
        return l.folderTrash();
    if (key == u"spam" || key == u"junk")
        return l.folderSpam();
    if (key == u"archive")
        return l.folderArchive();
    return std::nullopt;
}

// A system slug wins over the service's names: slug "Sent" with display name "Mail sent" still
// shows l.folderSent(); otherwise a non-empty display name, else the raw name.
QString folderLabel(const Folder &folder, const L &l)
{
    if (const std::optional<QString> system = systemFolderLabel(slugOf(folder), l))
        return *system;
    if (folder.displayName() && !folder.displayName()->isEmpty())
        return *folder.displayName();
    return folder.name();
}

// Tried in order: the scheduled key, the id itself as a system key (so "Trash" gives the trash
// label), a folder matching by id or exact slug, and finally the mail navigation title.
QString folderTitle(const QString &folderId, const QList<Folder> &folders, const L &l)
{
    if (isScheduledFolder(folderId))
        return l.folderScheduled();
    if (const std::optional<QString> system = systemFolderLabel(folderId.toLower(), l))
        return *system;
    for (const Folder &f : folders) {
        if (f.id() == folderId || (f.slug() && *f.slug() == folderId))
            return folderLabel(f, l);
    }
    return l.navMail();
}

// Only the first folder of each system slug fills its slot; later ones with that slug are dropped,
// since they are kept out of custom as well.
FolderClasses classifyFolders(const QList<Folder> &folders)
{
    static const QStringList systemSlugs{QStringLiteral("inbox"), QStringLiteral("sent"), QStringLiteral("drafts"),
                                         QStringLiteral("trash"),  QStringLiteral("spam"), QStringLiteral("junk"),
                                         QStringLiteral("archive")};
    FolderClasses c;
    std::optional<Folder> junk;
    const auto takeFirst = [](std::optional<Folder> &slot, const Folder &f) {
        if (!slot)
            slot = f;
    };
    for (const Folder &f : folders) {
        const QString slug = slugOf(f);
        if (slug == u"inbox")
            takeFirst(c.inbox, f);
        else if (slug == u"sent")
            takeFirst(c.sent, f);
        else if (slug == u"drafts")
            takeFirst(c.drafts, f);
        else if (slug == u"trash")
            takeFirst(c.trash, f);
        else if (slug == u"spam")
            takeFirst(c.spam, f);
        else if (slug == u"junk")
            takeFirst(junk, f);
        else if (slug == u"archive")
            takeFirst(c.archive, f);
        if (!systemSlugs.contains(slug))
            c.custom.append(f);
    }
    // Junk stands in for spam only when no spam folder exists; with both, the junk folder shows
    // nowhere.
    if (!c.spam)
        c.spam = junk;
    return c;
}

// The first folder whose slug is inbox in any case; "inbox" as the key when none has it.
QString inboxFolderId(const QList<Folder> &folders)
{
    for (const Folder &f : folders)
        if (slugOf(f) == u"inbox")
            return f.id();
    return QStringLiteral("inbox");
}

// The plain "inbox" key always counts; otherwise the id must belong to a folder whose slug is
// exactly "inbox", so an "INBOX" slug does not match here.
bool isInboxSelected(const QString &folder, const QList<Folder> &folders)
{
    if (folder == u"inbox")
        return true;
    for (const Folder &f : folders)
        if (f.slug() && *f.slug() == u"inbox" && f.id() == folder)
            return true;
    return false;
}

QList<DrawerRow> drawerRows(const QList<Folder> &folders, const QString &folder, MailFilter filter, bool expanded,
                            const ScheduledBadge &scheduled, const L &l)
{
    const FolderClasses c = classifyFolders(folders);
    QList<DrawerRow> rows;

    if (c.inbox)
        rows << folderRow(QStringLiteral("inbox"), *c.inbox, QStringLiteral("inbox"), folder, filter, false, 0, l);

    // The header shows only with custom folders; its badge is their summed unread count while
    // collapsed and 0 once open.
    if (!c.custom.isEmpty()) {
        qint64 sum = 0;
        for (const Folder &f : c.custom)
            sum += f.unreadCount().value_or(0);
        DrawerRow mine = plainRow(QStringLiteral("myFolders"), QStringLiteral("myFolders"));
        mine.label = l.drawerMyFolders();
        mine.expanded = expanded;
        mine.icon = iconFor(QStringLiteral("folder"), expanded);
        mine.bold = sum > 0;
        mine.badge = !expanded && sum >= 1 ? int(sum) : 0;
        rows << mine;
        // Open folders are indented by 24 under the header.
        if (expanded) {
            for (const Folder &f : c.custom)
                rows << folderRow(QStringLiteral("custom"), f, QStringLiteral("folder"), folder, filter, false, 24, l);
        }
    }

    if (c.sent)
        rows << folderRow(QStringLiteral("sent"), *c.sent, QStringLiteral("send"), folder, filter, false, 0, l);

    // Filter rows are selected only on the inbox with the matching filter active.
    const bool onInbox = isInboxSelected(folder, folders);
    const struct {
        MailFilter filter;
        const char *name;
        const char *icon;
        QString label;
    } filters[] = {
        {MailFilter::attachments, "attachments", "attach_file", l.filterAttachments()},
        {MailFilter::starred, "starred", "star", l.filterStarred()},
        {MailFilter::unread, "unread", "mark_email_unread", l.filterUnread()},
    };
    for (const auto &f : filters) {
        DrawerRow row = plainRow(QStringLiteral("filter"), QStringLiteral("filter:") + QLatin1String(f.name));
        row.filter = QLatin1String(f.name);
        row.label = f.label;
        row.selected = onInbox && filter == f.filter;
        row.bold = row.selected;
        row.icon = iconFor(QLatin1String(f.icon), row.selected);
        rows << row;
    }

    // Distinct keys keep the two dividers apart in the keyed list.
    rows << plainRow(QStringLiteral("divider"), QStringLiteral("divider:add"));
    DrawerRow add = plainRow(QStringLiteral("add"), QStringLiteral("add"));
    add.label = l.loginAddMailbox();
    add.icon = QStringLiteral("person_add_outlined");
    rows << add;
    rows << plainRow(QStringLiteral("divider"), QStringLiteral("divider:system"));

    if (c.drafts)
        rows << folderRow(QStringLiteral("drafts"), *c.drafts, QStringLiteral("description"), folder, filter, false, 0, l);

    // Not a listed folder: id kScheduledFolder, selection from isScheduledFolder, dot and count
    // from the scheduled badge.
    DrawerRow sched = plainRow(QStringLiteral("scheduled"), QStringLiteral("scheduled"));
    sched.folderId = kScheduledFolder;
    sched.label = l.folderScheduled();
    sched.selected = isScheduledFolder(folder);
    sched.bold = sched.selected;
    sched.icon = iconFor(QStringLiteral("schedule"), sched.selected);
    sched.failed = scheduled.anyFailed;
    sched.badge = scheduled.count > 0 ? scheduled.count : 0;
    sched.badgeActive = sched.selected;
    rows << sched;

    // Spam and trash are the rows built as emptiable.
    if (c.spam)
        rows << folderRow(QStringLiteral("spam"), *c.spam, QStringLiteral("shield"), folder, filter, true, 0, l);
    if (c.trash)
        rows << folderRow(QStringLiteral("trash"), *c.trash, QStringLiteral("delete"), folder, filter, true, 0, l);
    if (c.archive)
        rows << folderRow(QStringLiteral("archive"), *c.archive, QStringLiteral("archive"), folder, filter, false, 0, l);
    return rows;
}

} // namespace sovra
