import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Company
import Sovra.Compose
import Sovra.Inbox
import Sovra.Mail
import Sovra.Search

// The mail workspace of a signed-in mailbox. From 1000 px of width the wide layout (a rail
// beside the list column and the reading pane, or another section), below it the narrow
// one (a title bar, the section chosen in the bottom bar, the folder drawer as a slide-in
// panel, and pages for search results and messages). A manager's view of a staff mailbox
// puts its bar above either layout. Compose pages, the manager dashboard and the narrow
// layout's pages are pushed over everything.
//
// Where the user is (sections, the open message, the search) is `nav`'s; this file holds
// the panes both layouts show, the page stack and the pages.
FocusScope {
    id: shell
    objectName: "inboxShell"

    /// Exactly 1000 logical pixels is wide.
    readonly property bool wide: width >= 1000

    readonly property alias model: vm
    readonly property alias nav: nav
    readonly property alias search: search
    readonly property alias stack: stack
    /// The shell's snack bar, made at its first message.
    readonly property Item snackBar: snack.bar

    InboxShellModel {
        id: vm
        onTapOpened: nav.tapOpened()
        // The pages, sheets and dialogs close themselves (AccountBound); the navigation
        // closes the reading pane's message and the search page.
        onIdentityChanged: nav.identityChanged()
    }
    InboxNavigation {
        id: nav
        wide: shell.wide
        folder: vm.folder
        chatUnread: vm.chatUnread
        onMessagePageRequested: (ref) =>
            nav.pageShown(InboxNavigation.MessagePage, stack.push(messagePage, { ref: ref, snackHost: snack }))
        onSearchPageRequested: nav.pageShown(InboxNavigation.SearchPage, stack.push(searchPage))
        // A conversation belongs to the identity it was opened under (AccountBound): it leaves
        // with the pages over it once that identity has gone, and when its model says so
        // (`closed`).
        onChatPageRequested: (peer) => {
            const page = stack.push(nav.pageComponent(InboxNavigation.ChatPage), { peer: peer })
            if (!page)
                return
            page.closed.connect(function () { stack.leavePage(page) })
            nav.pageShown(InboxNavigation.ChatPage, page)
        }
    }
    // The company pages the manager opens from the mailbox (the dashboard, the company page).
    CompanyNavigation {
        id: companyNav
        stack: stack
    }
    MailSearchModel { id: search }
    AttachmentOpener { id: opener }
    SessionModel { id: session }
    // The watcher, the permission and the co-manager check begin once the shell is on
    // screen and the application's first frame with content has been shown.
    FrameGate {
        id: frame
        item: shell
    }
    StartupGateModel { id: startup }
    readonly property bool started: frame.passed && startup.settled
    onStartedChanged: if (started) vm.afterFirstFrame()

    // The narrow layout's search page: on the stack while `nav.searchPageOpen`; it leaves
    // by itself once no longer wanted.
    function openSearch() {
        nav.openSearchPage()
    }

    // --- actions ------------------------------------------------------------------------

    function pickFolder(folderId) {
        vm.pickFolder(folderId)
        afterPick()
    }
    function pickFilter(filter) {
        vm.pickFilter(filter)
        afterPick()
    }
    function afterPick() {
        nav.picked()
        drawerPanel.close()
    }
    function compose() {
        ComposeNavigator.openCompose("fresh", undefined, "", "", { stack: stack })
    }
    function composeFrom(mode, message, recipient, ownAddress) {
        ComposeNavigator.openCompose(mode, message, recipient, ownAddress, { stack: stack })
    }
    // A compose page for the scheduled list's edit; `options.onClosed` runs once it is closed.
    function composeThen(mode, message, recipient, ownAddress, options) {
        const page = ComposeNavigator.openCompose(mode, message, recipient, ownAddress,
                                                  { stack: stack, draftUid: options.draftUid, scheduled: options.scheduled === true })
        if (page)
            nav.pageShown(InboxNavigation.ComposePage, page, options.onClosed)
    }
    function openAttachment(folderId, uid, attachment) {
        // The snack bar is taken now; the answer needs nothing else of the shell.
        const host = snack
        opener.open(attachment, folderId, uid).then(function (result) {
            if (result.hasError) {
                host.hide()
                host.show(result.error.message)
            }
        })
    }
    // A chat conversation: a page over the shell.
    function openChat(peer) {
        nav.openChat(peer)
    }

    // What the shell and its pages show their messages on.
    LazySnackBar {
        id: snack
        host: shell
        barName: "shellSnackBar"
        barZ: 100
    }
    function openManagerPanel() {
        companyNav.open(CompanyNavigation.Dashboard)
    }
    function openCompanyPage() {
        companyNav.open(CompanyNavigation.Company)
    }
    // The components of the panes of other modules (InboxPanes), made when the first of
    // them shows, so that reading the shell does not read those modules' views. A JS object:
    // filling it while a pane's binding asks for it is no change that binding follows.
    readonly property var _panes: ({})
    function panes() {
        if (!shell._panes.made)
            shell._panes.made = Qt.createQmlObject("import Sovra.Inbox\nInboxPanes {}", shell)
        return shell._panes.made
    }

    // The person sheet of a tapped sender or recipient; its host is made at the first tap.
    function showPersonSheet(address) {
        personSheets.active = true
        if (personSheets.item)
            personSheets.item.showPersonSheet(address)
    }
    Loader {
        id: personSheets
        active: false
        sourceComponent: active ? shell.panes().personSheets : null
        onLoaded: item.stack = stack
    }
    function currentList() {
        return mailLists.count > 0 ? mailLists.itemAt(0) : null
    }
    function showFilterSheet() {
        const list = currentList()
        if (list)
            list.showMailFilterSheet()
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
                // Until the rows hand on their own reference: the row's message in this list.
                onOpenRequested: (ref) => nav.openFromList(ref)
                onMessagesLeft: (uids) => nav.messagesLeft(modelData, uids)
                onAttachmentOpenRequested: (folderId, uid, attachment) => shell.openAttachment(folderId, uid, attachment)
            }
        }
        // The scheduled list, made when its folder is chosen (not in the first frame).
        Loader {
            id: scheduledList
            width: mailPane.width
            height: mailPane.height
            active: vm.scheduled
            sourceComponent: active ? shell.panes().scheduledList : null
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
            id: chatList
            anchors.fill: parent
            active: nav.visited & InboxNavigation.Chat
            sourceComponent: active ? shell.panes().chatList : null
            Connections {
                target: chatList.item
                function onThreadRequested(peer) { shell.openChat(peer) }
            }
        }
    }

    // --- the frame ------------------------------------------------------------------------

    // Pages come and go at once, and a closed page ends (PageStack): a compose page or a
    // message is there when it is asked for.
    PageStack {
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
            anchors.top: managerBar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            color: AppColors.background

            // Only the layout in use is made; the panes both show move between them.
            Loader {
                id: wideLoader
                anchors.fill: parent
                active: shell.wide
                sourceComponent: WideLayout {
                    nav: shell.nav
                    model: shell.model
                    search: shell.search
                    drawer: folderDrawer
                    reader: paneReader
                    openingKeys: opener.busyKeys
                    started: shell.started
                    stack: shell.stack
                    onComposeRequested: shell.compose()
                    onManagerPanelRequested: shell.openManagerPanel()
                    onThreadRequested: (peer) => shell.openChat(peer)
                    onAttachmentOpenRequested: (folderId, uid, attachment) => shell.openAttachment(folderId, uid, attachment)
                }
            }
            Loader {
                id: narrowLoader
                anchors.fill: parent
                active: !shell.wide
                sourceComponent: NarrowLayout {
                    nav: shell.nav
                    model: shell.model
                    stack: shell.stack
                    onDrawerRequested: drawerPanel.open()
                    onFilterRequested: shell.showFilterSheet()
                    onSearchRequested: shell.openSearch()
                    onComposeRequested: shell.compose()
                    onThreadRequested: (peer) => shell.openChat(peer)
                    onManagerPanelRequested: shell.openManagerPanel()
                    onCompanyRequested: shell.openCompanyPage()
                }
            }
        }
    }

    // The folder drawer: in the wide rail as it is, in the narrow layout's slide-in panel
    // (made afresh on every opening).
    Component {
        id: folderDrawer
        FolderDrawer {
            embedded: shell.wide
            folder: vm.folder
            filter: vm.filter
            snackHost: snack
            onFolderPicked: (folderId) => shell.pickFolder(folderId)
            onFilterPicked: (filter) => shell.pickFilter(filter)
            onCloseRequested: drawerPanel.close()
        }
    }
    SovraDrawer {
        id: drawerPanel
        objectName: "drawerPanel"
        Loader {
            objectName: "drawerContent"
            anchors.fill: parent
            active: drawerPanel.visible
            sourceComponent: folderDrawer
        }
    }

    // --- readers and pages ------------------------------------------------------------

    // A reader of one message reference, its compose requests and the people it names
    // going to the shell.
    component RefReader: MessageScreen {
        onComposeRequested: (mode, message, recipient, ownAddress) =>
            shell.composeFrom(mode, message, recipient, ownAddress)
        onPersonRequested: (address) => shell.showPersonSheet(address)
    }
    // The reading pane's reader: one per message.
    Component {
        id: paneReader
        RefReader {
            required property messageRef modelData
            objectName: "reader"
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            ref: modelData
            snackHost: snack
            // The conversation's messages open as pages over the shell.
            pageStack: stack
            // Set in code: a binding named "onClose" would be read as a handler.
            Component.onCompleted: onClose = nav.closeMessage
        }
    }
    Component {
        id: messagePage
        RefReader {}
    }
    Component {
        id: searchPage
        NarrowSearchScreen {
            openingKeys: opener.busyKeys
            wanted: nav.searchPageOpen
            onOpenRequested: (ref) => nav.openFromSearch(ref)
            onAttachmentOpenRequested: (folderId, uid, attachment) => shell.openAttachment(folderId, uid, attachment)
        }
    }
}
