import QtQuick
import QtQuick.Window
import QtTest
import Sovra
import Sovra.Company
import Sovra.Inbox

// The company shell at the layout's threshold, its tabs kept alive across switches and a
// resize, company pages opened from a tab over the whole shell and closed again, the
// company page's rows and what they open, and the invoice sheet.
Item {
    id: page
    width: 1400
    height: 860

    Component {
        id: shellComp
        CompanyShell { height: page.height }
    }

    // The shell filling a window of its own, as in the application (the task views choose
    // between page and side panel by the window's width).
    Component {
        id: shellWindowComp
        Window {
            visible: true
            height: 860
            property alias shell: windowShell
            CompanyShell {
                id: windowShell
                width: parent.width
                height: parent.height
            }
        }
    }

    Component {
        id: inboxComp
        InboxShell { height: page.height }
    }

    TestCase {
        name: "CompanyShell"
        when: windowShown

        function find(root, name) {
            var item = findChild(root, name)
            verify(item, "no " + name)
            return item
        }
        function makeShell(width) {
            verify(Company.start([], true))
            return createTemporaryObject(shellComp, page, { width: width })
        }

        function test_layout_data() {
            return [
                { tag: "999", width: 999, wide: false },
                { tag: "1000", width: 1000, wide: true }
            ]
        }
        // 1000 pixels is wide: the rail and the tasks workspace; 999 the bottom bar and the
        // narrow tasks screen on a stack of the tab's own.
        function test_layout(data) {
            var shell = makeShell(data.width)
            compare(shell.wide, data.wide)
            compare(find(shell, "rail").visible, data.wide)
            compare(find(shell, "bottomBar").active, !data.wide)
            if (data.wide)
                compare(find(shell, "rail").width, 248)
            var tasks = shell.tabView(2)
            verify(tasks)
            if (data.wide) {
                tryVerify(function () { return findChild(tasks, "tasksWorkspace") !== null }, 5000)
                compare(findChild(shell, "tasksScreen"), null)
            } else {
                compare(tasks.objectName, "tasksStack")
                var screen = null
                tryVerify(function () { screen = findChild(tasks, "tasksScreen"); return screen !== null }, 5000)
                compare(screen.stack, tasks)
                compare(findChild(shell, "tasksWorkspace"), null)
            }
        }

        // Every tab view is made with the shell and is the same object after switches and a
        // resize; the selected tab and its title survive the resize; only the tasks view
        // follows the width.
        function test_tabsStayAlive() {
            var shell = makeShell(1200)
            var views = []
            for (var i = 0; i < 5; ++i) {
                views.push(shell.tabView(i))
                verify(views[i], "tab " + i + " made at once")
                compare(find(shell, "page" + i).visible, i === 0)
            }
            compare(views[0].embedded, true)
            compare(views[3].embedded, true)
            mouseClick(find(shell, "railRow3"))
            mouseClick(find(shell, "railRow1"))
            mouseClick(find(shell, "railRow4"))
            compare(shell.tab, 4)
            compare(find(shell, "appBar").title, I18n.l.navProfile)
            for (i = 0; i < 5; ++i)
                compare(shell.tabView(i), views[i], "tab " + i + " kept across switches")

            shell.width = 999
            waitForRendering(shell)
            compare(shell.tab, 4)
            compare(find(shell, "appBar").title, I18n.l.navProfile)
            verify(find(shell, "navItem4").selected)
            compare(find(shell, "page4").visible, true)
            for (i = 0; i < 5; ++i) {
                if (i !== 2)
                    compare(shell.tabView(i), views[i], "tab " + i + " kept across the resize")
            }
            verify(shell.tabView(2) !== views[2])
            mouseClick(find(shell, "navItem0"))
            compare(shell.tab, 0)
            compare(find(shell, "appBar").title, I18n.l.profileManagerPanel)
        }

        // The Russian bar calls the first tab "Панель".
        function test_panelLabel() {
            var shell = makeShell(999)
            Company.setLanguage("ru")
            compare(find(shell, "navItem0").label, "Панель")
            Company.setLanguage("en")
            compare(find(shell, "navItem0").label, "Panel")
        }

        // Each tab chosen through the rail (wide) or the bottom bar (narrow) is the model's
        // tab: its view alone shows, under its title, and its row alone is selected.
        function test_tabsByKind_data() {
            return [
                { tag: "wide", width: 1200, row: "railRow" },
                { tag: "narrow", width: 900, row: "navItem" }
            ]
        }
        function test_tabsByKind(data) {
            var shell = makeShell(data.width)
            var tabs = [
                { tab: CompanyNavigation.PanelTab, title: I18n.l.profileManagerPanel },
                { tab: CompanyNavigation.ChatTab, title: I18n.l.navChat },
                { tab: CompanyNavigation.TasksTab, title: I18n.l.navTasks },
                { tab: CompanyNavigation.AnalyticsTab, title: I18n.l.statsTitle },
                { tab: CompanyNavigation.ProfileTab, title: I18n.l.navProfile }
            ]
            for (var i = tabs.length - 1; i >= 0; --i) {
                var row = find(shell, data.row + tabs[i].tab)
                waitForRendering(row)
                mouseClick(row)
                compare(shell.nav.tab, tabs[i].tab)
                compare(find(shell, "appBar").title, tabs[i].title)
                for (var j = 0; j < tabs.length; ++j) {
                    compare(find(shell, "page" + tabs[j].tab).visible, i === j, "tab " + j + " shown")
                    compare(find(shell, data.row + tabs[j].tab).selected, i === j, "row " + j + " selected")
                }
            }
        }

        // Every kind of company page opened through the shell's navigation is the right page
        // on top of the shell; the navigation names it while it is open, and Back (Escape)
        // closes it, the navigation knowing.
        function test_pagesByKind_data() {
            return [
                { tag: "dashboard", kind: CompanyNavigation.Dashboard, name: "managerDashboard" },
                { tag: "company", kind: CompanyNavigation.Company, name: "companyScreen" },
                { tag: "packages", kind: CompanyNavigation.Packages, name: "packagesPage", props: { domain: "" } },
                { tag: "invoices", kind: CompanyNavigation.Invoices, name: "invoicesScreen" },
                { tag: "task overview", kind: CompanyNavigation.Tasks, name: "companyTasksScreen" },
                { tag: "analytics", kind: CompanyNavigation.Analytics, name: "companyAnalyticsScreen", props: { domain: "" } },
                { tag: "team chats", kind: CompanyNavigation.Chats, name: "companyChatsScreen" },
                { tag: "directory", kind: CompanyNavigation.Directory, name: "companyDirectoryPage" },
                { tag: "task views", kind: CompanyNavigation.TaskViews, name: "taskViewsPage" }
            ]
        }
        function test_pagesByKind(data) {
            var shell = makeShell(1200)
            compare(shell.nav.pageCount, 0)
            var opened = shell.nav.open(data.kind, data.props || {})
            verify(opened)
            compare(shell.stack.depth, 2)
            compare(shell.stack.currentItem, opened)
            compare(opened.objectName, data.name)
            compare(opened.navigation, shell.nav)
            compare(shell.nav.pages, [data.kind])
            verify(shell.nav.isOpen(data.kind))
            if (data.kind === CompanyNavigation.Dashboard)
                compare(opened.embedded, false)
            waitForRendering(opened)
            tryVerify(function () { return opened.activeFocus }, 5000, "the page has the keyboard")
            keyClick(Qt.Key_Escape)
            compare(shell.stack.depth, 1)
            tryCompare(shell.nav, "pageCount", 0)
            verify(!shell.nav.isOpen(data.kind))
        }

        // A page opened from a page through the navigation stacks on it, and the navigation
        // follows both: the page below going takes the one above with it.
        function test_pageFromAPageIsFollowed() {
            var shell = makeShell(1200)
            var company = shell.nav.open(CompanyNavigation.Company)
            var packages = company.navigation.open(CompanyNavigation.Packages, { domain: "" })
            compare(shell.stack.depth, 3)
            compare(shell.nav.pages, [CompanyNavigation.Company, CompanyNavigation.Packages])
            CompanyPageActions.close(company)
            compare(shell.stack.depth, 1)
            tryCompare(shell.nav, "pageCount", 0)
        }

        // A page opened from the embedded dashboard goes over the whole shell; its back button
        // and Escape pop it, and the tab underneath is as it was.
        function test_pagesFromTheDashboard() {
            var shell = makeShell(1200)
            var dashboard = shell.tabView(0)
            var opened = CompanyPageActions.open(dashboard, CompanyNavigation.Company, {})
            verify(opened)
            compare(shell.stack.depth, 2)
            compare(shell.stack.currentItem, opened)
            compare(opened.objectName, "companyScreen")
            verify(opened.visible)
            mouseClick(find(opened, "pageBar"), 28, 28)
            compare(shell.stack.depth, 1)
            compare(shell.tabView(0), dashboard)

            opened = CompanyPageActions.open(dashboard, CompanyNavigation.Invoices, {})
            compare(opened.objectName, "invoicesScreen")
            tryVerify(function () { return opened.activeFocus })
            keyClick(Qt.Key_Escape)
            compare(shell.stack.depth, 1)

            // The directory page's manager row opens the dashboard as a page with its bar.
            var directory = CompanyPageActions.open(dashboard, CompanyNavigation.Directory, {})
            compare(directory.objectName, "companyDirectoryPage")
            compare(find(directory, "pageBar").title, I18n.l.dashDirectory)
            find(directory, "directoryScreen").managerPanelRequested()
            compare(shell.stack.depth, 3)
            compare(shell.stack.currentItem.embedded, false)
            CompanyPageActions.close(shell.stack.currentItem)
            compare(shell.stack.depth, 2)
            CompanyPageActions.close(directory)
            compare(shell.stack.depth, 1)

            // The profile tab's settings go over the whole shell as well.
            shell.tab = 4
            find(shell.tabView(4), "settingsRow").tap()
            compare(shell.stack.depth, 2)
            compare(shell.stack.currentItem.objectName, "settingsPage")
            shell.stack.pop()
        }

        function test_taskViewsPageFollowsTheWidth() {
            var shell = makeShell(1200)
            var page = CompanyPageActions.open(shell.tabView(0), CompanyNavigation.TaskViews, {})
            compare(page.wide, true)
            tryVerify(function () { return findChild(page, "tasksWorkspace") !== null }, 5000)
            shell.width = 900
            compare(page.wide, false)
            var screen = null
            tryVerify(function () { screen = findChild(page, "tasksScreen"); return screen !== null }, 5000)
            compare(screen.stack, shell.stack)
            tryVerify(function () { return findChild(page, "tasksWorkspace") === null }, 5000)
            shell.width = 1200
            tryVerify(function () { return findChild(page, "tasksWorkspace") !== null }, 5000)
            CompanyPageActions.close(page)
        }

        // Narrowed below 1000 pixels after opening, the page's tasks still open: a list's page
        // and then a task's detail go onto the shell's stack.
        function test_taskOpensAfterNarrowing() {
            verify(Company.start([], true))
            var win = createTemporaryObject(shellWindowComp, page, { width: 1200 })
            verify(win)
            tryCompare(win, "visible", true)
            var shell = win.shell
            var page_ = CompanyPageActions.open(shell.tabView(0), CompanyNavigation.TaskViews, {})
            tryCompare(page_, "wide", true)
            win.width = 900
            tryCompare(page_, "wide", false)
            var screen = null
            tryVerify(function () { screen = findChild(page_, "tasksScreen"); return screen !== null }, 5000)
            var depth = shell.stack.depth
            var entry = null
            tryVerify(function () {
                for (var i = 0; i < screen.list.count; ++i) {
                    screen.list.positionViewAtIndex(i, ListView.Contain)
                    var slot = screen.list.itemAtIndex(i)
                    if (slot && slot.item && slot.item.objectName === "tasksPersonal") {
                        entry = slot.item
                        return true
                    }
                }
                return false
            }, 5000, "the personal entry")
            waitForRendering(entry)
            mouseClick(entry)
            tryCompare(shell.stack, "depth", depth + 1)
            var listPage = shell.stack.currentItem
            compare(listPage.objectName, "taskListScreen")
            var personal = null
            tryVerify(function () { personal = findChild(listPage, "personalList"); return personal !== null }, 5000)
            var row = null
            tryVerify(function () {
                for (var i = 0; i < personal.count; ++i) {
                    personal.positionViewAtIndex(i, ListView.Contain)
                    var slot = personal.itemAtIndex(i)
                    if (slot && slot.item && slot.item.objectName.indexOf("taskRow_") === 0) {
                        row = slot.item
                        return true
                    }
                }
                return false
            }, 5000, "a task row")
            waitForRendering(row)
            mouseClick(row, row.width * 0.6, row.height / 2)
            tryCompare(shell.stack, "depth", depth + 2)
            compare(shell.stack.currentItem.objectName, "taskDetail")
            tryCompare(shell.stack.currentItem.model, "present", true)
            shell.stack.pop()
            shell.stack.pop()
            CompanyPageActions.close(page_)
        }

        // The company page: the active domains (pending orders left out), a domain with a
        // hosting service opens its mailboxes with the domain unchanged, one without does
        // nothing; the buy row opens the catalogue.
        function test_companyPage() {
            var shell = makeShell(1200)
            Company.answerDomains('[{"domain":"one.az","is_entitled":true,"corvana_service_id":7,"staff_count":3,"email_limit":10},'
                                  + '{"domain":"wait.az","corvana_status":"waiting"},'
                                  + '{"domain":"bare.az","is_entitled":false}]')
            var screen = CompanyPageActions.open(shell.tabView(0), CompanyNavigation.Company, {})
            var list = find(screen, "companyList")
            // The session's stored domains show until the synchronised ones are in.
            tryVerify(function () {
                list.forceLayout()
                return list.count === 2 && list.itemAtIndex(0).title === "one.az"
            }, 5000)
            var first = list.itemAtIndex(0)
            var second = list.itemAtIndex(1)
            compare(first.title, "one.az")
            compare(first.subtitle, "3 / 10 mailboxes")
            compare(first.iconColor, AppColors.accent)
            compare(second.title, "bare.az")
            compare(second.iconColor, AppColors.danger)
            verify(find(screen, "buyRow").visible)
            verify(find(screen, "signInHint").visible)
            compare(findChild(screen, "packagesSection"), null)

            mouseClick(second)
            compare(shell.stack.depth, 2)
            mouseClick(first)
            compare(shell.stack.depth, 3)
            compare(shell.stack.currentItem.domain.domain, "one.az")
            compare(shell.stack.currentItem.domain.staffCount, 3)
            shell.stack.pop()

            mouseClick(find(screen, "buyRow"))
            compare(shell.stack.currentItem.objectName, "packagesPage")
            shell.stack.pop()
        }

        // With no active domain (the only one an order not yet active), the page says so and
        // holds the package catalogue itself, with its title; a co-manager gets neither.
        function test_companyPageWithoutDomainsEmbedsTheCatalogue() {
            var shell = makeShell(1200)
            Company.answerDomains('[{"domain":"wait.az","corvana_status":"waiting"}]')
            var screen = CompanyPageActions.open(shell.tabView(0), CompanyNavigation.Company, {})
            var list = find(screen, "companyList")
            tryVerify(function () { return find(screen, "noDomains").visible }, 5000)
            compare(list.count, 0)
            var section = find(screen, "packagesSection")
            verify(section.visible)
            verify(section.showTitle)
            compare(findChild(screen, "catalogueRow"), null)
            verify(!find(screen, "buyRow").visible)
        }

        function test_companyPageOfACoManager() {
            verify(Company.start(["rashad@nurlan-tikinti.az"], false))
            var shell = createTemporaryObject(shellComp, page, { width: 1200 })
            var screen = CompanyPageActions.open(shell.tabView(0), CompanyNavigation.Company, {})
            var list = find(screen, "companyList")
            tryVerify(function () { return list.count > 0 })
            verify(!find(screen, "buyRow").visible)
            compare(findChild(screen, "packagesSection"), null)
            verify(!find(screen, "signInHint").visible)
        }

        function test_invoiceSheet() {
            var shell = makeShell(1200)
            var invoice = Company.invoice('{"id":41,"number":"2026-0012","status":"unpaid","total":4.9}')
            var host = InvoiceSheets.showInvoiceSheet(shell.tabView(0), invoice)
            verify(host)
            tryCompare(host.panel, "shownAs", PanelForm.Dialog)
            var sheet = host.panel.contentItem
            tryVerify(function () { return sheet !== null && sheet.visible })
            compare(find(sheet, "invoiceLabel").text, "Invoice #2026-0012")
            compare(find(sheet, "invoiceAmount").text, "4.90 ₼")
            compare(find(sheet, "invoiceStatus").text, I18n.l.invStatusUnpaid)
            mouseClick(find(sheet, "invoiceClose"))
            tryCompare(host.panel, "isOpen", false)

            // Without a number the label takes the id.
            host = InvoiceSheets.showInvoiceSheet(shell.tabView(0), Company.invoice('{"id":41,"status":"refunded","total":0.7}'))
            tryVerify(function () { return host.panel.contentItem !== null })
            compare(find(host.panel.contentItem, "invoiceLabel").text, "Invoice #41")
            compare(find(host.panel.contentItem, "invoiceAmount").text, "0.70 ₼")
            compare(find(host.panel.contentItem, "invoiceStatus").text, I18n.l.invStatusRefunded)
            host.panel.close()
        }

        // The manager panel as a page of the inbox shell: its company pages go onto that
        // shell's stack, and back comes to the dashboard.
        function test_pagesFromTheInboxDashboard() {
            verify(Company.start(["nurlan@nurlan-tikinti.az"], true))
            var shell = createTemporaryObject(inboxComp, page, { width: 1200 })
            shell.openManagerPanel()
            compare(shell.stack.depth, 2)
            var dashboard = shell.stack.currentItem
            compare(dashboard.embedded, false)
            var opened = CompanyPageActions.open(dashboard, CompanyNavigation.Company, {})
            compare(shell.stack.depth, 3)
            compare(shell.stack.currentItem, opened)
            mouseClick(find(opened, "pageBar"), 28, 28)
            compare(shell.stack.depth, 2)
            compare(shell.stack.currentItem, dashboard)
        }
    }
}
