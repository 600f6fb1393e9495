import QtQuick
import Sovra
import Sovra.Inbox
import Sovra.Settings

// The layout below 1000 px of width: a title bar, the section chosen in the bottom bar
// (mail, chat, contacts, tasks, profile) and, on mail, the New message button. The folder
// drawer and the search are the shell's (a slide-in panel and a page). The mail list and the
// chat list are the shell's panes: they move into `mailSlot` and `chatSlot` while this
// layout is in use.
Item {
    id: narrow
    objectName: "narrowLayout"

    required property InboxNavigation nav
    required property InboxShellModel model
    /// The page stack the profile's and the tasks' pages go on.
    required property Item stack

    readonly property Item mailSlot: narrowMailSlot
    readonly property Item chatSlot: narrowChatSlot

    signal drawerRequested()
    signal filterRequested()
    signal searchRequested()
    signal composeRequested()
    /// The directory's chat button: a conversation with this ChatPeer.
    signal threadRequested(var peer)
    /// The directory's and the profile tab's manager row.
    signal managerPanelRequested()
    /// The profile tab's mailboxes row.
    signal companyRequested()

    readonly property int section: nav.narrowSection
    readonly property bool mailShown: section === InboxNavigation.Mail

    function titleOf(section) {
        switch (section) {
        case InboxNavigation.Chat: return I18n.l.navChat
        case InboxNavigation.Contacts: return I18n.l.navContacts
        case InboxNavigation.Tasks: return I18n.l.navTasks
        case InboxNavigation.Profile: return I18n.l.navProfile
        default: return narrow.model.title
        }
    }

    SovraAppBar {
        id: phoneBar
        objectName: "phoneBar"
        width: parent.width
        title: narrow.titleOf(narrow.section)
        leadingIcon: narrow.mailShown ? "menu" : ""
        leadingTooltip: I18n.l.inboxFolders
        onLeadingClicked: narrow.drawerRequested()

        SovraIconButton {
            objectName: "filterButton"
            visible: narrow.mailShown && !narrow.model.scheduled
            iconName: "filter_list"
            tooltip: I18n.l.mailFilterTitle
            onClicked: narrow.filterRequested()
        }
        SovraIconButton {
            objectName: "searchButton"
            visible: narrow.mailShown
            iconName: "search"
            tooltip: I18n.l.navSearch
            onClicked: narrow.searchRequested()
        }
        Item {
            visible: narrow.mailShown
            width: 4
            height: 1
        }
    }

    Item {
        id: phoneBody
        anchors.top: phoneBar.bottom
        anchors.bottom: bottomBar.top
        width: parent.width
        clip: true

        Item {
            id: narrowMailSlot
            anchors.fill: parent
            visible: narrow.mailShown
        }
        Item {
            id: narrowChatSlot
            anchors.fill: parent
            visible: narrow.section === InboxNavigation.Chat
        }
        Loader {
            id: contactsPage
            objectName: "contactsPage"
            anchors.fill: parent
            visible: narrow.section === InboxNavigation.Contacts
            active: narrow.nav.visited & InboxNavigation.Contacts
            source: "qrc:/Sovra/Contacts/DirectoryScreen.qml"
            onLoaded: item.stack = narrow.stack
        }
        Loader {
            objectName: "tasksPage"
            anchors.fill: parent
            visible: narrow.section === InboxNavigation.Tasks
            active: narrow.nav.visited & InboxNavigation.Tasks
            source: "qrc:/Sovra/Tasks/TasksScreen.qml"
            // Its pages (a list, a task, the form) go on the shell's stack.
            onLoaded: item.stack = narrow.stack
        }
        Loader {
            objectName: "profilePage"
            anchors.fill: parent
            visible: narrow.section === InboxNavigation.Profile
            active: narrow.nav.visited & InboxNavigation.Profile
            sourceComponent: ProfileScreen {
                stack: narrow.stack
                onManagerPanelRequested: narrow.managerPanelRequested()
                onCompanyRequested: narrow.companyRequested()
            }
        }
    }

    ComposeFab {
        objectName: "composeFab"
        visible: narrow.mailShown
        anchors.right: parent.right
        anchors.bottom: bottomBar.top
        anchors.margins: 16
        iconName: "edit"
        tooltip: I18n.l.inboxNewMessage
        onClicked: narrow.composeRequested()
    }

    BottomNav {
        id: bottomBar
        anchors.bottom: parent.bottom
        width: parent.width
        nav: narrow.nav
        model: narrow.model
    }

    // The directory's requests that lead off the layout.
    Connections {
        target: contactsPage.item
        function onThreadRequested(peer) { narrow.threadRequested(peer) }
        function onManagerPanelRequested() { narrow.managerPanelRequested() }
    }
}
