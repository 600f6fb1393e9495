import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Accounts
import Sovra.More

// The profile tab as a scrolling content view: the account switcher, then the settings
// (pushed as a page with its own title bar where the tab sits in a StackView) and signing
// out.
Item {
    id: screen
    objectName: "profileScreen"

    /// Where the settings page is pushed (a StackView); none shows no settings row.
    property var stack: null

    SessionModel { id: session }

    Component {
        id: settingsPage
        Rectangle {
            objectName: "settingsPage"
            color: AppColors.background
            SovraAppBar {
                id: bar
                width: parent.width
                title: I18n.l.profileSettings
                leadingIcon: "arrow_back_rounded"
                leadingTooltip: I18n.l.commonBack
                onLeadingClicked: parent.T.StackView.view.pop()
            }
            MoreScreen {
                anchors.top: bar.bottom
                anchors.bottom: parent.bottom
                width: parent.width
            }
        }
    }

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

            AccountSwitcher {
                objectName: "profileSwitcher"
                width: parent.width
            }
            AppDivider { width: parent.width }
            Item { width: 1; height: 8 }
            SettingsGroup {
                width: parent.width
                SettingsRow {
                    objectName: "settingsRow"
                    visible: screen.stack !== null
                    icon: "settings_outlined"
                    title: I18n.l.profileSettings
                    onTap: screen.stack.push(settingsPage)
                }
                SettingsRow {
                    objectName: "profileSignOut"
                    icon: "logout_rounded"
                    title: I18n.l.settingsSignOut
                    destructive: true
                    onTap: confirm.ask(I18n.l.settingsSignOutTitle, I18n.l.settingsSignOutBody,
                                       I18n.l.settingsSignOutConfirm, function (yes) {
                                           if (yes)
                                               session.signOut()
                                       })
                    trailing: Component { Item {} }
                }
            }
        }
    }

    ConfirmDialog { id: confirm }
}
