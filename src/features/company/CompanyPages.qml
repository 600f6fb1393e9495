import QtQuick
import Sovra.Company

// The company pages by kind (`CompanyNavigation.Page`), each page's component declared once,
// and their push onto a stack. Only `CompanyNavigation` makes this, at its first page: the
// pages open one another, so a page that named this would depend on itself.
QtObject {
    readonly property Component dashboardPage: Component { ManagerDashboard { embedded: false } }
    readonly property Component mailboxesPage: Component { MailboxesScreen {} }
    readonly property Component companyPage: Component { CompanyScreen {} }
    readonly property Component packagesPage: Component { PackagesScreen {} }
    readonly property Component invoicesPage: Component { InvoicesScreen {} }
    readonly property Component tasksPage: Component { CompanyTasksScreen {} }
    readonly property Component analyticsPage: Component { CompanyAnalyticsScreen { embedded: false } }
    readonly property Component chatsPage: Component { CompanyChatsScreen {} }
    readonly property Component threadPage: Component { CompanyThreadScreen {} }
    readonly property Component directoryPage: Component { CompanyDirectoryScreen {} }
    readonly property Component taskViewsPage: Component { TaskViewsScreen {} }
    readonly property Component activationPage: Component { ActivationScreen {} }

    /// The component of the pages of `kind`.
    function page(kind) {
        switch (kind) {
        case CompanyNavigation.Dashboard: return dashboardPage
        case CompanyNavigation.Mailboxes: return mailboxesPage
        case CompanyNavigation.Company: return companyPage
        case CompanyNavigation.Packages: return packagesPage
        case CompanyNavigation.Invoices: return invoicesPage
        case CompanyNavigation.Tasks: return tasksPage
        case CompanyNavigation.Analytics: return analyticsPage
        case CompanyNavigation.Chats: return chatsPage
        case CompanyNavigation.Thread: return threadPage
        case CompanyNavigation.Directory: return directoryPage
        case CompanyNavigation.TaskViews: return taskViewsPage
        case CompanyNavigation.Activation: return activationPage
        }
        return null
    }

    /// Pushes a page of `kind` with `props` onto `stack`; a page that opens pages of its own
    /// is given `navigation`. Returns the page, or null.
    function push(stack, kind, props, navigation) {
        const given = Object.assign({}, props)
        if (kind !== CompanyNavigation.Thread && kind !== CompanyNavigation.Activation)
            given.navigation = navigation
        return stack.push(page(kind), given)
    }
}
