import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Company

// The frame of a company manager's session without a mailbox: five tabs (manager panel,
// chat, tasks, analytics, profile) in a 248-pixel rail on windows at least 1000 pixels
// wide, else in a bottom navigation bar. Every tab stays alive while another is shown. The
// chat tab is the chat list with a page stack of its own for the conversations; the tasks
// tab is the tasks workspace on a wide window, else the narrow tasks screen.
Rectangle {
    id: shell
    objectName: "companyShell"
    color: AppColors.background

    /// The selected tab, 0 to 4; a new shell starts on the first.
    property int tab: 0
    readonly property bool wide: width >= 1000

    SessionModel { id: session }

    readonly property var tabs: [
        { title: I18n.l.profileManagerPanel, short: I18n.l.navPanel, icon: "apartment_outlined", selectedIcon: "apartment_outlined" },
        { title: I18n.l.navChat, short: I18n.l.navChat, icon: "forum_outlined", selectedIcon: "forum" },
        { title: I18n.l.navTasks, short: I18n.l.navTasks, icon: "check_circle_outline", selectedIcon: "check_circle" },
        { title: I18n.l.statsTitle, short: I18n.l.statsTitle, icon: "insights_outlined", selectedIcon: "insights" },
        { title: I18n.l.navProfile, short: I18n.l.navProfile, icon: "person_outline", selectedIcon: "person_outline" }
    ]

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

    // The five tab views, all alive, only the selected one shown.
    Item {
        id: pages
        anchors.top: appBar.bottom
        anchors.bottom: bottomBar.active ? bottomBar.top : parent.bottom
        anchors.left: parent.left
        anchors.leftMargin: shell.wide ? rail.width + 0.5 : 0
        anchors.right: parent.right

        Repeater {
            model: shell.tabs.length
            Item {
                objectName: "page" + index
                anchors.fill: parent
                visible: shell.tab === index

                EmptyState {
                    visible: index !== 1 && index !== 2
                    anchors.fill: parent
                    title: shell.tabs[index].title
                    icon: shell.tabs[index].selectedIcon
                    action: index === 4 ? signOutAction : null
                }
                Loader {
                    anchors.fill: parent
                    active: index === 1
                    sourceComponent: chatTab
                }
                Loader {
                    objectName: "tasksTab"
                    anchors.fill: parent
                    active: index === 2 && shell.tasksSeen
                    sourceComponent: shell.wide ? tasksWide : tasksNarrow
                }
            }
        }
    }

    // The chat tab: the list, and a conversation as a page over it. The chat views are
    // named by their address, so that the shell does not read them before the tab is made.
    Component {
        id: chatTab
        T.StackView {
            id: chatStack
            objectName: "chatStack"
            clip: true
            initialItem: Loader {
                id: chatList
                source: "qrc:/Sovra/Chat/ChatListScreen.qml"
                Connections {
                    target: chatList.item
                    function onThreadRequested(peer) {
                        const page = chatStack.push("qrc:/Sovra/Chat/ChatThreadScreen.qml", { peer: peer })
                        if (page)
                            page.closed.connect(function () {
                                if (chatStack.find(function (item) { return item === page }) !== null)
                                    chatStack.pop(null)
                            })
                    }
                }
            }
        }
    }

    // The tasks tab, made on its first visit: the workspace on a wide window, else the
    // narrow tasks screen with a page stack of its own for its pages.
    property bool tasksSeen: false
    onTabChanged: if (tab === 2) tasksSeen = true
    Component.onCompleted: if (tab === 2) tasksSeen = true
    Component {
        id: tasksWide
        Loader {
            objectName: "tasksWorkspaceLoader"
            source: "qrc:/Sovra/Todos/TasksWorkspace.qml"
        }
    }
    Component {
        id: tasksNarrow
        T.StackView {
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
        id: signOutAction
        SovraOutlinedButton {
            objectName: "signOut"
            text: I18n.l.settingsSignOut
            iconName: "logout_rounded"
            onClicked: session.signOut()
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
