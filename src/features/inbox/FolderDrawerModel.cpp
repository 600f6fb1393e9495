/*
 * Builds the folder drawer's rows from the loaded folder list and keeps the drawer's view model in
 * step with it. drawerRows sorts the folders with classifyFolders, then lays out rows in a fixed
 * order: inbox, "My folders" and (when open) the user's own folders, sent, the three inbox
 * filters, the add-mailbox block between two dividers, drafts, scheduled, spam, trash and archive.
 * FolderDrawerModel follows the folders, scheduled-badge and locale providers as well as its own
 * folder, filter and expanded inputs. Each change reruns sync, which picks the Loading, Error or
 * List view and replaces the rows in the keyed list model. find, labelOf and emptyFolder look
 * folders up in the list currently held.
 */
#include "FolderDrawerModel.h"

#include "L.h"
#include "core/i18n/LocaleProviders.h"
#include "features/mail/MailProviders.h"

namespace sovra {

namespace {

/// The outlined icon of a row, or the filled one when the row is selected.
QString iconFor(const QString &name, bool selected)
{
    // "star" has its own outline name, "star_border_rounded"; every other icon adds "_outlined"
    // when not selected, so "inbox" becomes "inbox_outlined".
    if (name == u"star")
        return selected ? name : QStringLiteral("star_border_rounded");
    return selected ? name : name + QStringLiteral("_outlined");
}

// A folder row is selected only while no filter is active; with Unread on the inbox, the inbox row
// stays unselected and the Unread filter row is selected instead.
bool folderSelected(const Folder &f, const QString &folder, MailFilter filter)
{
    // Exact comparisons: the current folder is a key the drawer itself handed out.
    return filter == MailFilter::All && (f.id() == folder || (f.slug() && *f.slug() == folder));
}

// The key joins role and id, so role "sent" and id "7" give "sent:7", which is what the keyed list
// model tells rows apart by.
DrawerRow folderRow(const QString &role, const Folder &f, const QString &icon, const QString &folder,
                    MailFilter filter, bool emptiable, int indent, const L &l)
{
    DrawerRow row;
    row.kind = DrawerRowKind::Folder;
    row.key = role + u':' + f.id();
    row.folderId = f.id();
    row.label = folderLabel(f, l);
    row.selected = folderSelected(f, folder, filter);
    row.icon = iconFor(icon, row.selected);
    // A missing unread count counts as 0; the row is bold when selected or when it has unread
    // mail, and the badge shows only a positive count.
    const qint64 unread = f.unreadCount().value_or(0);
    row.bold = row.selected || unread > 0;
    row.badge = unread > 0 ? int(unread) : 0;
    row.badgeActive = row.selected;
    // Only rows built with emptiable (spam and trash below) can offer emptying, and only with a
    // total above 0, a missing total counting as 0.
    row.canEmpty = emptiable && f.totalCount().value_or(0) > 0;
    row.tappable = f.selectable();
    row.indent = indent;
    return row;
}

// A row with only kind and key; every other field keeps DrawerRow's defaults (unselected,
// tappable, indent 0, no badge).
DrawerRow plainRow(DrawerRowKind kind, const QString &key)
{
    DrawerRow row;
    row.kind = kind;
    row.key = key;
    return row;
}

} // namespace

// Inbox, sent, drafts, spam, trash and archive rows appear only when such a folder exists; the
// filter rows, the add block and the scheduled row are always present.
QList<DrawerRow> drawerRows(const QList<Folder> &folders, const QString &folder, MailFilter filter, bool expanded,
                            const ScheduledBadge &scheduled, const L &l)
{
    const FolderClasses c = classifyFolders(folders);
    QList<DrawerRow> rows;

    if (c.inbox)
        rows << folderRow(QStringLiteral("inbox"), *c.inbox, QStringLiteral("inbox"), folder, filter, false, 0, l);

    // The header's badge sums the custom folders' unread counts and shows only while collapsed:
    // unread 2 and 3 give 5 on the closed header and 0 once it is open, where each folder shows
    // its own count.
    if (!c.custom.isEmpty()) {
        qint64 sum = 0;
        for (const Folder &f : c.custom)
            sum += f.unreadCount().value_or(0);
        DrawerRow mine = plainRow(DrawerRowKind::MyFolders, QStringLiteral("myFolders"));
        mine.label = l.drawerMyFolders();
        mine.expanded = expanded;
        mine.icon = iconFor(QStringLiteral("folder"), expanded);
        mine.bold = sum > 0;
        mine.badge = !expanded && sum >= 1 ? int(sum) : 0;
        rows << mine;
        if (expanded) {
            // Custom folders sit 24 in under the header, in the order classifyFolders kept them.
            for (const Folder &f : c.custom)
                rows << folderRow(QStringLiteral("custom"), f, QStringLiteral("folder"), folder, filter, false, 24, l);
        }
    }

    if (c.sent)
        rows << folderRow(QStringLiteral("sent"), *c.sent, QStringLiteral("send"), folder, filter, false, 0, l);

    // A filter row is selected only while the current folder is the inbox and its filter is the
    // active one; on any other folder no filter row is selected.
    const bool onInbox = isInboxList(folder, folders);
    const struct {
        MailFilter filter;
        const char *name;
        const char *icon;
        QString label;
    } filters[] = {
        {MailFilter::Attachments, "attachments", "attach_file", l.filterAttachments()},
        {MailFilter::Starred, "starred", "star", l.filterStarred()},
        {MailFilter::Unread, "unread", "mark_email_unread", l.filterUnread()},
    };
    for (const auto &f : filters) {
        DrawerRow row = plainRow(DrawerRowKind::Filter, QStringLiteral("filter:") + QLatin1String(f.name));
        row.filter = f.filter;
        row.label = f.label;
        row.selected = onInbox && filter == f.filter;
        row.bold = row.selected;
        row.icon = iconFor(QLatin1String(f.icon), row.selected);
        rows << row;
    }

    // The two dividers need distinct keys because rows are keyed.
    rows << plainRow(DrawerRowKind::Divider, QStringLiteral("divider:add"));
    DrawerRow add = plainRow(DrawerRowKind::Add, QStringLiteral("add"));
    add.label = l.loginAddMailbox();
    add.icon = QStringLiteral("person_add_outlined");
    rows << add;
    rows << plainRow(DrawerRowKind::Divider, QStringLiteral("divider:system"));

    if (c.drafts)
        rows << folderRow(QStringLiteral("drafts"), *c.drafts, QStringLiteral("description"), folder, filter, false, 0, l);

    // The scheduled row is no folder from the list: its id is kScheduledFolder, its selection
    // comes from isScheduledFolder, and its dot and badge from the scheduled badge.
    DrawerRow sched = plainRow(DrawerRowKind::Scheduled, QStringLiteral("scheduled"));
    sched.folderId = kScheduledFolder;
    sched.label = l.folderScheduled();
    sched.selected = isScheduledFolder(folder);
    sched.bold = sched.selected;
    sched.icon = iconFor(QStringLiteral("schedule"), sched.selected);
    sched.failed = scheduled.anyFailed;
    sched.badge = scheduled.count > 0 ? scheduled.count : 0;
    sched.badgeActive = sched.selected;
    rows << sched;

    if (c.spam)
        rows << folderRow(QStringLiteral("spam"), *c.spam, QStringLiteral("shield"), folder, filter, true, 0, l);
    if (c.trash)
        rows << folderRow(QStringLiteral("trash"), *c.trash, QStringLiteral("delete"), folder, filter, true, 0, l);
    if (c.archive)
        rows << folderRow(QStringLiteral("archive"), *c.archive, QStringLiteral("archive"), folder, filter, false, 0, l);
    return rows;
}

// The rows model is keyed by DrawerRow::key; sync runs once at the end so the first rows exist
// before any provider changes.
FolderDrawerModel::FolderDrawerModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_rows(new KeyedListModel<DrawerRow>([](const DrawerRow &r) { return r.key; }, this))
{
    follow(foldersProvider, [this] { sync(); });
    follow(scheduledBadgeProvider, [this] { sync(); });
    follow(lProvider, [this] { sync(); });
    sync();
}

// An unchanged value returns before emitting, so setting the same folder again rebuilds nothing.
void FolderDrawerModel::setFolder(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    emit inputsChanged();
    sync();
}

void FolderDrawerModel::setFilter(MailFilter filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    emit inputsChanged();
    sync();
}

void FolderDrawerModel::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    emit inputsChanged();
    sync();
}

// Once the container is gone, the view and rows keep their last state.
void FolderDrawerModel::sync()
{
    if (!m_container)
        return;
    const state::AsyncValue<QList<Folder>> &folders = state::currentValue(*m_container, foldersProvider);
    const std::shared_ptr<const L> l = m_container->read(lProvider);
    // A list offered is this mailbox's own (kept while it loads again and after a failure).
    QVariant error;
    // The value is checked before isLoading, so a reload shows the previous list rather than the
    // Loading view.
    if (folders.hasValue()) {
        m_view = View::List;
        m_rows->setItems(drawerRows(*folders.value, m_folder, m_filter, m_expanded,
                                    m_container->read(scheduledBadgeProvider), *l));
    } else if (folders.isLoading) {
        m_view = View::Loading;
        m_rows->setItems({});
    } else {
        m_view = View::Error;
        // A failure of something other than the service still says what failed.
        try {
            // With no stored exception nothing is thrown, so the view is Error with error left
            // undefined.
            if (folders.error)
                std::rethrow_exception(folders.error);
        } catch (const ApiError &e) {
            error = QVariant::fromValue(e);
        } catch (...) {
            // Any failure other than an ApiError becomes an unknown-kind ApiError with the
            // drawer's folder-failure text.
            error = QVariant::fromValue(ApiError(ApiErrorKind::unknown, l->drawerFoldersFailed()));
        }
        m_rows->setItems({});
    }
    // error is set on every sync, so it is undefined again once a list or Loading shows; changed
    // is emitted even when nothing differed.
    m_error = error;
    emit changed();
}

// Matches by id only, not slug, in whatever list the value holds, including one kept while loading
// or after a failure.
std::optional<Folder> FolderDrawerModel::find(const QString &folderId) const
{
    if (!m_container)
        return std::nullopt;
    const state::AsyncValue<QList<Folder>> &folders = state::currentValue(*m_container, foldersProvider);
    if (folders.value) {
        for (const Folder &f : *folders.value)
            if (f.id() == folderId)
                return f;
    }
    return std::nullopt;
}

// Invalidating foldersProvider makes the list load again; without a container nothing happens.
void FolderDrawerModel::reload()
{
    if (m_container)
        m_container->invalidate(foldersProvider);
}

// The sovra:: qualification calls the free function of the same name rather than this member.
void FolderDrawerModel::refreshScheduledIfStale()
{
    if (m_container)
        sovra::refreshScheduledIfStale(*m_container);
}

// A folder not in the held list resolves at once to a default ActionResult with no text; otherwise
// the wrapper keeps a QPointer so the text is dropped if the drawer is destroyed before emptying
// ends, and on failure the value becomes the error's message.
QCoro::QmlTask FolderDrawerModel::emptyFolder(const QString &folderId)
{
    const std::optional<Folder> folder = find(folderId);
    if (!m_container || !folder)
        return toQmlTask([]() -> QCoro::Task<ActionResult> { co_return ActionResult{}; }());
    return toQmlTask([](QPointer<FolderDrawerModel> self,
                        QCoro::Task<ActionResult> emptying) -> QCoro::Task<ActionResult> {
        ActionResult result = co_await std::move(emptying);
        if (!self)
            result.value.clear(); // the drawer went away: nothing to show
        else if (result.error)
            result.value = result.error->message();
        co_return result;
    }(this, emptyMailFolder(*m_container, *folder)));
}

// An id not in the held list, or a slug passed instead of an id, gives "".
QString FolderDrawerModel::labelOf(const QString &folderId) const
{
    const std::optional<Folder> folder = find(folderId);
    return folder && m_container ? folderLabel(*folder, *m_container->read(lProvider)) : QString();
}

} // namespace sovra
