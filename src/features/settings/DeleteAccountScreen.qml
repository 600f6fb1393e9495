import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Settings

// The account deletion page: what goes and what stays, for a manager the note on the
// hosting account with a way to write to support, the confirmation tick and the button.
// After the deletion the stack returns to its first page, where the root view shows what
// the session holds next.
Item {
    id: page
    objectName: "deleteAccountScreen"
    AccountBound.closes: true
    // The page takes the keyboard when it comes; Escape leaves it.
    focus: true
    Keys.onEscapePressed: page.close()

    // The shell's page stack, for the pages this one opens.
    property Item stack: null
    /// The company manager's account instead of the active mailbox's.
    property bool manager: false

    readonly property alias model: vm

    DeleteAccountModel {
        id: vm
        manager: page.manager
        onCloseRequested: page.close()
    }

    function close() {
        const s = page.stack || page.T.StackView.view
        if (s && s.currentItem === page)
            s.pop()
    }

    function remove() {
        vm.deleteAccount().then(function (result) {
            if (!result.ok)
                return
            const s = page.stack || page.T.StackView.view
            if (s && s.depth > 1)
                s.pop(s.get(0), T.StackView.Immediate)
        })
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.background
    }

    SovraAppBar {
        id: bar
        width: parent.width
        title: page.manager ? I18n.l.profileDeleteManager : I18n.l.settingsDeleteAccount
        leadingIcon: "arrow_back"
        leadingTooltip: I18n.l.commonClose
        onLeadingClicked: page.close()
    }

    KeepInView { flickable: flick }
    Flickable {
        id: flick
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.height + 12 + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 16
            y: 12
            width: flick.width - 32
            spacing: 8

            AppIcon {
                name: "warning_amber"
                size: 40
                color: AppColors.danger
            }
            StyledText {
                objectName: "deleteAddress"
                visible: vm.address !== ""
                width: parent.width
                wrapMode: Text.Wrap
                textStyle: AppTypography.rowTitle
                text: vm.address
            }
            StyledText {
                width: parent.width
                wrapMode: Text.Wrap
                textStyle: AppTypography.body
                text: I18n.l.delWarning
            }
            Item { width: 1; height: 8 }
            StyledText {
                width: parent.width
                wrapMode: Text.Wrap
                textStyle: AppTypography.groupLabel
                text: I18n.l.delWillGo
            }
            StyledText {
                width: parent.width
                wrapMode: Text.Wrap
                textStyle: AppTypography.body
                color: AppColors.textSecondary
                text: I18n.l.delWillGoList
            }
            Item { width: 1; height: 8 }
            StyledText {
                width: parent.width
                wrapMode: Text.Wrap
                textStyle: AppTypography.groupLabel
                text: I18n.l.delWillStay
            }
            StyledText {
                width: parent.width
                wrapMode: Text.Wrap
                textStyle: AppTypography.body
                color: AppColors.textSecondary
                text: I18n.l.delWillStayText
            }
            Item { width: 1; height: 8 }
            ErrorBanner {
                visible: page.manager
                tone: "info"
                message: I18n.l.delCorvanaNote(vm.supportAddress)
            }
            SovraTextButton {
                id: writeButton
                objectName: "writeToSupport"
                visible: page.manager
                text: I18n.l.delWriteTo(vm.supportAddress)
                leftPadding: 8
                contentItem: Row {
                    spacing: 8
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "mail_outline"
                        size: 20
                        color: writeButton.labelColor
                    }
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.buttonLabel
                        color: writeButton.labelColor
                        text: writeButton.text
                    }
                }
                onClicked: vm.mailUs()
            }
            ErrorBanner {
                objectName: "deleteBanner"
                visible: vm.errorText !== ""
                tone: "danger"
                message: vm.errorText
            }
            T.CheckBox {
                id: confirmBox
                objectName: "confirmBox"
                width: parent.width
                enabled: !vm.busy
                checked: vm.confirmed
                onToggled: vm.confirmed = checked
                text: I18n.l.delConfirmBox
                padding: 10
                spacing: 12
                hoverEnabled: true
                implicitHeight: Math.max(implicitIndicatorHeight, implicitContentHeight) + topPadding + bottomPadding
                indicator: Rectangle {
                    implicitWidth: 18
                    implicitHeight: 18
                    x: confirmBox.leftPadding
                    y: confirmBox.topPadding + (confirmBox.availableHeight - height) / 2
                    radius: 2
                    color: confirmBox.checked ? (confirmBox.enabled ? AppColors.danger : AppColors.textMuted) : "transparent"
                    border.width: confirmBox.checked ? 0 : 2
                    border.color: confirmBox.enabled ? AppColors.textSecondary : AppColors.textMuted
                    AppIcon {
                        anchors.centerIn: parent
                        name: "check"
                        size: 16
                        color: AppColors.onAccent
                        visible: confirmBox.checked
                    }
                }
                contentItem: StyledText {
                    leftPadding: confirmBox.indicator.width + confirmBox.spacing
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    textStyle: AppTypography.body
                    color: confirmBox.enabled ? AppColors.text : AppColors.textMuted
                    text: confirmBox.text
                }
                background: Rectangle {
                    radius: 8
                    color: "transparent"
                    visible: confirmBox.visualFocus
                    border.width: Theme.focusRingWidth
                    border.color: Theme.focusRing
                }
            }
            Item {
                visible: vm.busy
                width: parent.width
                height: 46
                SovraSpinner {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    strokeWidth: 2
                }
            }
            SecondaryButton {
                objectName: "deleteButton"
                visible: !vm.busy
                width: parent.width
                destructive: true
                label: I18n.l.delButton
                onClicked: page.remove()
                // Armed only while the box is ticked.
                Binding on enabled { value: vm.canDelete }
            }
        }
    }
}
