import QtQuick
import QtTest
import QtQuick.Controls
import Sovra
import Sovra.Inbox
import Sovra.Mail

// The inbox shell against the stand-in: the layout by width, the scheduled list without a
// mailbox controller, the header count, the search field's tabs, what keeps the open
// message, the narrow search page across a switch, the Manager panel row, the narrow
// layout's actions, the manager-view bar, a notification tap, the watcher's lifetime, the
// compose page, a conversation opened from the chat list, and the pages opened through the
// navigation and closed again.
Item {
    id: page
    width: 1400
    height: 860

    Component {
        id: shellComp
        InboxShell {}
    }

    TestCase {
        name: "InboxShell"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"
        readonly property string aysel: "aysel@nurlan-tikinti.az"

        function make(width) {
            var shell = createTemporaryObject(shellComp, page, { width: width || 1400, height: page.height })
            verify(shell)
            return shell
        }
        function find(shell, name) {
            var item = findChild(shell, name)
            verify(item, "no " + name)
            return item
        }
        function listOf(shell) {
            var list = shell.currentList()
            tryVerify(function () { list = shell.currentList(); return list && list.mailList.view === MailList.List },
                      8000, "the list settled")
            return list
        }
        /// Waits until the list has its first page from the service and nothing is asked any more.
        function settled(shell) {
            var list = listOf(shell)
            tryVerify(function () { return !list.mailList.loading && list.mailList.count > 0 }, 8000)
            var before = -1
            tryVerify(function () {
                var now = Inbox.mark()
                var still = now === before
                before = now
                return still
            }, 8000, "the requests settled")
            return list
        }
        function firstMessage(shell) {
            var list = listOf(shell)
            tryVerify(function () { return list.mailList.count > 0 }, 8000)
            return list.mailList.rows.get(0).message
        }

        function init() {
            verify(Inbox.start([nurlan]))
        }
        /// The reader of the open message: the reading pane's when wide, else the page on top.
        function readerOf(shell) {
            var screen = null
            tryVerify(function () {
                screen = shell.wide ? findChild(shell, "reader") : shell.stack.currentItem
                return screen && screen.objectName !== "shellHome" && screen.reader && screen.reader.present
            }, 8000, "the message is shown")
            // Its actions are laid out before they are tapped.
            waitForRendering(screen)
            return screen
        }
        function readerClosed(shell) {
            return !shell.nav.hasMessage && findChild(shell, "reader") === null && shell.stack.depth === 1
        }
        /// Opens a message as a row of the current list does.
        function openRow(shell, uid, folderId) {
            shell.nav.openFromList(shell.nav.ref(uid, String(folderId), shell.model.folder))
        }
        /// Opens a message as a search result does.
        function openHit(shell, uid, folderId) {
            shell.nav.openFromSearch(shell.nav.ref(uid, String(folderId)))
        }

        function test_widthDecidesTheLayout_data() {
            return [
                { tag: "1000 is wide", width: 1000, wide: true },
                { tag: "999.9 is narrow", width: 999.9, wide: false },
                { tag: "1400 is wide", width: 1400, wide: true },
                { tag: "420 is narrow", width: 420, wide: false }
            ]
        }
        function test_widthDecidesTheLayout(data) {
            var shell = make(data.width)
            compare(shell.wide, data.wide)
            // Only the layout in use is made.
            compare(findChild(shell, "wideLayout") !== null, data.wide)
            compare(findChild(shell, "narrowLayout") !== null, !data.wide)
            if (data.wide) {
                compare(find(shell, "rail").width, 264)
                compare(find(shell, "listColumn").width, 392)
            }
        }

        function test_switchingLayoutsKeepsTabsMessageAndSearch() {
            var shell = make()
            var message = firstMessage(shell)
            openRow(shell, message.uid, message.folderId)
            var field = find(shell, "searchField")
            field.forceActiveFocus()
            keyClick(Qt.Key_Z)
            shell.nav.narrowSection = InboxNavigation.Tasks
            shell.nav.go(InboxNavigation.Tasks)
            shell.width = 700
            tryVerify(function () { return findChild(shell, "narrowLayout") !== null })
            compare(shell.nav.narrowSection, InboxNavigation.Tasks)
            compare(find(shell, "phoneBar").title, "Tasks")
            // The list moved with its rows.
            verify(shell.currentList().mailList.count > 0)
            shell.width = 1200
            tryVerify(function () { return findChild(shell, "wideLayout") !== null })
            compare(shell.nav.wideSection, InboxNavigation.Tasks)
            shell.nav.go(InboxNavigation.Mail)
            tryVerify(function () { return findChild(shell, "reader") !== null })
            compare(findChild(shell, "reader").ref.uid, message.uid)
            compare(find(shell, "searchField").text, "z")
        }

        function test_scheduledFolderHasNoMailboxController() {
            var shell = make()
            shell.pickFolder("@scheduled")
            compare(Inbox.currentFolder(), "@scheduled")
            compare(find(shell, "headerTitle").text, "Scheduled")
            tryVerify(function () { return findChild(shell, "scheduledListScreen") !== null })
            verify(!Inbox.hasController("@scheduled"))
            compare(shell.model.filter, MailFilter.All)
            // The refresh button asks the scheduled list again.
            var before = Inbox.requestCount("GET", "/scheduled")
            mouseClick(find(shell, "refreshButton"))
            tryVerify(function () { return Inbox.requestCount("GET", "/scheduled") > before })
            verify(!Inbox.hasController("@scheduled"))
        }

        function test_headerCountHiddenAtZero() {
            var shell = make()
            listOf(shell)
            var count = find(shell, "headerCount")
            tryVerify(function () { return count.visible && Number(count.text) > 0 })
            Inbox.emptyList("Layihələr/Tender")
            shell.pickFolder("Layihələr/Tender")
            listOf(shell)
            tryVerify(function () { return shell.model.count === 0 }, 5000)
            verify(!count.visible)
        }

        function test_searchFieldSwitchesBetweenListAndResults() {
            var shell = make()
            listOf(shell)
            var field = find(shell, "searchField")
            field.forceActiveFocus()
            keyClick(Qt.Key_A)
            compare(shell.nav.wideSection, InboxNavigation.Mail)
            compare(find(shell, "headerTitle").text, "Inbox")
            keyClick(Qt.Key_B)
            compare(shell.nav.wideSection, InboxNavigation.Search)
            compare(find(shell, "headerTitle").text, "Search")
            verify(find(shell, "searchResults").visible)
            verify(!find(shell, "headerActions").visible)
            keyClick(Qt.Key_Backspace)
            compare(shell.nav.wideSection, InboxNavigation.Mail)
            keyClick(Qt.Key_B)
            compare(shell.nav.wideSection, InboxNavigation.Search)
            // Clearing empties the field and the search and shows the folder again.
            field.clear()
            compare(shell.nav.wideSection, InboxNavigation.Mail)
            compare(field.text, "")
            var results = find(shell, "searchResults").item
            compare(results.search.query, "")
            // A folder chosen over the results shows its list, under an empty field.
            keyClick(Qt.Key_C)
            keyClick(Qt.Key_D)
            compare(shell.nav.wideSection, InboxNavigation.Search)
            shell.pickFolder("sent")
            compare(shell.nav.wideSection, InboxNavigation.Mail)
            compare(field.text, "")
            compare(results.search.query, "")
        }

        function test_whatKeepsTheOpenMessage() {
            var shell = make()
            var message = firstMessage(shell)
            openRow(shell, message.uid, message.folderId)
            tryVerify(function () { return findChild(shell, "reader") !== null })
            verify(!find(shell, "selectMessage").visible)
            // Chat and tasks keep it; the list comes back with the same reader.
            mouseClick(find(shell, "railChat"))
            compare(shell.nav.wideSection, InboxNavigation.Chat)
            mouseClick(find(shell, "railTasks"))
            compare(shell.nav.wideSection, InboxNavigation.Tasks)
            verify(shell.nav.hasMessage)
            mouseClick(find(shell, "railSearch"))
            compare(shell.nav.wideSection, InboxNavigation.Search)
            verify(findChild(shell, "reader") !== null)
            // More clears it.
            mouseClick(find(shell, "railMore"))
            compare(shell.nav.wideSection, InboxNavigation.More)
            verify(!shell.nav.hasMessage)
            shell.nav.go(InboxNavigation.Mail)
            tryVerify(function () { return findChild(shell, "reader") === null })
            verify(find(shell, "selectMessage").visible)
            // A folder pick clears it too.
            openRow(shell, message.uid, message.folderId)
            shell.nav.go(InboxNavigation.Chat)
            shell.pickFolder("sent")
            compare(shell.nav.wideSection, InboxNavigation.Mail)
            verify(!shell.nav.hasMessage)
        }

        // The directory (and from it My contacts) is the wide rail's as well.
        function test_theRailLeadsToTheDirectory() {
            var shell = make()
            mouseClick(find(shell, "railContacts"))
            compare(shell.nav.wideSection, InboxNavigation.Contacts)
            var section = find(shell, "contactsSection")
            tryVerify(function () { return section.item !== null && section.visible })
            compare(section.item.stack, shell.stack)
        }

        function test_aSwitchClosesTheOpenMessage_data() {
            return [
                { tag: "wide, from the switcher", width: 1400, tap: false },
                { tag: "wide, from a notification", width: 1400, tap: true },
                { tag: "narrow, from the switcher", width: 600, tap: false },
                { tag: "narrow, from a notification", width: 600, tap: true }
            ]
        }
        function test_aSwitchClosesTheOpenMessage(data) {
            verify(Inbox.start([nurlan, aysel]))
            // A message of the same number and folder waits unread in the other mailbox.
            var uid = Inbox.sharedInboxUid(aysel, nurlan)
            verify(uid > 0, "the two inboxes share a uid")
            var shell = make(data.width)
            settled(shell)
            shell.pickFolder("sent")
            settled(shell)
            openRow(shell, uid, "inbox")
            readerOf(shell)
            var mark = Inbox.mark()
            if (data.tap)
                Inbox.tap(nurlan)
            else
                Inbox.switchTo(nurlan)
            tryVerify(function () { return Inbox.activeEmail() === nurlan }, 5000)
            tryVerify(function () { return readerClosed(shell) }, 5000, "the reader closed")
            compare(Inbox.currentFolder(), "inbox")
            settled(shell)
            // Nothing of the other mailbox was marked read (the first one's own read mark may
            // arrive after the mark).
            var patches = Inbox.tokensSince(mark, "PATCH", "/messages/" + uid, "inbox")
            compare(patches.indexOf(Inbox.tokenOf(nurlan)), -1,
                    "marked under the other mailbox: " + patches + " / " + Inbox.tokenOf(aysel))
            verify(Inbox.isUnread(nurlan, uid))
            if (shell.wide)
                verify(find(shell, "selectMessage").visible)
            // Going wide later shows no message of the previous mailbox either.
            shell.width = 1400
            tryVerify(function () { return findChild(shell, "wideLayout") !== null })
            compare(findChild(shell, "reader"), null)
        }

        function test_aSwitchClosesTheNarrowSearchPage_data() {
            return [
                { tag: "the search page on top", message: false },
                { tag: "a result open over it", message: true }
            ]
        }
        function test_aSwitchClosesTheNarrowSearchPage(data) {
            verify(Inbox.start([nurlan, aysel]))
            var uid = Inbox.sharedInboxUid(aysel, nurlan)
            var shell = make(600)
            settled(shell)
            mouseClick(find(shell, "searchButton"))
            tryCompare(shell.stack.currentItem, "objectName", "searchPage")
            verify(shell.nav.searchPageOpen)
            if (data.message) {
                openHit(shell, uid, "inbox")
                readerOf(shell)
                compare(shell.stack.depth, 3)
            }
            Inbox.switchTo(nurlan)
            tryVerify(function () { return Inbox.activeEmail() === nurlan }, 5000)
            tryCompare(shell.stack, "depth", 1, 5000)
            verify(!shell.nav.searchPageOpen)
            // The search opens again under the new mailbox, and its way back closes it.
            mouseClick(find(shell, "searchButton"))
            tryCompare(shell.stack.currentItem, "objectName", "searchPage")
            shell.stack.pop()
            tryCompare(shell.stack, "depth", 1)
            tryVerify(function () { return !shell.nav.searchPageOpen })
        }

        function test_aCompletedMoveClosesTheReader_data() {
            return [
                { tag: "wide", width: 1400 },
                { tag: "narrow", width: 600 }
            ]
        }
        function test_aCompletedMoveClosesTheReader(data) {
            var shell = make(data.width)
            var message = firstMessage(shell)
            openRow(shell, message.uid, message.folderId)
            var screen = readerOf(shell)
            mouseClick(find(screen, "deleteButton"))
            tryVerify(function () { return readerClosed(shell) }, 5000, "the reader closed")
            tryVerify(function () { return shell.snackBar && shell.snackBar.open }, 3000)
            compare(shell.snackBar.message, "Moved to Trash")
            if (shell.wide)
                verify(find(shell, "selectMessage").visible)
        }

        function test_aRefusedDirectMoveKeepsTheReaderWithTheReason() {
            var shell = make()
            shell.pickFolder("sent")
            var sent = firstMessage(shell)
            shell.pickFolder("inbox")
            listOf(shell)
            // A search hit from another folder: no list keeps it, the service moves it.
            shell.nav.go(InboxNavigation.Search)
            openHit(shell, sent.uid, sent.folderId)
            var screen = readerOf(shell)
            compare(screen.ref.listKey, "")
            Inbox.refuseMoves(403, "Read-only mailbox.")
            mouseClick(find(screen, "archiveButton"))
            tryVerify(function () { return shell.snackBar && shell.snackBar.open }, 5000)
            compare(shell.snackBar.message, "Read-only mailbox.")
            verify(findChild(shell, "reader") !== null)
            Inbox.refuseMoves(0)
            mouseClick(find(screen, "archiveButton"))
            tryVerify(function () { return readerClosed(shell) }, 5000, "the reader closed")
            tryCompare(shell.snackBar, "message", "Moved to Archive", 3000)
        }

        function test_aConversationRowOpensAPageWithAWayBack() {
            var shell = make()
            listOf(shell)
            var uid = Inbox.threadUid()
            verify(uid > 0, "the demo inbox has a conversation")
            openRow(shell, uid, "inbox")
            var pane = readerOf(shell)
            var row = null
            tryVerify(function () { row = findChild(pane, "threadRow"); return row !== null && row.visible }, 5000)
            mouseClick(row)
            tryCompare(shell.stack, "depth", 2)
            var page = shell.stack.currentItem
            compare(page.objectName, "messageScreen")
            verify(page.ref.uid !== uid)
            var bar = find(page, "readerBar")
            compare(bar.leadingIcon, "arrow_back_rounded")
            // The reading pane still has its message under the page; back returns to it.
            compare(findChild(shell, "reader").ref.uid, uid)
            mouseClick(bar, 28, bar.height / 2)
            tryCompare(shell.stack, "depth", 1)
            compare(findChild(shell, "reader").ref.uid, uid)
        }

        function test_managerPanelRow() {
            var shell = make()
            var row = find(shell, "railManagerPanel")
            verify(!row.visible)
            verify(Inbox.signInCompany())
            tryVerify(function () { return row.visible })
            // The rail makes room for the row: click once it has stopped moving.
            var last = null
            tryVerify(function () {
                waitForRendering(shell)
                var at = row.mapToItem(null, 0, 0)
                var still = last !== null && at.x === last.x && at.y === last.y && row.height > 0
                last = at
                return still
            }, 5000)
            mouseClick(row)
            tryCompare(shell.stack.currentItem, "objectName", "managerDashboard")
            compare(find(shell.stack.currentItem, "dashboardBar").title, "Manager panel")
            shell.stack.pop()
            tryCompare(shell.stack, "depth", 1)
            // A manager's view of a staff mailbox has no Manager panel row.
            verify(Inbox.openAsManager(aysel))
            tryVerify(function () { return shell.model.managerView })
            verify(!row.visible)
        }

        function test_managerViewBarAndClose() {
            verify(Inbox.signInCompany())
            verify(Inbox.openAsManager(aysel))
            var shell = make()
            var bar = find(shell, "managerViewBar")
            verify(bar.visible)
            var text = find(bar, "managerViewText").text
            verify(text.indexOf("<b>Manager view</b> · " + aysel + "&nbsp;&nbsp;") === 0, text)
            verify(text.indexOf("Messages are not marked as read.") > 0, text)
            mouseClick(find(bar, "managerViewClose"))
            // The viewed mailbox leaves this device; the owner's mailbox is active again.
            tryVerify(function () { return Inbox.accounts().indexOf(aysel) < 0 }, 5000)
            compare(Inbox.activeEmail(), nurlan)
            verify(!bar.visible)
        }

        function test_narrowActionsOnlyOnMail() {
            var shell = make(600)
            var bar = find(shell, "phoneBar")
            compare(bar.leadingIcon, "menu")
            verify(find(shell, "filterButton").visible)
            verify(find(shell, "searchButton").visible)
            verify(find(shell, "composeFab").visible)
            var navs = ["navChat", "navContacts", "navTasks", "navProfile"]
            var sections = [InboxNavigation.Chat, InboxNavigation.Contacts, InboxNavigation.Tasks,
                            InboxNavigation.Profile]
            var titles = ["Chat", "Contacts", "Tasks", "Profile"]
            for (var i = 0; i < navs.length; ++i) {
                mouseClick(find(shell, navs[i]))
                compare(shell.nav.narrowSection, sections[i])
                compare(bar.leadingIcon, "", navs[i])
                compare(bar.title, titles[i])
                verify(!find(shell, "filterButton").visible)
                verify(!find(shell, "searchButton").visible)
                verify(!find(shell, "composeFab").visible)
            }
            // The scheduled list has no filter button; search stays.
            mouseClick(find(shell, "navMail"))
            shell.pickFolder("@scheduled")
            compare(bar.title, "Scheduled")
            verify(!find(shell, "filterButton").visible)
            verify(find(shell, "searchButton").visible)
        }

        function test_drawerPickFromContactsReturnsToMail() {
            var shell = make(600)
            mouseClick(find(shell, "navContacts"))
            compare(shell.nav.narrowSection, InboxNavigation.Contacts)
            var panel = find(shell, "drawerPanel")
            panel.open()
            tryVerify(function () { return panel.opened })
            var row = null
            tryVerify(function () { row = findChild(panel.contentItem, "drawerRow:sent:sent"); return row !== null }, 5000)
            mouseClick(row)
            compare(shell.nav.narrowSection, InboxNavigation.Mail)
            compare(Inbox.currentFolder(), "sent")
            tryVerify(function () { return !panel.visible })
            compare(find(shell, "phoneBar").title, "Sent")
        }

        // The Contacts tab's directory puts the user's contacts on the shell's page stack.
        function test_contactsTabOpensMyContacts() {
            var shell = make(600)
            mouseClick(find(shell, "navContacts"))
            var directory = null
            tryVerify(function () { directory = findChild(shell, "directoryScreen"); return directory !== null })
            compare(directory.pageStack, shell.stack)
            var row = null
            tryVerify(function () { row = findChild(directory, "contactsRow"); return row !== null && row.visible })
            directory.list.positionViewAtEnd()
            mouseClick(row)
            tryCompare(shell.stack, "depth", 2)
            compare(shell.stack.currentItem.objectName, "contactsScreen")
        }

        function test_notificationTapSwitchesAfterTheSwitch() {
            verify(Inbox.start([nurlan, aysel]))
            var shell = make()
            settled(shell)
            shell.pickFolder("sent")
            settled(shell)
            shell.nav.go(InboxNavigation.Chat)
            var mark = Inbox.mark()
            // A slow keyring: the switch waits for it, and so must the inbox.
            Inbox.holdStore(true)
            Inbox.tap(nurlan)
            tryVerify(function () { return !Inbox.tapPending() })
            wait(300)
            compare(Inbox.activeEmail(), aysel)
            compare(shell.nav.wideSection, InboxNavigation.Chat)
            Inbox.holdStore(false)
            tryCompare(shell.nav, "wideSection", InboxNavigation.Mail, 5000)
            compare(Inbox.activeEmail(), nurlan)
            compare(Inbox.currentFolder(), "inbox")
            var tokens = []
            tryVerify(function () { tokens = Inbox.listTokensSince(mark, "inbox"); return tokens.length > 0 }, 5000)
            for (var i = 0; i < tokens.length; ++i)
                compare(tokens[i], Inbox.tokenOf(nurlan), "an inbox request under the previous mailbox")
            // A second tap on the same mailbox is taken as well.
            shell.nav.go(InboxNavigation.Tasks)
            Inbox.tap(nurlan)
            tryCompare(shell.nav, "wideSection", InboxNavigation.Mail, 5000)
        }

        function test_watcherRunsWhileTheShellIsShown() {
            var before = Inbox.permissionRequests()
            var shell = make()
            tryVerify(function () { return shell.model.watching() }, 5000)
            // Asked once, since the notification switch is on.
            verify(Inbox.notifySwitch())
            tryVerify(function () { return Inbox.permissionRequests() === before + 1 })
            shell.destroy()
            tryVerify(function () { return !Inbox.watcherRunning() }, 5000)
        }

        // A row of the chat list opens the conversation as a page over the shell, in either
        // layout; it leaves when its model says it is closed and when the mailbox changes.
        function test_chatRowOpensTheConversation_data() {
            return [ { tag: "wide", width: 1400 }, { tag: "narrow", width: 600 } ]
        }
        function test_chatRowOpensTheConversation(data) {
            verify(Inbox.start([aysel, nurlan]))
            var shell = make(data.width)
            shell.nav.go(InboxNavigation.Chat)
            var chat = null
            tryVerify(function () {
                chat = findChild(shell, "chatListScreen")
                return chat && chat.list.itemAtIndex(0) !== null
            }, 8000, "the chat list has rows")
            var peer = chat.list.model.get(0).peer
            mouseClick(chat.list.itemAtIndex(0))
            tryCompare(shell.stack, "depth", 2)
            var thread = shell.stack.currentItem
            compare(thread.peer.email, peer.email)
            // Closed by its model.
            thread.closed()
            tryCompare(shell.stack, "depth", 1)
            // Open again, then another mailbox becomes active.
            mouseClick(chat.list.itemAtIndex(0))
            tryCompare(shell.stack, "depth", 2)
            Inbox.switchTo(aysel)
            tryCompare(shell.stack, "depth", 1)
            compare(Inbox.activeEmail(), aysel)
        }

        // The pages the navigation asks for, opened through it: the conversation and the
        // narrow search page are the right page on top, named by the navigation while open;
        // Back closes them and the navigation knows (the search page gone is the search closed).
        function test_pagesThroughTheNavigation_data() {
            return [
                { tag: "conversation", kind: InboxNavigation.ChatPage, name: "chatThreadScreen" },
                { tag: "search page", kind: InboxNavigation.SearchPage, name: "searchPage" }
            ]
        }
        function test_pagesThroughTheNavigation(data) {
            verify(Inbox.start([aysel, nurlan]))
            var shell = make(600)
            if (data.kind === InboxNavigation.ChatPage) {
                shell.nav.go(InboxNavigation.Chat)
                var chat = null
                tryVerify(function () {
                    chat = findChild(shell, "chatListScreen")
                    return chat && chat.list.itemAtIndex(0) !== null
                }, 8000, "the chat list has rows")
                shell.nav.openChat(chat.list.model.get(0).peer)
            } else {
                shell.nav.openSearchPage()
                verify(shell.nav.searchPageOpen)
            }
            compare(shell.stack.depth, 2)
            var opened = shell.stack.currentItem
            compare(opened.objectName, data.name)
            compare(shell.nav.pages, [data.kind])
            verify(shell.nav.isOpen(data.kind))
            // Asked again while open, the search page is not pushed twice.
            if (data.kind === InboxNavigation.SearchPage) {
                shell.nav.openSearchPage()
                compare(shell.stack.depth, 2)
            }
            waitForRendering(opened)
            if (data.kind === InboxNavigation.ChatPage)
                opened.back()
            else
                mouseClick(opened, 28, 28) // the bar's back button
            tryCompare(shell.stack, "depth", 1)
            tryCompare(shell.nav, "pages", [])
            verify(!shell.nav.isOpen(data.kind))
            verify(!shell.nav.searchPageOpen)
        }

        function test_newMessageOpensTheComposePage() {
            var shell = make()
            mouseClick(find(shell, "newMessageButton"))
            tryCompare(shell.stack.currentItem, "objectName", "composeScreen")
            var compose = shell.stack.currentItem
            compare(compose.title, "New message")
            compare(compose.compose.mode, "fresh")
            compare(compose.compose.scheduledDraft, false)
            compare(compose.compose.to.length, 0)
            compose.close(false)
            tryCompare(shell.stack, "depth", 1)
        }

        // The reading pane's reader and a pushed one open the person sheet for a tapped
        // sender (its form follows the window, which is wide here).
        function test_senderTapOpensThePersonSheet_data() {
            return [{ tag: "reading pane", width: 1400 }, { tag: "pushed reader", width: 700 }]
        }
        function test_senderTapOpensThePersonSheet(data) {
            var shell = make(data.width)
            var message = firstMessage(shell)
            openRow(shell, message.uid, message.folderId)
            var reader = readerOf(shell)
            mouseClick(findChild(reader, "senderAvatar"))
            var host = null
            tryVerify(function () {
                host = findChild(shell, "personSheetHost")
                return host && host.panel.contentItem !== null
            }, 5000, "the sheet is shown")
            compare(host.panel.shownAs, PanelForm.Dialog)
            compare(host.address.email, reader.reader.senderEmail)
            host.close()
            tryCompare(host.panel, "shownAs", PanelForm.None)
        }

        // The narrow directory's chat button opens the conversation over the shell, and its
        // manager row the manager dashboard.
        function test_directoryRequestsReachTheShell() {
            verify(Inbox.signInCompany())
            var shell = make(700)
            shell.nav.go(InboxNavigation.Contacts)
            var dir = null
            tryVerify(function () {
                dir = findChild(shell, "directoryScreen")
                return dir !== null && dir.model.rows.count > 0
            }, 8000, "the staff is listed")
            var peer = null
            for (var i = 0; i < dir.model.rows.count && peer === null; ++i) {
                var row = dir.model.rows.get(i)
                if (!row.heading && !row.isMe)
                    peer = row.peer
            }
            verify(peer !== null)
            dir.threadRequested(peer)
            tryCompare(shell.stack, "depth", 2)
            compare(shell.stack.currentItem.peer.email, peer.email)
            shell.stack.pop()
            tryCompare(shell.stack, "depth", 1)
            dir.managerPanelRequested()
            tryCompare(shell.stack, "depth", 2)
            compare(shell.stack.currentItem.objectName, "managerDashboard")
        }
    }
}
