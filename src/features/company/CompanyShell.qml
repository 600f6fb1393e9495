import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Chat
import Sovra.Company
import Sovra.Settings
import Sovra.Tasks

// The frame of a company manager's session without a mailbox: five tabs (manager panel,
// chat, tasks, analytics, profile) in a 248-pixel rail on windows at least 1000 pixels
// wide, else in a bottom navigation bar. All five tab views are made with the shell and
// stay alive while another is shown, and across a change of layout; only the tasks tab
// follows the width (the workspace on a wide window, else the narrow tasks screen).
//
// The tabs are the first page of the shell's stack: a company page opened from any tab (through
// `nav`, the shell's CompanyNavigation) goes over the whole shell, and Escape or its back
// button pops it.
Rectangle {
    id: shell
    objectName: "companyShell"
    color: AppColors.background

    /// The selected tab (a CompanyNavigation.Tab); a new shell starts on the first.
    property alias tab: nav.tab
    readonly property bool wide: width >= 1000
    /// The pages over the tabs.
    readonly property alias stack: stack
    /// The tabs and the company pages open over them.
    readonly property alias nav: nav

    CompanyNavigation {
        id: nav
        stack: stack
    }

    /// The view of tab `index` (for tests and tools), or null.
    function tabView(index) {
        const loader = tabLoaders.itemAt(index)
        return loader ? loader.item : null
    }

    // Pages come and go at once, and a closed page ends (PageStack). A page on top takes the
    // keyboard focus, so that Escape reaches it first and, unhandled, pops it (PageStack).
    PageStack {
        id: stack
        objectName: "companyStack"
        anchors.fill: parent
        initialItem: home
        onCurrentItemChanged: {
            if (currentItem && depth > 1)
                currentItem.forceActiveFocus()
        }
    }

    Item {
        id: home
        objectName: "companyTabs"

        SovraAppBar {
            id: appBar
            objectName: "appBar"
            width: parent.width
            title: I18n.l[nav.titleKey]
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
                        model: nav.tabs
                        RailRow {
                            required property int tab
                            required property string titleKey
                            required property string iconName
                            required property string selectedIconName
                            objectName: "railRow" + tab
                            width: railRows.width
                            icon: selected ? selectedIconName : iconName
                            label: I18n.l[titleKey]
                            selected: nav.tab === tab
                            onTap: nav.tab = tab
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
                model: nav.tabs
                Loader {
                    required property int tab
                    objectName: "page" + tab
                    anchors.fill: parent
                    visible: nav.tab === tab
                    // Only the tasks tab is made anew when the width crosses 1000 pixels.
                    sourceComponent: {
                        switch (tab) {
                        case CompanyNavigation.PanelTab: return dashboardTab
                        case CompanyNavigation.ChatTab: return chatTab
                        case CompanyNavigation.TasksTab: return shell.wide ? tasksWide : tasksNarrow
                        case CompanyNavigation.AnalyticsTab: return analyticsTab
                        }
                        return profileTab
                    }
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
                Repeater {
                    model: nav.tabs
                    NavBarItem {
                        required property int tab
                        required property string shortKey
                        required property string iconName
                        required property string selectedIconName
                        objectName: "navItem" + tab
                        icon: iconName
                        selectedIcon: selectedIconName
                        label: I18n.l[shortKey]
                        selected: nav.tab === tab
                        onTap: nav.tab = tab
                    }
                }
            }
        }
    }

    Component {
        id: dashboardTab
        ManagerDashboard {
            embedded: true
            navigation: nav
        }
    }

    // The chat tab: the list, and a conversation as a page over it. The tab's stack
    // goes back as the shell's does: Escape or the back key pops the conversation, and a
    // conversation whose identity has gone leaves with the pages over it.
    Component {
        id: chatTab
        PageStack {
            id: chatStack
            objectName: "chatStack"
            clip: true
            initialItem: Loader {
                sourceComponent: ChatListScreen {
                    onThreadRequested: (peer) => {
                        const page = chatStack.push(chatThread, { peer: peer })
                        if (page)
                            page.closed.connect(function () { chatStack.leavePage(page) })
                    }
                }
            }
        }
    }
    Component {
        id: chatThread
        ChatThreadScreen {}
    }

    // The tasks tab: the workspace on a wide window, else the narrow tasks screen with a
    // page stack of its own for its pages.
    Component {
        id: tasksWide
        Loader {
            objectName: "tasksWorkspaceLoader"
            sourceComponent: TasksWorkspace {}
        }
    }
    Component {
        id: tasksNarrow
        PageStack {
            id: narrowStack
            objectName: "tasksStack"
            clip: true
            initialItem: Loader {
                sourceComponent: TasksScreen { stack: narrowStack }
            }
        }
    }

    Component {
        id: analyticsTab
        CompanyAnalyticsScreen {
            embedded: true
            navigation: nav
        }
    }

    // The profile tab; its settings page and the company pages it asks for go over the
    // whole shell.
    Component {
        id: profileTab
        Loader {
            sourceComponent: ProfileScreen {
                stack: shell.stack
                onManagerPanelRequested: nav.open(CompanyNavigation.Dashboard)
                onCompanyRequested: nav.open(CompanyNavigation.Company)
            }
        }
    }
}
