import QtQuick
import Sovra

// The ways into the administration: the team rows (on the first domain, when there is
// one) and the quick actions. A co-manager is offered no purchase and no invoices.
Column {
    id: actions
    property bool hasInsights: false
    property bool coManager: false
    /// The Tasks action's value ("" for none).
    property string tasksValue: ""
    /// The Invoices action's value ("" for none).
    property string invoicesValue: ""

    signal teamMailboxes()
    signal taskOverview()
    signal teamChats()
    signal newMailbox()
    signal buyPackage()
    signal staff()
    signal tasks()
    signal invoices()

    SectionHeader {
        visible: actions.hasInsights
        width: parent.width
        topSpace: 24
        title: I18n.l.dashTeamMailboxes
    }
    SettingsRow {
        objectName: "teamMailboxesRow"
        visible: actions.hasInsights
        width: parent.width
        icon: "groups"
        title: I18n.l.dashTeamMailboxes
        onTap: actions.teamMailboxes()
    }
    SettingsRow {
        objectName: "taskOverviewRow"
        visible: actions.hasInsights
        width: parent.width
        icon: "checklist"
        title: I18n.l.ctTitle
        onTap: actions.taskOverview()
    }
    SettingsRow {
        objectName: "teamChatsRow"
        visible: actions.hasInsights
        width: parent.width
        icon: "forum"
        title: I18n.l.ccTitle
        onTap: actions.teamChats()
    }

    SectionHeader {
        width: parent.width
        topSpace: 24
        title: I18n.l.dashActions
    }
    SettingsRow {
        objectName: "newMailboxAction"
        visible: actions.hasInsights
        width: parent.width
        icon: "add_circle"
        title: I18n.l.dashNewMailbox
        onTap: actions.newMailbox()
    }
    // Without a domain there is nowhere to make a mailbox: the row shows, and does nothing.
    SettingsRow {
        objectName: "newMailboxInert"
        visible: !actions.hasInsights
        width: parent.width
        icon: "add_circle"
        title: I18n.l.dashNewMailbox
    }
    SettingsRow {
        objectName: "buyPackageAction"
        visible: !actions.coManager
        width: parent.width
        icon: "shopping_bag"
        title: I18n.l.dashBuyPackageShort
        onTap: actions.buyPackage()
    }
    SettingsRow {
        objectName: "staffAction"
        width: parent.width
        icon: "people"
        title: I18n.l.dashStaff
        onTap: actions.staff()
    }
    SettingsRow {
        objectName: "tasksAction"
        width: parent.width
        icon: "task_alt"
        title: I18n.l.navTasks
        value: actions.tasksValue
        onTap: actions.tasks()
    }
    SettingsRow {
        objectName: "invoicesAction"
        visible: !actions.coManager
        width: parent.width
        icon: "receipt_long"
        title: I18n.l.invTitle
        value: actions.invoicesValue
        onTap: actions.invoices()
    }
}
