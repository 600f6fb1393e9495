/*
 * Keeps the workspace's navigation state and feeds the two section models that the rail and the
 * bottom bar show. Each setter compares with the stored value first, so signals fire only on a
 * real change. Section changes end in sectionsChanged, which marks sections visited, refreshes
 * both models and emits sectionChanged once. A message opens into m_message while wide and through
 * messagePageRequested while narrow. Pages the shell pushes enter m_pages through pageShown and
 * leave when their item is destroyed; their onLeft callbacks run then.
 */
#include "InboxNavigation.h"

#include "features/mail/FolderRef.h"

#include <QQmlEngine>

#include <algorithm>

namespace sovra {

NavSectionList::NavSectionList(const InboxNavigation *nav, bool wide, QList<Entry> entries, QObject *parent)
    : QAbstractListModel(parent), m_nav(nav), m_wide(wide), m_entries(std::move(entries))
{
}

// A flat list: only the invalid root has rows.
int NavSectionList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_entries.size()); }

QVariant NavSectionList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &e = m_entries.at(index.row());
    switch (role) {
    case SectionRole:
        return e.section;
    case NameRole:
        return e.name;
    case IconRole:
        return e.icon;
    case SelectedIconRole:
        return e.selectedIcon;
    case LabelKeyRole:
        return e.labelKey;
    case BadgeRole:
        // The badge is a dot, not a count. It is true for any unread total of one or more, and
        // only on the chat row.
        return e.section == InboxNavigation::Chat && m_nav->chatUnread() >= 1;
    case SelectedRole:
        // Each model compares against its own layout's section, so the rail can mark Chat while
        // the bottom bar marks Mail.
        return int(m_wide ? m_nav->wideSection() : m_nav->narrowSection()) == e.section;
    default:
        return {};
    }
}

QHash<int, QByteArray> NavSectionList::roleNames() const
{
    return {{SectionRole, "section"},   {NameRole, "name"},         {IconRole, "iconName"},
            {SelectedIconRole, "selectedIconName"}, {LabelKeyRole, "labelKey"}, {BadgeRole, "badge"},
            {SelectedRole, "selected"}};
}

void NavSectionList::refresh()
{
    // Every row is reported, since a section change deselects one row and selects another. The
    // guard keeps an empty list from producing an invalid range.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1), {BadgeRole, SelectedRole});
}

// The rail has no Mail entry even though inWide accepts Mail, and Chat and Profile carry no icon
// names. Both models read this object's sections and unread count and are parented to it.
InboxNavigation::InboxNavigation(QObject *parent)
    : QObject(parent),
      m_rail(new NavSectionList(this, true,
                                {{Chat, QStringLiteral("Chat"), {}, {}, QStringLiteral("navChat")},
                                 {Contacts, QStringLiteral("Contacts"), QStringLiteral("people_outline"),
                                  QStringLiteral("people"), QStringLiteral("navContacts")},
                                 {Tasks, QStringLiteral("Tasks"), QStringLiteral("check_circle_outline"),
                                  QStringLiteral("check_circle"), QStringLiteral("navTasks")},
                                 {Search, QStringLiteral("Search"), QStringLiteral("search_outlined"),
                                  QStringLiteral("search"), QStringLiteral("navSearch")},
                                 {More, QStringLiteral("More"), QStringLiteral("settings_outlined"),
                                  QStringLiteral("settings"), QStringLiteral("navMore")}},
                                this)),
      m_bottom(new NavSectionList(this, false,
                                  {{Mail, QStringLiteral("Mail"), QStringLiteral("inbox_outlined"),
                                    QStringLiteral("inbox"), QStringLiteral("navMail")},
                                   {Chat, QStringLiteral("Chat"), {}, {}, QStringLiteral("navChat")},
                                   {Contacts, QStringLiteral("Contacts"), QStringLiteral("people_outline"),
                                    QStringLiteral("people"), QStringLiteral("navContacts")},
                                   {Tasks, QStringLiteral("Tasks"), QStringLiteral("check_circle_outline"),
                                    QStringLiteral("check_circle"), QStringLiteral("navTasks")},
                                   {Profile, QStringLiteral("Profile"), {}, {}, QStringLiteral("navProfile")}},
                                  this))
{
}

bool InboxNavigation::inWide(Section section)
{
    return section == Mail || section == Search || section == More || section == Chat || section == Contacts
           || section == Tasks;
}

bool InboxNavigation::inNarrow(Section section)
{
    return section == Mail || section == Chat || section == Contacts || section == Tasks || section == Profile;
}

void InboxNavigation::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    // The section is read before and after because section() follows m_wide. Example: wide on
    // Search and narrow on Mail; going narrow turns section from Search into Mail, so
    // sectionChanged is emitted.
    const Section before = section();
    m_wide = wide;
    visit(section());
    emit wideChanged();
    if (section() != before)
        emit sectionChanged();
}

void InboxNavigation::setWideSection(Section section)
{
    // Sections the rail lacks, and repeats of the current one, are dropped before anything is
    // recorded.
    if (!inWide(section) || section == m_wideSection)
        return;
    const Section narrow = m_narrowSection;
    const Section wide = m_wideSection;
    m_wideSection = section;
    // Both prior values are passed, wide first, so one helper serves either setter.
    sectionsChanged(wide, narrow);
}

void InboxNavigation::setNarrowSection(Section section)
{
    if (!inNarrow(section) || section == m_narrowSection)
        return;
    const Section narrow = m_narrowSection;
    const Section wide = m_wideSection;
    m_narrowSection = section;
    sectionsChanged(wide, narrow);
}

void InboxNavigation::sectionsChanged(Section wideBefore, Section narrowBefore)
{
    // Nothing changed when both sections equal their prior values, e.g. picked() while both are
    // already Mail: no refresh, no signal.
    if (wideBefore == m_wideSection && narrowBefore == m_narrowSection)
        return;
    // Each layout's section counts as visited once chosen: a view made for it stays.
    visit(m_wideSection);
    visit(m_narrowSection);
    m_rail->refresh();
    m_bottom->refresh();
    emit sectionChanged();
}

void InboxNavigation::visit(Section section)
{
    // The visited set only grows, and a repeated visit emits nothing.
    if (m_visited.testFlag(section))
        return;
    m_visited |= section;
    emit visitedChanged();
}

void InboxNavigation::setFolder(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    emit folderChanged();
}

void InboxNavigation::setChatUnread(int unread)
{
    if (unread == m_chatUnread)
        return;
    // The models refresh only when the badge flips, i.e. the total crosses between 0 and 1. For
    // example, 0→2 refreshes and 3→5 does not, though chatUnreadChanged fires for both.
    const bool badge = (unread >= 1) != (m_chatUnread >= 1);
    m_chatUnread = unread;
    if (badge) {
        m_rail->refresh();
        m_bottom->refresh();
    }
    emit chatUnreadChanged();
}

void InboxNavigation::go(Section section)
{
    // While narrow, the request goes straight to the bottom bar's setter, which ignores sections
    // it lacks, such as Search or More.
    if (!m_wide) {
        setNarrowSection(section);
        return;
    }
    if (!inWide(section))
        return;
    // More takes the whole width: the reading pane's message does not wait behind it.
    if (section == More)
        setMessage({});
    setWideSection(section);
    // Focus is asked for even when Search was already shown: setWideSection returning early does
    // not stop this.
    if (section == Search)
        emit searchFocusRequested();
}

MessageRef InboxNavigation::ref(qint64 uid, const QString &folderId, const QString &listKey) const
{
    return MessageRef{uid, folderId, listKey};
}

void InboxNavigation::openFromList(const MessageRef &ref) { open(ref); }

QString InboxNavigation::listForSearchHit(const MessageRef &ref) const
{
    // Only the current list key is tested here. The hit keeps its own folderId and gets either
    // that key or an empty one as its list.
    return FolderRef::named(m_folder, {}).holds(ref.folderId) ? m_folder : QString();
}

void InboxNavigation::openFromSearch(const MessageRef &ref)
{
    MessageRef opened = ref;
    opened.listKey = listForSearchHit(ref);
    open(opened);
}

void InboxNavigation::open(const MessageRef &ref)
{
    // Invalid references are ignored in both layouts.
    if (!ref.valid())
        return;
    if (m_wide)
        setMessage(ref);
    else
        emit messagePageRequested(ref);
}

void InboxNavigation::setMessage(const MessageRef &ref)
{
    if (ref == m_message)
        return;
    m_message = ref;
    emit messageChanged();
}

void InboxNavigation::closeMessage() { setMessage({}); }

void InboxNavigation::messagesLeft(const QString &listKey, const QVariantList &uids)
{
    // Each uid is compared as a 64-bit integer after QVariant conversion.
    const bool shown = std::any_of(uids.cbegin(), uids.cend(),
                                   [this](const QVariant &uid) { return uid.toLongLong() == m_message.uid; });
    if (!m_message.valid() || !shown)
        return;
    // A uid names a message only within its folder.
    if (FolderRef::named(listKey, {}).holds(m_message.folderId))
        setMessage({});
}

void InboxNavigation::picked()
{
    // Both sections are assigned directly rather than through the setters, so sectionsChanged runs
    // once and sectionChanged is emitted at most once.
    const Section wide = m_wideSection;
    const Section narrow = m_narrowSection;
    m_wideSection = Mail;
    m_narrowSection = Mail;
    setMessage({});
    dropSearchText();
    sectionsChanged(wide, narrow);
}

void InboxNavigation::dropSearchText()
{
    // The list shown is a folder's, not the search's: the search text goes with it.
    if (!m_searchText.isEmpty()) {
        m_searchText.clear();
        emit searchChanged();
    }
}

void InboxNavigation::searchEdited(const QString &text)
{
    if (text != m_searchText) {
        m_searchText = text;
        emit searchChanged();
    }
    // Only the search field's two sections trade places; chat or tasks stay where they are.
    const Section wanted = text.trimmed().size() >= 2 ? Search : Mail;
    // From any other wide section, e.g. Chat, editing the text changes nothing shown. Example: " a
    // " trims to one character and keeps or returns Mail, while "ab" shows Search.
    if (m_wideSection == Mail || m_wideSection == Search)
        setWideSection(wanted);
}

void InboxNavigation::searchCleared()
{
    if (!m_searchText.isEmpty()) {
        m_searchText.clear();
        emit searchChanged();
    }
    // Unlike searchEdited, this moves the wide layout to Mail whatever section it shows.
    setWideSection(Mail);
}

void InboxNavigation::openSearchPage()
{
    // The flag is set even when a search page is already on the stack. The push is requested only
    // when m_pages has none open.
    if (!m_searchPageOpen) {
        m_searchPageOpen = true;
        emit searchChanged();
    }
    if (!isOpen(SearchPage))
        emit searchPageRequested();
}

void InboxNavigation::closeSearchPage()
{
    if (!m_searchPageOpen)
        return;
    m_searchPageOpen = false;
    emit searchChanged();
}

void InboxNavigation::openChat(const QVariant &peer) { emit chatPageRequested(peer); }

QVariantList InboxNavigation::pages() const { return m_pages.kinds(); }

bool InboxNavigation::isOpen(Page kind) const { return m_pages.isOpen(kind); }

QObject *InboxNavigation::pageComponent(Page kind)
{
    QQmlEngine *engine = qmlEngine(this);
    // Only conversation pages come from the components object, and without a QML engine there is
    // nothing to look them up in.
    if (!engine || kind != ChatPage)
        return nullptr;
    QObject *components = m_pages.components(engine, this);
    QObject *component = components ? components->property("chatPage").value<QObject *>() : nullptr;
    // The singleton keeps it; a call from QML does not hand it over.
    if (component)
        QQmlEngine::setObjectOwnership(component, QQmlEngine::CppOwnership);
    return component;
}

void InboxNavigation::pageShown(Page kind, QQuickItem *page, const QJSValue &onLeft)
{
    if (!page)
        return;
    // A page that leaves the shell's stack ends with it (PageStack): its end is its leaving.
    connect(page, &QObject::destroyed, this, &InboxNavigation::pageEnded);
    // pageEnded takes back every entry recorded for this item, however many there are.
    m_pages.add(kind, page, onLeft);
    emit pagesChanged();
}

void InboxNavigation::pageEnded(QObject *page)
{
    // A page that was never recorded, or was already taken, yields an empty list and changes
    // nothing.
    QList<OpenPages::Open> ended = m_pages.take(page);
    if (ended.isEmpty())
        return;
    emit pagesChanged();
    // pagesChanged is emitted before the callbacks, so each onLeft already sees the updated pages.
    // The search flag stays set while another search page is still open.
    for (OpenPages::Open &open : ended) {
        // However it left, a search page gone is the search page closed.
        if (open.kind == SearchPage && !isOpen(SearchPage))
            closeSearchPage();
        if (open.onLeft.isCallable())
            open.onLeft.call();
    }
}

void InboxNavigation::tapOpened()
{
    // Like picked(), but the reading pane's message stays.
    const Section wide = m_wideSection;
    const Section narrow = m_narrowSection;
    m_wideSection = Mail;
    m_narrowSection = Mail;
    dropSearchText();
    sectionsChanged(wide, narrow);
}

void InboxNavigation::identityChanged()
{
    setMessage({});
    // This clears only the flag and its signal; removing the page itself is left to the shell.
    closeSearchPage();
}

} // namespace sovra
