import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Company

// The frame of a company manager's session without a mailbox: five tabs (manager panel,
// chat, tasks, analytics, profile) in a 248-pixel rail on windows at least 1000 pixels
// wide, else in a bottom navigation bar. All five tab views are made with the shell and
// stay alive while another is shown, and across a change of layout; only the tasks tab
// follows the width (the workspace on a wide window, else the narrow tasks screen).
//
// The tabs are the first page of the shell's stack: a company page opened from any tab
// (CompanyNav.open) goes over the whole shell, and Escape or its back button pops it.
Rectangle {
    id: shell
    objectName: "companyShell"
    color: AppColors.background

    /// The selected tab, 0 to 4; a new shell starts on the first.
    property int tab: 0
    readonly property bool wide: width >= 1000
    /// The pages over the tabs.
    readonly property alias stack: stack

    readonly property var tabs: [
        { title: I18n.l.profileManagerPanel, short: I18n.l.navPanel, icon: "apartment_outlined", selectedIcon: "apartment_outlined" },
        { title: I18n.l.navChat, short: I18n.l.navChat, icon: "forum_outlined", selectedIcon: "forum" },
        { title: I18n.l.navTasks, short: I18n.l.navTasks, icon: "check_circle_outline", selectedIcon: "check_circle" },
        { title: I18n.l.statsTitle, short: I18n.l.statsTitle, icon: "insights_outlined", selectedIcon: "insights" },
        { title: I18n.l.navProfile, short: I18n.l.navProfile, icon: "person_outline", selectedIcon: "person_outline" }
    ]

    readonly property var tabViews: [dashboardTab, chatTab, null, analyticsTab, profileTab]

    /// The view of tab `index` (for tests and tools), or null.
    function tabView(index) {
        const loader = tabLoaders.itemAt(index)
        return loader ? loader.item : null
    }

    // Pages come and go at once, and a closed page ends (PageStack). A page on top takes the
    // keyboard focus, so that Escape reaches it first and, unhandled, pops it here.
    PageStack {
        id: stack
        objectName: "companyStack"
        anchors.fill: parent
        initialItem: home
        onCurrentItemChanged: {
            if (currentItem && depth > 1)
                currentItem.forceActiveFocus()
        }
        Keys.onEscapePressed: (event) => {
            event.accepted = depth > 1
            if (event.accepted)
                pop()
        }
        Keys.onBackPressed: (event) => {
            event.accepted = depth > 1
            if (event.accepted)
                pop()
        }
    }

    Item {
        id: home
        objectName: "companyTabs"

        SovraAppBar {
            id: appBar
            objectName: "appBar"
            width: parent.width
            title: shell.tabs[shell.tab].title
        }

        Rectangle {
            id: rail
            objectName: "rail"
            visible: shell.wide
            anchors.top: appBar.bottom
            anchors.bottom: parent.bottom
            width: visible ? 248 : 0
            color: AppColors.surfaceSunken

            Flickable {
                anchors.top: parent.top
                anchors.bottom: note.top
                width: parent.width
                contentHeight: railRows.implicitHeight + 16
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: railRows
                    y: 8
                    width: parent.width
                    Repeater {
                        model: shell.tabs.length
                        RailRow {
                            objectName: "railRow" + index
                            width: railRows.width
                            icon: shell.tab === index ? shell.tabs[index].selectedIcon : shell.tabs[index].icon
                            label: shell.tabs[index].title
                            selected: shell.tab === index
                            onTap: shell.tab = index
                        }
                    }
                }
            }
            MadeByNote {
                id: note
                anchors.bottom: parent.bottom
                width: parent.width
            }
        }
        Rectangle {
            visible: shell.wide
            anchors.top: appBar.bottom
            anchors.bottom: parent.bottom
            x: rail.width
            width: 0.5
            color: Theme.divider
        }

        // The five tab views, all made at once and kept; only the selected one shows.
        Item {
            id: pages
            anchors.top: appBar.bottom
            anchors.bottom: bottomBar.active ? bottomBar.top : parent.bottom
            anchors.left: parent.left
            anchors.leftMargin: shell.wide ? rail.width + 0.5 : 0
            anchors.right: parent.right

            Repeater {
                id: tabLoaders
                model: 5
                Loader {
                    required property int index
                    objectName: "page" + index
                    anchors.fill: parent
                    visible: shell.tab === index
                    // Only the tasks tab is made anew when the width crosses 1000 pixels.
                    sourceComponent: index === 2 ? (shell.wide ? tasksWide : tasksNarrow) : shell.tabViews[index]
                }
            }
        }

        // Made when the layout turns narrow, so that the bar lays out its destinations visible.
        Loader {
            id: bottomBar
            objectName: "bottomBar"
            active: !shell.wide
            anchors.bottom: parent.bottom
            width: parent.width
            height: Theme.bottomBarHeight
            sourceComponent: SovraBottomBar {
                TabItem { index: 0 }
                TabItem { index: 1 }
                TabItem { index: 2 }
                TabItem { index: 3 }
                TabItem { index: 4 }
            }
        }
    }

    Component {
        id: dashboardTab
        ManagerDashboard { embedded: true }
    }

    // The chat tab: the list, and a conversation as a page over it. The chat views are
    // named by their address, so that reading the shell does not read them. The tab's stack
    // goes back as the shell's does: Escape or the back key pops the conversation, and a
    // conversation whose identity has gone leaves with the pages over it.
    Component {
        id: chatTab
        PageStack {
            id: chatStack
            objectName: "chatStack"
            clip: true
            Keys.onEscapePressed: (event) => {
                event.accepted = depth > 1
                if (event.accepted)
                    pop()
            }
            Keys.onBackPressed: (event) => {
                event.accepted = depth > 1
                if (event.accepted)
                    pop()
            }
            initialItem: Loader {
                id: chatList
                source: "qrc:/Sovra/Chat/ChatListScreen.qml"
                Connections {
                    target: chatList.item
                    function onThreadRequested(peer) {
                        const page = chatStack.push("qrc:/Sovra/Chat/ChatThreadScreen.qml", { peer: peer })
                        if (page)
                            page.closed.connect(function () { chatStack.leavePage(page) })
                    }
                }
            }
        }
    }

    // The tasks tab: the workspace on a wide window, else the narrow tasks screen with a
    // page stack of its own for its pages.
    Component {
        id: tasksWide
        Loader {
            objectName: "tasksWorkspaceLoader"
            source: "qrc:/Sovra/Todos/TasksWorkspace.qml"
        }
    }
    Component {
        id: tasksNarrow
        PageStack {
            id: taskStack
            objectName: "tasksStack"
            clip: true
            initialItem: Loader {
                source: "qrc:/Sovra/Todos/TodosScreen.qml"
                onLoaded: item.stack = taskStack
            }
        }
    }

    Component {
        id: analyticsTab
        CompanyAnalyticsScreen { embedded: true }
    }

    // The profile tab; its settings page and the company pages it asks for go over the
    // whole shell.
    Component {
        id: profileTab
        Loader {
            id: profileLoader
            source: "qrc:/Sovra/More/ProfileScreen.qml"
            onLoaded: item.stack = stack
            Connections {
                target: profileLoader.item
                function onManagerPanelRequested() { CompanyNav.open(profileLoader, CompanyNav.Page.Dashboard) }
                function onCompanyRequested() { CompanyNav.open(profileLoader, CompanyNav.Page.Company) }
            }
        }
    }

    // One destination of the bottom bar (the bar sizes its direct children alike).
    component TabItem: NavBarItem {
        property int index
        objectName: "navItem" + index
        icon: shell.tabs[index].icon
        selectedIcon: shell.tabs[index].selectedIcon
        label: shell.tabs[index].short
        selected: shell.tab === index
        onTap: shell.tab = index
    }
}
