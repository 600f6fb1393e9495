// Where the user is in the mail workspace (QML `InboxNavigation`): the section on show in
// each layout, the message in the reading pane and the list it belongs to, the search (its
// text and whether the narrow layout's search page is open), and which sections have been
// visited, so that their views are made on the first visit and kept afterwards.
//
// Both layouts name their sections with one `Section` vocabulary. Each layout keeps its own
// section: the wide rail offers mail, search, more, chat, contacts and tasks; the narrow
// bottom bar mail, chat, contacts, tasks and profile. A resize changes which of the two is on show and
// nothing else.
//
// What happens to the state:
// - a message opened from a list keeps the list its row gave; one opened from the search
//   belongs to the current list when it lies in that folder, else to no list. While wide it
//   goes into the reading pane; while narrow the view pushes a page for it
//   (`messagePageRequested`).
// - More, a folder pick and a filter pick close the reading pane's message; chat, tasks and
//   search keep it. A move from the list of the message the pane shows closes it.
// - a notification tap that has opened its mailbox's inbox shows mail in both layouts.
// - a switch of identity closes the message and the narrow search page: neither belongs to
//   the new identity. The sections and the search text stay.
//
// The pages over the shell (a message, the search page, a chat conversation, a compose page)
// are pushed by the shell when asked (`messagePageRequested`, `searchPageRequested`,
// `chatPageRequested`) and handed back (`pageShown`); the navigation follows each to its end,
// however it left the stack (its Back, a page below it popped, a change of identity), so
// that `pages` names the pages open and the search page gone is the search page closed.
#pragma once

#include "core/widgets/pages/OpenPages.h"
#include "features/mail/MessageRef.h"

#include <QAbstractListModel>
#include <QFlags>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class InboxNavigation;

/// The sections of one layout's navigation, in the order they are shown: a Repeater's model.
class NavSectionList : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        SectionRole = Qt::UserRole + 1,
        NameRole,
        IconRole,
        SelectedIconRole,
        LabelKeyRole,
        BadgeRole,
        SelectedRole,
    };

    struct Entry {
        int section;
        /// "Mail", "Chat", …: what view objects are named after ("rail" / "nav" + name).
        QString name;
        QString icon;
        QString selectedIcon;
        /// The name of the label's text in the interface texts.
        QString labelKey;
    };

    NavSectionList(const InboxNavigation *nav, bool wide, QList<Entry> entries, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The rows whose selection or badge may have changed.
    void refresh();

private:
    const InboxNavigation *m_nav;
    bool m_wide;
    QList<Entry> m_entries;
};

class InboxNavigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    /// A place of the workspace. The values are bits, so that a set of them is a `Sections`.
    enum Section {
        Mail = 0x01,
        Search = 0x02,
        More = 0x04,
        Chat = 0x08,
        Tasks = 0x10,
        Contacts = 0x20,
        Profile = 0x40,
    };
    Q_ENUM(Section)
    Q_DECLARE_FLAGS(Sections, Section)
    Q_FLAG(Sections)

    /// The kinds of page the shell pushes over itself.
    enum Page { MessagePage, SearchPage, ChatPage, ComposePage };
    Q_ENUM(Page)

private:
    /// The layout in use: true from 1000 logical pixels of width.
    Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY wideChanged)
    /// The section on show in the layout in use.
    Q_PROPERTY(Section section READ section NOTIFY sectionChanged)
    /// Each layout's own section (a layout not in use keeps its choice for when it returns).
    Q_PROPERTY(Section wideSection READ wideSection WRITE setWideSection NOTIFY sectionChanged)
    Q_PROPERTY(Section narrowSection READ narrowSection WRITE setNarrowSection NOTIFY sectionChanged)
    /// Every section shown at least once (never shrinks): views made on their first visit.
    Q_PROPERTY(Sections visited READ visited NOTIFY visitedChanged)
    /// The key of the list on show ("inbox", a folder id, "@scheduled").
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    /// The unread chat total, shown as the chat section's badge.
    Q_PROPERTY(int chatUnread READ chatUnread WRITE setChatUnread NOTIFY chatUnreadChanged)
    /// The message in the wide layout's reading pane (invalid for none), with its list.
    Q_PROPERTY(sovra::MessageRef message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY messageChanged)
    /// The search text as last typed into a search field of the shell.
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchChanged)
    /// The narrow layout's search page is (or should be) on the page stack.
    Q_PROPERTY(bool searchPageOpen READ searchPageOpen NOTIFY searchChanged)
    /// The rail's sections (chat, contacts, tasks, search, more) and the bottom bar's (mail,
    /// chat, contacts, tasks, profile).
    Q_PROPERTY(QAbstractItemModel *railSections READ railSections CONSTANT)
    Q_PROPERTY(QAbstractItemModel *bottomSections READ bottomSections CONSTANT)
    /// The kinds of the pages open over the shell, bottom to top.
    Q_PROPERTY(QVariantList pages READ pages NOTIFY pagesChanged)

public:
    explicit InboxNavigation(QObject *parent = nullptr);

    bool wide() const { return m_wide; }
    void setWide(bool wide);
    Section section() const { return m_wide ? m_wideSection : m_narrowSection; }
    Section wideSection() const { return m_wideSection; }
    void setWideSection(Section section);
    Section narrowSection() const { return m_narrowSection; }
    void setNarrowSection(Section section);
    Sections visited() const { return m_visited; }
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    int chatUnread() const { return m_chatUnread; }
    void setChatUnread(int unread);
    MessageRef message() const { return m_message; }
    bool hasMessage() const { return m_message.valid(); }
    QString searchText() const { return m_searchText; }
    bool searchPageOpen() const { return m_searchPageOpen; }
    QAbstractItemModel *railSections() const { return m_rail; }
    QAbstractItemModel *bottomSections() const { return m_bottom; }
    QVariantList pages() const;

    /// Whether `section` is one of the wide rail's (mail and search included).
    static bool inWide(Section section);
    /// Whether `section` is one of the narrow bottom bar's.
    static bool inNarrow(Section section);

    /// Shows `section` in the layout in use (a section the layout lacks is ignored).
    Q_INVOKABLE void go(sovra::InboxNavigation::Section section);
    /// A reference to a message, for views that hold only its number and folder.
    Q_INVOKABLE sovra::MessageRef ref(qint64 uid, const QString &folderId, const QString &listKey = {}) const;
    /// A row of a list was opened: `ref` carries the row's list.
    Q_INVOKABLE void openFromList(const sovra::MessageRef &ref);
    /// A search result was opened.
    Q_INVOKABLE void openFromSearch(const sovra::MessageRef &ref);
    /// The list that a message opened from the search belongs to: the current list when the
    /// message lies in its folder, else none ("").
    QString listForSearchHit(const MessageRef &ref) const;
    /// The reading pane's message closed itself (moved away, deleted).
    Q_INVOKABLE void closeMessage();
    /// Messages of these uids were moved out of the list `listKey` from the list itself:
    /// the reading pane closes when it shows one of them.
    Q_INVOKABLE void messagesLeft(const QString &listKey, const QVariantList &uids);
    /// A folder or a filter was picked: mail in both layouts, no open message, no search text.
    Q_INVOKABLE void picked();
    /// The shell's search field was edited: from two characters the wide layout shows the
    /// results, below that the list.
    Q_INVOKABLE void searchEdited(const QString &text);
    /// The search field was cleared: the list again.
    Q_INVOKABLE void searchCleared();
    /// The narrow layout's search page opens (asked of the shell unless it is on the stack),
    /// or is no longer wanted.
    Q_INVOKABLE void openSearchPage();
    Q_INVOKABLE void closeSearchPage();
    /// A chat conversation with `peer` opens as a page over the shell.
    Q_INVOKABLE void openChat(const QVariant &peer);
    /// The shell pushed `page` as a page of `kind`: followed until it ends, when `onLeft` (a
    /// function, may be undefined) is called.
    Q_INVOKABLE void pageShown(sovra::InboxNavigation::Page kind, QQuickItem *page, const QJSValue &onLeft = {});
    /// Whether a page of `kind` is open over the shell.
    Q_INVOKABLE bool isOpen(sovra::InboxNavigation::Page kind) const;
    /// The component of the pages of `kind` that come from another module (a conversation),
    /// made when first asked for; null for the shell's own pages.
    Q_INVOKABLE QObject *pageComponent(sovra::InboxNavigation::Page kind);

public slots:
    /// A notification tap has opened its mailbox's inbox.
    void tapOpened();
    /// The active identity changed.
    void identityChanged();

signals:
    void wideChanged();
    void sectionChanged();
    void visitedChanged();
    void folderChanged();
    void chatUnreadChanged();
    void messageChanged();
    void searchChanged();
    /// While narrow, a message opens as a page over the shell.
    void messagePageRequested(const sovra::MessageRef &ref);
    /// The wide layout's search section was chosen: its field takes the keyboard.
    void searchFocusRequested();
    /// The narrow layout's search page is wanted and not on the stack: the shell pushes it.
    void searchPageRequested();
    /// The shell pushes a conversation with `peer`.
    void chatPageRequested(const QVariant &peer);
    void pagesChanged();

private:
    void dropSearchText();
    void open(const MessageRef &ref);
    void setMessage(const MessageRef &ref);
    void sectionsChanged(Section wideBefore, Section narrowBefore);
    void visit(Section section);
    void pageEnded(QObject *page);

    bool m_wide = true;
    Section m_wideSection = Mail;
    Section m_narrowSection = Mail;
    Sections m_visited = Mail;
    QString m_folder = QStringLiteral("inbox");
    int m_chatUnread = 0;
    MessageRef m_message;
    QString m_searchText;
    bool m_searchPageOpen = false;
    NavSectionList *m_rail;
    NavSectionList *m_bottom;
    OpenPages m_pages{"Sovra.Inbox", "InboxPages"};
};

Q_DECLARE_OPERATORS_FOR_FLAGS(InboxNavigation::Sections)

} // namespace sovra
