import QtQuick
import QtQuick.Templates as T
import Sovra

// The alert dialog of the mailbox administration: a title, a message or content of its own
// (`body`), and its buttons in `actions`, the cancelling one first. `answer(yes)` is called
// once when it closes: `yes` only when an action called `confirm()`; a tap beside it or
// Escape counts as cancel.
T.Dialog {
    id: dialog
    AccountBound.closes: true
    property string message: ""
    property alias body: bodyHolder.data
    property alias actions: actionRow.data
    /// Called once with the outcome when the dialog has closed.
    // A function the opener hands in: QML declares no function type for a property.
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
    // The keyboard's focus goes back to what opened the dialog.
    FocusReturn.enabled: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: Math.min(parent ? parent.width - 48 : 440, 440)
    padding: 24
    topPadding: 16
    bottomPadding: 8
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: (Theme.animate ? 150 : 0) } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: (Theme.animate ? 100 : 0) } }

    onClosed: {
        const answer = dialog.answer
        dialog.answer = null
        // A yes given for an identity that is no longer the active one is no.
        if (typeof answer === "function")
            answer(dialog._yes && dialog.AccountBound.current)
    }

    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.dialogBackground
    }
    header: StyledText {
        objectName: "dialogTitle"
        visible: dialog.title !== ""
        text: dialog.title
        textStyle: AppTypography.dialogTitle
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        wrapMode: Text.Wrap
    }
    contentItem: Item {
        implicitHeight: messageText.visible ? messageText.implicitHeight : bodyHolder.childrenRect.height
        StyledText {
            id: messageText
            objectName: "dialogMessage"
            visible: dialog.message !== ""
            width: parent.width
            text: dialog.message
            textStyle: AppTypography.dialogContent
            wrapMode: Text.Wrap
        }
        Item {
            id: bodyHolder
            width: parent.width
        }
    }
    footer: Item {
        implicitHeight: actionRow.implicitHeight + 16
        // One line of buttons at the end; stacked, end-aligned, when they do not fit.
        Grid {
            id: actionRow
            readonly property real needed: {
                let w = 0
                for (let i = 0; i < children.length; ++i)
                    w += children[i].implicitWidth
                return w + Math.max(0, children.length - 1) * spacing
            }
            anchors.right: parent.right
            anchors.rightMargin: 16
            spacing: 4
            horizontalItemAlignment: Grid.AlignRight
            columns: needed <= parent.width - 32 ? Math.max(1, children.length) : 1
        }
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
}
