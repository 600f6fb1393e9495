import QtQuick
import QtQuick.Templates as T
import Sovra

// Asks for the mailbox password before two-step verification is turned off. `answer(yes,
// password)` is called once when it closes; cancelling, a tap beside it or Escape is "no"
// and sends nothing. The field is emptied when the dialog closes.
T.Dialog {
    id: dialog
    objectName: "twoFactorOffDialog"
    AccountBound.closes: true
    FocusReturn.enabled: true
    /// Called once with the outcome when the dialog has closed.
    // A function (a QML property cannot be typed as one).
    property var answer: null
    property bool _yes: false

    function confirm() {
        _yes = true
        close()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: Math.min(parent ? parent.width - 48 : 420, 420)
    padding: 24
    topPadding: 16
    title: I18n.l.tfaDisableTitle

    onOpened: field.forceActiveFocus()
    onClosed: {
        const yes = _yes
        const password = field.text
        _yes = false
        field.clear()
        if (answer)
            answer(yes, password)
    }

    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.dialogBackground
    }
    header: StyledText {
        text: dialog.title
        textStyle: AppTypography.dialogTitle
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        wrapMode: Text.Wrap
    }
    contentItem: Column {
        spacing: 16
        StyledText {
            width: parent.width
            text: I18n.l.tfaDisableHint
            textStyle: AppTypography.dialogContent
            wrapMode: Text.Wrap
        }
        SovraTextField {
            id: field
            objectName: "twoFactorOffPassword"
            width: parent.width
            label: I18n.l.commonPassword
            echoMode: TextInput.Password
            passwordCharacter: "•"
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData | Qt.ImhHiddenText
            onAccepted: dialog.confirm()
        }
    }
    footer: Item {
        implicitHeight: buttons.implicitHeight + 16
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            spacing: 8
            SovraTextButton {
                objectName: "twoFactorOffCancel"
                text: I18n.l.commonCancel
                onClicked: dialog.close()
            }
            SovraTextButton {
                objectName: "twoFactorOffConfirm"
                text: I18n.l.tfaTurnOffConfirm
                labelColor: AppColors.danger
                onClicked: dialog.confirm()
            }
        }
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    T.Overlay.modeless: Rectangle { color: "transparent" }
}
