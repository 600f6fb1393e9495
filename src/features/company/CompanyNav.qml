pragma Singleton
import QtQuick
import QtQuick.Templates as T

// Opens the company pages. A page goes on the stack of the nearest page that holds the
// control asking: the company shell's stack over its tabs, or the inbox shell's stack when
// the dashboard itself is a page there.
QtObject {
    enum Page {
        Dashboard,      // ManagerDashboard as a page: { }
        Mailboxes,      // MailboxesScreen: { domain: CompanyDomain }
        Company,        // CompanyScreen: { }
        Packages,       // PackagesPage: { domain: string (may be empty) }
        Invoices,       // InvoicesScreen: { }
        Tasks,          // CompanyTasksScreen: { }
        Analytics,      // CompanyAnalyticsScreen: { domain: string (may be empty), embedded: false }
        Chats,          // CompanyChatsScreen: { }
        Thread,         // CompanyThreadScreen: { pair: ChatPair, domain: string }
        Directory,      // the staff directory as a page titled "Company directory": { }
        TaskViews       // the task views as a page titled "Tasks": { } (wide or narrow as
                        // the width of the window goes)
    }

    readonly property var files: [
        "qrc:/Sovra/Company/ManagerDashboard.qml",
        "qrc:/Sovra/Company/MailboxesScreen.qml",
        "qrc:/Sovra/Company/CompanyScreen.qml",
        "qrc:/Sovra/Company/PackagesPage.qml",
        "qrc:/Sovra/Company/InvoicesScreen.qml",
        "qrc:/Sovra/Company/CompanyTasksScreen.qml",
        "qrc:/Sovra/Company/CompanyAnalyticsScreen.qml",
        "qrc:/Sovra/Company/CompanyChatsScreen.qml",
        "qrc:/Sovra/Company/CompanyThreadScreen.qml",
        "qrc:/Sovra/Company/CompanyDirectoryPage.qml",
        "qrc:/Sovra/Company/TaskViewsPage.qml"
    ]

    /// The stack that holds `control`'s page, or null.
    function stackOf(control) {
        for (let item = control; item; item = item.parent) {
            if (item.T.StackView.view)
                return item.T.StackView.view
        }
        return null
    }

    /// Pushes `page` with `props` over the page holding `from`; returns the new page, or
    /// null when `from` is on no stack.
    function open(from, page, props) {
        const stack = stackOf(from)
        if (!stack)
            return null
        if (page === CompanyNav.Page.Dashboard)
            props = Object.assign({ embedded: false }, props || {})
        return stack.push(files[page], props || {})
    }

    /// Pops the page holding `from` (and any page above it).
    function close(from) {
        const stack = stackOf(from)
        if (!stack)
            return
        for (let item = from; item; item = item.parent) {
            if (item.T.StackView.view === stack) {
                const below = stack.get(item.T.StackView.index - 1)
                if (below)
                    stack.pop(below)
                return
            }
        }
    }

    /// Shows `invoice` (a CorvanaInvoice) in a sheet over the window that holds `from`;
    /// returns the sheet's host, or null when `from` is in no window.
    function invoiceSheet(from, invoice) {
        return InvoiceSheets.showInvoiceSheet(from, invoice)
    }
}
