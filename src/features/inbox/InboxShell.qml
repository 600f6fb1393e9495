import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Chat
import Sovra.Company
import Sovra.Compose
import Sovra.Inbox
import Sovra.Mail
import Sovra.More
import Sovra.Scheduled
import Sovra.Search
import Sovra.Todos

// The mail workspace of a signed-in mailbox. From 1000 px of width: a 264 px rail (the
// folder drawer, then Manager panel, Chat, Tasks, Search and More) beside the list column
// (392 px: title, count, refresh, New message, the search field, the list or the search
// results) and the reading pane, or the settings, chat or tasks section. Below that: a title
// bar, one of five destinations (mail, chat, contacts, tasks, profile) chosen in the bottom
// bar, the folder drawer as a slide-in panel, and pages for search results and messages.
// A manager's view of a staff mailbox puts its bar above either layout. Compose pages, the
// manager dashboard and the narrow layout's pages are pushed over everything.
//
// The shell stays while the user switches between mailboxes, keeping its tabs and the search
// text; the open message belongs to the mailbox it was opened in and closes with a switch, and
// the new mailbox starts at its inbox.
FocusScope {
    id: shell
    objectName: "inboxShell"

    /// The wide layout's section: 0 mail, 1 search, 2 more, 3 chat, 4 tasks.
    property int tab: 0
    /// The narrow layout's destination: 0 mail, 1 chat, 2 contacts, 3 tasks, 4 profile.
    property int phoneTab: 0
    /// The MessageSummary in the reading pane of the wide layout, or null.
    property var selected: null
    /// The list the reader in the reading pane was opened from ("" for none).
    property string selectedListRef: ""
    /// Exactly 1000 logical pixels is wide.
    readonly property bool wide: width >= 1000

    readonly property alias model: vm
    readonly property alias stack: stack
    /// The shell's snack bar, made at its first message.
    readonly property Item snackBar: snack.bar
    property bool alive: true
    Component.onDestruction: alive = false

    // Sections made on their first visit and kept alive afterwards. Those with nothing set
    // from here are named by their address, so that reading the shell does not read them.
    property bool seenSearch: false
    property bool seenMore: false
    property bool seenChat: false
    property bool seenTasks: false
    property bool seenContacts: false
    property bool seenProfile: false
    onTabChanged: {
        if (tab === 1) seenSearch = true
        if (tab === 2) seenMore = true
        if (tab === 3) seenChat = true
        if (tab === 4) seenTasks = true
    }
    onPhoneTabChanged: {
        if (phoneTab === 1) seenChat = true
        if (phoneTab === 2) seenContacts = true
        if (phoneTab === 4) seenProfile = true
        if (phoneTab === 3) seenTasks = true
    }

    InboxShellModel {
        id: vm
        onTapOpened: {
            shell.tab = 0
            shell.phoneTab = 0
        }
        // Message pages close themselves (their readers are bound to the mailbox they were
        // opened in); the reading pane forgets its message here, also while narrow.
        onIdentityChanged: {
            shell.selected = null
            shell.selectedListRef = ""
        }
    }
    MailSearch { id: search }
    AttachmentOpener { id: opener }
    SessionModel { id: session }
    // The watcher, the permission and the co-manager check begin once the shell is on
    // screen and the application's first frame with content has been shown.
    FrameGate {
        id: frame
        item: shell
    }
    StartupGate { id: startup }
    readonly property bool started: frame.passed && startup.settled
    onStartedChanged: if (started && alive) vm.afterFirstFrame()

    // --- actions ------------------------------------------------------------------------

    function goTab(t) {
        shell.tab = t
        if (t === 2)
            shell.selected = null
        if (t === 1)
            Qt.callLater(function () {
                if (shell.alive)
                    if (shell.wide && wideLoader.item)
                        wideLoader.item.focusSearch()
            })
    }
    function pickFolder(folderId) {
        vm.pickFolder(folderId)
        afterPick()
    }
    function pickFilter(filter) {
        vm.pickFilter(filter)
        afterPick()
    }
    function afterPick() {
        shell.tab = 0
        shell.phoneTab = 0
        shell.selected = null
        if (!shell.wide)
            drawerPanel.close()
    }
    /// The list a reader keeps in step: the current folder, unless mail is not on show and
    /// the message lies elsewhere.
    function listRefFor(message) {
        const mailShown = shell.wide ? shell.tab === 0 : shell.phoneTab === 0
        if (mailShown || String(message.folderId) === vm.folder)
            return vm.folder
        return ""
    }
    function open(message) {
        if (!message)
            return
        if (shell.wide) {
            shell.selectedListRef = listRefFor(message)
            shell.selected = message
        } else {
            pushMessage(message.uid, String(message.folderId), listRefFor(message))
        }
    }
    function pushMessage(uid, folderId, listRef) {
        return stack.push(messagePage, { ref: MessageRefs.of(uid, folderId, listRef), snackHost: snack })
    }
    function compose() {
        ComposeNavigator.openCompose("fresh", undefined, "", "", { stack: stack })
    }
    function composeFrom(mode, message, recipient, ownAddress) {
        ComposeNavigator.openCompose(mode, message, recipient, ownAddress, { stack: stack })
    }
    // A compose page for the scheduled list's edit; `options.onClosed` runs once it is closed.
    function composeThen(mode, message, recipient, ownAddress, options) {
        const depth = stack.depth
        const page = ComposeNavigator.openCompose(mode, message, recipient, ownAddress,
                                                  { stack: stack, draftUid: options.draftUid, scheduled: options.scheduled === true })
        if (!page || !options.onClosed)
            return
        const watch = function () {
            if (stack.depth <= depth) {
                stack.depthChanged.disconnect(watch)
                options.onClosed()
            }
        }
        stack.depthChanged.connect(watch)
    }
    function openAttachment(folderId, uid, attachment) {
        opener.open(attachment, folderId, uid).then(function (result) {
            if (result.hasError && shell.alive)
                shell.notify(result.error.message)
        })
    }
    function notify(text) {
        snack.hide()
        snack.show(text)
    }
    // What the shell and its pages show their messages on.
    LazySnackBar {
        id: snack
        host: shell
        barName: "shellSnackBar"
        barZ: 100
    }
    function openSearch() {
        stack.push(searchPage)
    }
    function openManagerPanel() {
        stack.push(dashboardPage)
    }
    function currentList() {
        const host = mailLists.count > 0 ? mailLists.itemAt(0) : null
        return host
    }
    function showFilterSheet() {
        const list = currentList()
        if (list)
            list.showMailFilterSheet()
    }
    function onSearchEdited(text) {
        search.setQuery(text)
        const t = text.trim().length >= 2 ? 1 : 0
        if (t !== shell.tab)
            shell.tab = t
    }
    function clearSearch() {
        if (wideLoader.item)
            wideLoader.item.clearField()
        search.clear()
        shell.tab = 0
    }

    // --- the panes both layouts show (moved between them, so they keep their state) ----

    /// The layout in use, once it is made.
    readonly property Item layout: shell.wide ? wideLoader.item : narrowLoader.item
    Item {
        id: parking
        visible: false
    }

    Item {
        id: mailPane
        objectName: "mailPane"
        parent: shell.layout ? shell.layout.mailSlot : parking
        anchors.fill: parent

        // One list per folder: a folder picked again gets a fresh list.
        Repeater {
            id: mailLists
            model: vm.scheduled ? [] : [vm.folder]
            delegate: MailListScreen {
                required property string modelData
                objectName: "mailList:" + modelData
                width: mailPane.width
                height: mailPane.height
                folder: modelData
                focus: true
                openingKeys: opener.busyKeys
                onOpenRequested: (message) => shell.open(message)
                onAttachmentOpenRequested: (folderId, uid, attachment) => shell.openAttachment(folderId, uid, attachment)
            }
        }
        // The scheduled list is named by its address, so that reading the shell does not
        // read its views (they are not in the first frame).
        Loader {
            id: scheduledList
            width: mailPane.width
            height: mailPane.height
            active: vm.scheduled
            source: "qrc:/Sovra/Scheduled/ScheduledListScreen.qml"
            Connections {
                target: scheduledList.item
                function onComposeRequested(mode, message, recipient, ownAddress, options) {
                    shell.composeThen(mode, message, recipient, ownAddress, options)
                }
            }
        }
    }

    Item {
        id: chatPane
        objectName: "chatPane"
        parent: shell.layout ? shell.layout.chatSlot : parking
        anchors.fill: parent
        Loader {
            anchors.fill: parent
            active: shell.seenChat
            source: "qrc:/Sovra/Chat/ChatListScreen.qml"
        }
    }

    // --- the frame ------------------------------------------------------------------------

    // Pages come and go at once (no transition): a compose page or a message is there when
    // it is asked for.
    T.StackView {
        id: stack
        objectName: "shellStack"
        anchors.fill: parent
        initialItem: home
    }

    Item {
        id: home
        objectName: "shellHome"

        ManagerViewBar {
            id: managerBar
            visible: vm.managerView
            width: parent.width
            height: visible ? implicitHeight : 0
            address: vm.activeEmail
            onCloseRequested: session.signOut()
        }

        Rectangle {
            id: layouts
            anchors.top: managerBar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            color: AppColors.background

            // --- wide ------------------------------------------------------------------
            // Only the layout in use is made; the panes both show move between them.
            Loader {
                id: wideLoader
                anchors.fill: parent
                active: shell.wide
                sourceComponent: wideComp
            }
            Loader {
                id: narrowLoader
                anchors.fill: parent
                active: !shell.wide
                sourceComponent: narrowComp
            }
        }
    }

    Component {
        id: wideComp
            Item {
                id: wideLayout
                objectName: "wideLayout"
                readonly property Item mailSlot: wideMailSlot
                readonly property Item chatSlot: wideChatSlot
                function focusSearch() { searchField.forceActiveFocus() }
                function clearField() { searchField.text = "" }
                anchors.fill: parent

                Rectangle {
                    id: rail
                    objectName: "rail"
                    width: 264
                    height: parent.height
                    color: AppColors.surfaceSunken

                    Loader {
                        id: railDrawer
                        objectName: "railDrawer"
                        // The folders and the mailboxes come right after the first frame.
                        active: shell.started
                        anchors.top: parent.top
                        anchors.bottom: railDivider.top
                        width: parent.width
                        sourceComponent: FolderDrawer {
                            embedded: true
                            folder: vm.folder
                            filter: vm.filter
                            snackHost: snack
                            onFolderPicked: (folderId) => shell.pickFolder(folderId)
                            onFilterPicked: (filter) => shell.pickFilter(filter)
                        }
                    }
                    Rectangle {
                        id: railDivider
                        anchors.bottom: railRows.top
                        width: parent.width
                        height: 1
                        color: AppColors.border
                    }
                    Column {
                        id: railRows
                        anchors.bottom: note.top
                        width: parent.width
                        topPadding: 4
                        RailRow {
                            objectName: "railManagerPanel"
                            visible: vm.showManagerPanel
                            width: parent.width
                            icon: "bar_chart"
                            label: I18n.l.navManagerPanel
                            onTap: shell.openManagerPanel()
                        }
                        RailRow {
                            objectName: "railChat"
                            width: parent.width
                            iconView: Component {
                                ChatIcon {
                                    selected: shell.tab === 3
                                    unread: vm.chatUnread >= 1
                                }
                            }
                            label: I18n.l.navChat
                            selected: shell.tab === 3
                            onTap: shell.goTab(3)
                        }
                        RailRow {
                            objectName: "railTasks"
                            width: parent.width
                            icon: selected ? "check_circle" : "check_circle_outline"
                            label: I18n.l.navTasks
                            selected: shell.tab === 4
                            onTap: shell.goTab(4)
                        }
                        RailRow {
                            objectName: "railSearch"
                            width: parent.width
                            icon: selected ? "search" : "search_outlined"
                            label: I18n.l.navSearch
                            selected: shell.tab === 1
                            onTap: shell.goTab(1)
                        }
                        RailRow {
                            objectName: "railMore"
                            width: parent.width
                            icon: selected ? "settings" : "settings_outlined"
                            label: I18n.l.navMore
                            selected: shell.tab === 2
                            onTap: shell.goTab(2)
                        }
                    }
                    // The credit note carries the update offer: its check waits for the
                    // first frame.
                    Loader {
                        id: note
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: item ? item.implicitHeight : 0
                        active: shell.started
                        sourceComponent: MadeByNote {}
                    }
                }
                Rectangle {
                    x: rail.width
                    width: 0.5
                    height: parent.height
                    color: AppColors.border
                }

                Item {
                    id: section
                    x: rail.width + 0.5
                    width: parent.width - x
                    height: parent.height

                    // Mail and search: the list column and the reading pane.
                    Item {
                        id: mailSection
                        objectName: "mailSection"
                        visible: shell.tab <= 1
                        anchors.fill: parent

                        Item {
                            id: listColumn
                            objectName: "listColumn"
                            width: 392
                            height: parent.height

                            Item {
                                id: header
                                width: parent.width
                                height: 60
                                StyledText {
                                    id: headerTitle
                                    objectName: "headerTitle"
                                    x: 16
                                    width: headerActions.x - x - 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    textStyle: AppTypography.sectionTitle
                                    text: shell.tab === 1 ? I18n.l.navSearch : vm.title
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: 12
                                    maximumLineCount: 1
                                }
                                Row {
                                    id: headerActions
                                    objectName: "headerActions"
                                    visible: shell.tab === 0
                                    width: visible ? implicitWidth : 0
                                    anchors.right: parent.right
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 0
                                    StyledText {
                                        objectName: "headerCount"
                                        visible: vm.count > 0
                                        anchors.verticalCenter: parent.verticalCenter
                                        rightPadding: 2
                                        textStyle: AppTypography.meta
                                        text: String(vm.count)
                                    }
                                    SovraIconButton {
                                        objectName: "refreshButton"
                                        anchors.verticalCenter: parent.verticalCenter
                                        iconName: "refresh_rounded"
                                        tooltip: I18n.l.commonRefresh
                                        onClicked: vm.refresh()
                                    }
                                    Item { width: 4; height: 1 }
                                    SovraButton {
                                        objectName: "newMessageButton"
                                        anchors.verticalCenter: parent.verticalCenter
                                        leftPadding: 14
                                        rightPadding: 16
                                        implicitHeight: 40
                                        iconName: "edit"
                                        iconSize: 17
                                        text: I18n.l.inboxNewMessage
                                        onClicked: shell.compose()
                                    }
                                }
                            }
                            SearchField {
                                id: searchField
                                objectName: "searchField"
                                // The search outlives the layout.
                                Component.onCompleted: text = search.query
                                anchors.top: header.bottom
                                x: 12
                                width: parent.width - 24
                                hint: I18n.l.inboxSearchHint
                                onChanged: (text) => shell.onSearchEdited(text)
                                onSubmitted: search.run()
                                onClear: shell.clearSearch()
                            }
                            AppDivider {
                                id: listDivider
                                anchors.top: searchField.bottom
                                anchors.topMargin: 10
                                width: parent.width
                            }
                            Item {
                                anchors.top: listDivider.bottom
                                anchors.bottom: parent.bottom
                                width: parent.width
                                Item {
                                    id: wideMailSlot
                                    anchors.fill: parent
                                    visible: shell.tab === 0
                                }
                                Loader {
                                    objectName: "searchResults"
                                    anchors.fill: parent
                                    visible: shell.tab === 1
                                    active: shell.seenSearch
                                    sourceComponent: SearchScreen {
                                        hideField: true
                                        openingKeys: opener.busyKeys
                                        onOpenRequested: (message) => shell.open(message)
                                        onAttachmentOpenRequested: (folderId, uid, attachment) =>
                                            shell.openAttachment(folderId, uid, attachment)
                                    }
                                }
                            }
                        }
                        Rectangle {
                            x: listColumn.width
                            width: 0.5
                            height: parent.height
                            color: AppColors.border
                        }

                        Item {
                            id: readingPane
                            objectName: "readingPane"
                            x: listColumn.width + 0.5
                            width: parent.width - x
                            height: parent.height

                            Column {
                                objectName: "selectMessage"
                                visible: shell.selected === null
                                anchors.centerIn: parent
                                spacing: 12
                                AppIcon {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    name: "inbox_outlined"
                                    size: 32
                                    color: AppColors.textMuted
                                }
                                StyledText {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    textStyle: AppTypography.rowSubtitle
                                    text: I18n.l.inboxSelectMessage
                                }
                            }
                            // One reader per message.
                            Repeater {
                                id: readers
                                model: shell.selected
                                       ? [{ uid: shell.selected.uid, folderId: String(shell.selected.folderId) }]
                                       : []
                                delegate: MessageScreen {
                                    required property var modelData
                                    objectName: "reader"
                                    width: readingPane.width
                                    height: readingPane.height
                                    ref: MessageRefs.of(modelData.uid, modelData.folderId, shell.selectedListRef)
                                    snackHost: snack
                                    // The conversation's messages open as pages over the shell.
                                    pageStack: stack
                                    // Set in code: a binding named "onClose" would be read as a handler.
                                    Component.onCompleted: onClose = function () { shell.selected = null }
                                    onComposeRequested: (mode, message, recipient, ownAddress) =>
                                        shell.composeFrom(mode, message, recipient, ownAddress)
                                }
                            }
                        }
                    }

                    Loader {
                        objectName: "moreSection"
                        anchors.fill: parent
                        visible: shell.tab === 2
                        active: shell.seenMore
                        source: "qrc:/Sovra/More/MoreScreen.qml"
                    }

                    Item {
                        objectName: "chatSection"
                        visible: shell.tab === 3
                        anchors.fill: parent
                        Item {
                            id: chatHeader
                            width: parent.width
                            height: 60
                            StyledText {
                                x: 16
                                anchors.verticalCenter: parent.verticalCenter
                                textStyle: AppTypography.sectionTitle
                                text: I18n.l.navChat
                            }
                        }
                        AppDivider {
                            id: chatDivider
                            anchors.top: chatHeader.bottom
                            width: parent.width
                        }
                        Item {
                            id: wideChatSlot
                            anchors.top: chatDivider.bottom
                            anchors.bottom: parent.bottom
                            width: parent.width
                        }
                    }

                    Loader {
                        objectName: "tasksSection"
                        anchors.fill: parent
                        visible: shell.tab === 4
                        active: shell.seenTasks && shell.wide
                        source: "qrc:/Sovra/Todos/TasksWorkspace.qml"
                    }
                }
            }

    }

    Component {
        id: narrowComp
            Item {
                id: narrowLayout
                objectName: "narrowLayout"
                readonly property Item mailSlot: narrowMailSlot
                readonly property Item chatSlot: narrowChatSlot
                anchors.fill: parent

                readonly property var titles: [vm.title, I18n.l.navChat, I18n.l.navContacts, I18n.l.navTasks,
                                               I18n.l.navProfile]

                SovraAppBar {
                    id: phoneBar
                    objectName: "phoneBar"
                    width: parent.width
                    title: narrowLayout.titles[shell.phoneTab]
                    leadingIcon: shell.phoneTab === 0 ? "menu" : ""
                    leadingTooltip: I18n.l.inboxFolders
                    onLeadingClicked: drawerPanel.open()

                    SovraIconButton {
                        objectName: "filterButton"
                        visible: shell.phoneTab === 0 && !vm.scheduled
                        iconName: "filter_list"
                        tooltip: I18n.l.mailFilterTitle
                        onClicked: shell.showFilterSheet()
                    }
                    SovraIconButton {
                        objectName: "searchButton"
                        visible: shell.phoneTab === 0
                        iconName: "search"
                        tooltip: I18n.l.navSearch
                        onClicked: shell.openSearch()
                    }
                    Item {
                        visible: shell.phoneTab === 0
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
                        visible: shell.phoneTab === 0
                    }
                    Item {
                        id: narrowChatSlot
                        anchors.fill: parent
                        visible: shell.phoneTab === 1
                    }
                    Loader {
                        objectName: "contactsPage"
                        anchors.fill: parent
                        visible: shell.phoneTab === 2
                        active: shell.seenContacts
                        source: "qrc:/Sovra/Chat/DirectoryScreen.qml"
                    }
                    Loader {
                        objectName: "todosPage"
                        anchors.fill: parent
                        visible: shell.phoneTab === 3
                        active: shell.seenTasks && !shell.wide
                        source: "qrc:/Sovra/Todos/TodosScreen.qml"
                    }
                    Loader {
                        objectName: "profilePage"
                        anchors.fill: parent
                        visible: shell.phoneTab === 4
                        active: shell.seenProfile
                        sourceComponent: ProfileScreen { stack: shell.stack }
                    }
                }

                ComposeFab {
                    objectName: "composeFab"
                    visible: shell.phoneTab === 0
                    anchors.right: parent.right
                    anchors.bottom: bottomBar.top
                    anchors.margins: 16
                    iconName: "edit"
                    tooltip: I18n.l.inboxNewMessage
                    onClicked: shell.compose()
                }

                // The bottom bar: five destinations sharing its width.
                Rectangle {
                    id: bottomBar
                    objectName: "bottomBar"
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: Theme.bottomBarHeight
                    color: Theme.bottomBarBackground
                    readonly property real share: width / 5
                    Rectangle {
                        width: parent.width
                        height: 0.5
                        color: AppColors.border
                        z: 1
                    }

                    ShellNavItem {
                        objectName: "navMail"
                        x: 0 * bottomBar.share
                        width: bottomBar.share
                        height: bottomBar.height
                        icon: "inbox_outlined"
                        selectedIcon: "inbox"
                        label: I18n.l.navMail
                        selected: shell.phoneTab === 0
                        onTap: shell.phoneTab = 0
                    }
                    ShellNavItem {
                        objectName: "navChat"
                        x: 1 * bottomBar.share
                        width: bottomBar.share
                        height: bottomBar.height
                        label: I18n.l.navChat
                        selected: shell.phoneTab === 1
                        iconView: Component {
                            ChatIcon {
                                size: Theme.bottomBarIconSize
                                selected: shell.phoneTab === 1
                                unread: vm.chatUnread >= 1
                            }
                        }
                        onTap: shell.phoneTab = 1
                    }
                    ShellNavItem {
                        objectName: "navContacts"
                        x: 2 * bottomBar.share
                        width: bottomBar.share
                        height: bottomBar.height
                        icon: "people_outline"
                        selectedIcon: "people"
                        label: I18n.l.navContacts
                        selected: shell.phoneTab === 2
                        onTap: shell.phoneTab = 2
                    }
                    ShellNavItem {
                        objectName: "navTasks"
                        x: 3 * bottomBar.share
                        width: bottomBar.share
                        height: bottomBar.height
                        icon: "check_circle_outline"
                        selectedIcon: "check_circle"
                        label: I18n.l.navTasks
                        selected: shell.phoneTab === 3
                        onTap: shell.phoneTab = 3
                    }
                    ShellNavItem {
                        objectName: "navProfile"
                        x: 4 * bottomBar.share
                        width: bottomBar.share
                        height: bottomBar.height
                        label: I18n.l.navProfile
                        selected: shell.phoneTab === 4
                        iconView: Component {
                            Rectangle {
                                objectName: "profileRing"
                                width: 30
                                height: 30
                                radius: 15
                                color: "transparent"
                                border.width: 2
                                border.color: shell.phoneTab === 4 ? AppColors.accent : "transparent"
                                Avatar {
                                    objectName: "profileAvatar"
                                    anchors.centerIn: parent
                                    width: 24
                                    height: 24
                                    size: 24
                                    name: vm.accountLabel
                                    colorKey: vm.accountColorKey
                                    photo: vm.myPhoto
                                }
                            }
                        }
                        onTap: shell.phoneTab = 4
                    }
                }
            }
    }

    // The narrow layout's folder drawer: made afresh on every opening.
    SovraDrawer {
        id: drawerPanel
        objectName: "drawerPanel"
        Loader {
            objectName: "drawerContent"
            anchors.fill: parent
            active: drawerPanel.visible
            sourceComponent: FolderDrawer {
                embedded: false
                folder: vm.folder
                filter: vm.filter
                snackHost: snack
                onFolderPicked: (folderId) => shell.pickFolder(folderId)
                onFilterPicked: (filter) => shell.pickFilter(filter)
                onCloseRequested: drawerPanel.close()
            }
        }
    }

    // --- pages ----------------------------------------------------------------------------

    Component {
        id: messagePage
        MessageScreen {
            onComposeRequested: (mode, message, recipient, ownAddress) =>
                shell.composeFrom(mode, message, recipient, ownAddress)
        }
    }
    Component {
        id: searchPage
        Rectangle {
            objectName: "searchPage"
            color: AppColors.background
            SovraAppBar {
                id: searchBar
                width: parent.width
                title: I18n.l.navSearch
                leadingIcon: "arrow_back_rounded"
                leadingTooltip: I18n.l.commonBack
                onLeadingClicked: stack.pop()
            }
            SearchScreen {
                anchors.top: searchBar.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                focus: true
                openingKeys: opener.busyKeys
                onOpenRequested: (message) => {
                    const folderId = String(message.folderId)
                    shell.pushMessage(message.uid, folderId, folderId === vm.folder ? vm.folder : "")
                }
                onAttachmentOpenRequested: (folderId, uid, attachment) => shell.openAttachment(folderId, uid, attachment)
            }
        }
    }
    Component {
        id: dashboardPage
        ManagerDashboard { embedded: false }
    }
}
