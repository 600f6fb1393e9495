import QtQuick
import Sovra

// A question with two text buttons, the cancelling one first: `ask(title, message,
// confirmText, answer)` opens it, and `answer(yes)` is called once, with false for Cancel,
// for a dialog dismissed any other way and once another account is active. The confirm
// button is in the danger colour.
SovraDialog {
    id: dialog
    objectName: "confirmDialog"
    property string confirmText: ""
    // A function, or null once answered (a QML property cannot be typed as one).
    property var _answer: null
    property bool _yes: false

    function ask(title, message, confirmText, answer) {
        dialog.title = title
        dialog.message = message
        dialog.confirmText = confirmText
        dialog._answer = answer
        dialog._yes = false
        // The safe answer has the focus each time, whatever had it when the question was
        // last answered.
        cancelButton.focus = true
        open()
    }

    onClosed: {
        const answer = _answer
        _answer = null
        // A yes given for an identity that is no longer the active one is no.
        if (typeof answer === "function")
            answer(_yes && dialog.AccountBound.current)
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 16
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: 0
            spacing: 4
            SovraTextButton {
                id: cancelButton
                objectName: "confirmCancel"
                Accessible.name: text
                // The safe answer has the focus when the question opens.
                focus: true
                text: I18n.l.commonCancel
                onClicked: dialog.close()
            }
            SovraTextButton {
                objectName: "confirmYes"
                Accessible.name: text
                text: dialog.confirmText
                labelColor: AppColors.danger
                onClicked: {
                    dialog._yes = true
                    dialog.close()
                }
            }
        }
    }
}
