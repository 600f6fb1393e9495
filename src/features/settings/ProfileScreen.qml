import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Accounts
import Sovra.Settings

// The profile tab as a scrolling content view. Which rows show follows the session: the
// account switcher and storage with a mailbox; the company section with a company session;
// the settings row always; security with a mailbox; the sign-out rows; the delete rows for
// an owner's mailbox or company session. Pages go on `stack`; the company's own pages are
// asked for through `managerPanelRequested` and `companyRequested`.
Item {
    id: screen
    objectName: "profileScreen"

    /// The shell's page stack, for the pages this one opens.
    property var stack: null

    /// The manager panel row was tapped (the shell opens the manager dashboard).
    signal managerPanelRequested()
    /// The mailboxes row was tapped (the shell opens the company page).
    signal companyRequested()

    ProfileTabModel { id: vm }
    readonly property alias model: vm

    /// The pages this view opens, on `stack`. Two-step setup left tells the model, however
    /// it left.
    SettingsNavigation {
        id: pages
        stack: screen.stack
        onPageClosed: (kind) => {
            if (kind === SettingsNavigation.TwoStep)
                vm.twoStepClosed()
        }
    }
    readonly property alias navigation: pages
    function confirmLogout() {
        confirm.ask(I18n.l.settingsSignOutTitle, I18n.l.settingsSignOutBody, I18n.l.settingsSignOutConfirm,
                    function (yes) {
                        if (yes)
                            vm.signOut()
                    })
    }

    function confirmCompanySignOut() {
        confirm.ask(I18n.l.profileSignOutCorvanaTitle, I18n.l.profileSignOutCorvanaBody, I18n.l.settingsSignOutConfirm,
                    function (yes) {
                        if (yes)
                            vm.signOutCompany()
                    })
    }

    // A row that takes no room while hidden.
    component TabRow: SettingsRow {
        height: visible ? implicitHeight : 0
    }

    KeepInView { flickable: scroller }
    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(scroller.width, 640)
            x: (scroller.width - width) / 2

            Loader {
                objectName: "profileSwitcherSlot"
                width: parent.width
                active: vm.mailbox
                visible: active
                sourceComponent: Column {
                    AccountSwitcher {
                        objectName: "profileSwitcher"
                        width: parent.width
                    }
                    StorageRow { width: parent.width }
                    AppDivider { width: parent.width }
                }
            }

            SectionHeader {
                objectName: "companySection"
                width: parent.width
                visible: vm.company
                height: visible ? implicitHeight : 0
                title: I18n.l.companyTitle
            }
            SettingsGroup {
                width: parent.width
                visible: vm.company
                TabRow {
                    objectName: "managerPanelRow"
                    visible: vm.company
                    icon: "bar_chart"
                    title: I18n.l.profileManagerPanel
                    subtitle: vm.managerSubtitle
                    onTap: screen.managerPanelRequested()
                }
                TabRow {
                    objectName: "mailboxesRow"
                    visible: vm.company
                    icon: "alternate_email"
                    title: I18n.l.companyMailboxes
                    subtitle: I18n.l.profileManageCompany
                    onTap: screen.companyRequested()
                }
            }

            SectionHeader { width: parent.width; title: I18n.l.profileSettings }
            SettingsGroup {
                width: parent.width
                SettingsRow {
                    objectName: "settingsRow"
                    icon: "settings_outlined"
                    title: I18n.l.profileSettings
                    onTap: pages.open(SettingsNavigation.Settings)
                }
            }

            SectionHeader {
                objectName: "securitySection"
                width: parent.width
                visible: vm.mailbox
                height: visible ? implicitHeight : 0
                title: I18n.l.settingsSecurity
            }
            SettingsGroup {
                width: parent.width
                visible: vm.mailbox
                TabRow {
                    objectName: "twoStepRow"
                    visible: vm.mailbox
                    icon: "security"
                    title: I18n.l.settingsTwoStep
                    value: vm.twoStep
                    onTap: pages.open(SettingsNavigation.TwoStep)
                }
                TabRow {
                    objectName: "passwordDevicesRow"
                    visible: vm.mailbox
                    icon: "lock"
                    title: I18n.l.settingsPasswordDevices
                    onTap: pages.open(SettingsNavigation.Security)
                }
            }

            Item { width: 1; height: 16 }
            SettingsGroup {
                width: parent.width
                TabRow {
                    objectName: "profileSignOut"
                    visible: vm.mailbox
                    icon: "logout_rounded"
                    title: I18n.l.settingsSignOut
                    destructive: true
                    onTap: if (vm.signOutEnabled) screen.confirmLogout()
                    trailing: Component { Item {} }
                }
                TabRow {
                    objectName: "companySignOut"
                    visible: vm.companyOwner
                    icon: "logout_rounded"
                    title: I18n.l.profileSignOutCorvana
                    destructive: true
                    onTap: screen.confirmCompanySignOut()
                    trailing: Component { Item {} }
                }
            }

            Item { width: 1; height: vm.deleteGroup ? 8 : 0 }
            SettingsGroup {
                width: parent.width
                visible: vm.deleteGroup
                TabRow {
                    objectName: "deleteAccountRow"
                    visible: vm.canDeleteAccount
                    icon: "delete_outline"
                    title: I18n.l.settingsDeleteAccount
                    destructive: true
                    onTap: pages.open(SettingsNavigation.DeleteAccount, { manager: false })
                }
                TabRow {
                    objectName: "deleteManagerRow"
                    visible: vm.companyOwner
                    icon: "delete_outline"
                    title: I18n.l.profileDeleteManager
                    destructive: true
                    onTap: pages.open(SettingsNavigation.DeleteAccount, { manager: true })
                }
            }
        }
    }

    ConfirmDialog { id: confirm }
}
