import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Accounts
import Sovra.Settings

// The security page: the two-step status (its row opens the setup page, or offers a
// refresh when the status could not be read), the password change, and the signed-in
// sessions with a close button on every row but this client's and, above one session,
// "Sign out of all other devices". A session closes only once the question that names its
// device has been answered yes, so a second press meant for the same row never reaches the
// next one; the keyboard then goes on to the next row's button (RowFocus).
Rectangle {
    id: screen
    objectName: "securityScreen"
    AccountBound.closes: true

    /// The shell's page stack, for the pages this one opens.
    property Item stack: null
    readonly property Item pages: stack ? stack : T.StackView.view
    readonly property alias model: security

    color: AppColors.background
    focus: true
    Keys.onEscapePressed: screen.close()

    function close() {
        if (screen.T.StackView.view)
            screen.T.StackView.view.pop()
    }

    SecurityModel { id: security }

    /// Asks before closing the session `id` of `device`; made on first use.
    function askClose(id, device) {
        if (!confirm.active)
            confirm.active = true
        confirm.item.ask(I18n.l.secCloseSessionTitle, I18n.l.secCloseSessionBody(device), I18n.l.secCloseSession,
                         function (yes) {
                             // After the dialog has given the keyboard back to the row's button.
                             if (yes)
                                 Qt.callLater(function () { security.revoke(id) })
                         })
    }
    Loader {
        id: confirm
        active: false
        sourceComponent: ConfirmDialog { objectName: "closeSessionQuestion" }
    }

    Component {
        id: twoFactorPage
        TwoFactorSetupScreen {}
    }
    Component {
        id: passwordPage
        ChangePasswordScreen {}
    }

    SovraAppBar {
        id: bar
        objectName: "securityBar"
        width: parent.width
        title: I18n.l.settingsSecurity
        leadingIcon: "arrow_back_rounded"
        leadingTooltip: I18n.l.commonBack
        onLeadingClicked: screen.close()
    }
    AppDivider {
        id: divider
        anchors.top: bar.bottom
        width: parent.width
    }

    KeepInView { flickable: scroller }
    Flickable {
        id: scroller
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(scroller.width, 720)
            x: (scroller.width - width) / 2

            SectionHeader {
                width: parent.width
                topSpace: 24
                title: I18n.l.secSignInSection
            }
            SecurityRow {
                id: twoFactorRow
                objectName: "twoFactorRow"
                width: parent.width
                text: I18n.l.settingsTwoStep
                subtitle: security.twoFactorText
                tappable: security.twoFactorOpens
                iconName: security.twoFactorView === SecurityModel.On ? "verified_user" : "shield"
                iconColor: security.twoFactorView === SecurityModel.On ? AppColors.success
                         : security.twoFactorView === SecurityModel.StatusFailed ? AppColors.danger
                         : AppColors.textMuted
                onClicked: if (tappable && screen.pages)
                               screen.pages.push(twoFactorPage, { stack: screen.pages })
                AppIcon {
                    visible: twoFactorRow.tappable
                    name: "chevron_right"
                    size: 22
                    color: AppColors.textMuted
                }
                // Made only when the status could not be read.
                Loader {
                    active: security.twoFactorView === SecurityModel.StatusFailed
                    sourceComponent: SovraIconButton {
                        objectName: "twoFactorRefresh"
                        iconName: "refresh"
                        tooltip: I18n.l.commonRefresh
                        onClicked: security.refreshTwoFactor()
                    }
                }
            }
            SecurityRow {
                objectName: "changePasswordRow"
                width: parent.width
                text: I18n.l.secChangePassword
                subtitle: I18n.l.secMailboxPassword
                iconName: "password"
                iconColor: AppColors.textSecondary
                tappable: true
                onClicked: if (screen.pages)
                               screen.pages.push(passwordPage, { stack: screen.pages })
                AppIcon {
                    name: "chevron_right"
                    size: 22
                    color: AppColors.textMuted
                }
            }

            SectionHeader {
                width: parent.width
                topSpace: 24
                title: I18n.l.secActiveSessions
            }
            // The placeholder and the failure are made only while they show.
            Loader {
                width: parent.width
                active: security.sessionsView === SecurityModel.Loading
                visible: active
                sourceComponent: RowsSkeleton {
                    objectName: "sessionsSkeleton"
                    rows: 3
                }
            }
            Loader {
                width: parent.width
                active: security.sessionsView === SecurityModel.Failed
                visible: active
                sourceComponent: Item {
                    height: failure.implicitHeight + 32
                    ErrorBanner {
                        id: failure
                        objectName: "sessionsError"
                        x: 16
                        y: 16
                        width: parent.width - 32
                        message: security.sessionsError
                    }
                }
            }
            // Only the rows that show are made for the first frame, the rest right after it.
            SessionListView {
                id: sessionRows
                objectName: "sessionRows"
                width: parent.width
                model: security.sessionsView === SecurityModel.List ? security.sessions : null
                viewTop: scroller.contentY - y
                viewHeight: scroller.height
                titleFont: AppTypography.rowTitle.font
                titleColor: AppTypography.rowTitle.color
                titleLine: Math.round(AppTypography.rowTitle.lineHeight * AppTypography.rowTitle.size)
                subtitleFont: AppTypography.rowSubtitle.font
                subtitleColor: AppTypography.rowSubtitle.color
                subtitleLine: Math.round(AppTypography.rowSubtitle.lineHeight * AppTypography.rowSubtitle.size)
                rowHeight: Math.max(56, titleLine + subtitleLine + 20)
                RowFocus.kept: true
                delegate: SessionRow {
                    onCloseRequested: screen.askClose(record.id, title)
                }
            }
            Item {
                visible: security.othersShown
                width: parent.width
                height: visible ? others.implicitHeight + 32 : 0
                SovraOutlinedButton {
                    id: others
                    objectName: "signOutOthers"
                    x: 16
                    y: 16
                    width: parent.width - 32
                    text: I18n.l.secSignOutOthers
                    iconName: "logout"
                    enabled: !security.othersBusy
                    onClicked: security.revokeOthers()
                }
            }
        }
    }
}
