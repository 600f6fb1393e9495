import QtQuick
import QtQuick.Templates as T
import Sovra

// A small alert dialog of the task views: the title, content of its own (`body`) or a
// message, and its buttons in `actions`. A tap beside it or Escape closes it.
T.Dialog {
    id: alert
    AccountBound.closes: true
    FocusReturn.enabled: true
    property string message: ""
    property alias body: bodyHolder.data
    property alias actions: actionRow.data

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: Math.min(parent ? parent.width - 48 : 400, Math.max(320, implicitContentWidth + leftPadding + rightPadding))
    padding: 24
    topPadding: 20
    bottomPadding: 12
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: (Theme.animate ? 150 : 0) } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: (Theme.animate ? 100 : 0) } }

    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.dialogBackground
    }
    header: StyledText {
        objectName: "alertTitle"
        visible: alert.title !== ""
        text: alert.title
        textStyle: AppTypography.dialogTitle
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        wrapMode: Text.Wrap
    }
    contentItem: Item {
        implicitWidth: Math.max(messageText.visible ? messageText.implicitWidth : 0, bodyHolder.childrenRect.width)
        implicitHeight: messageText.visible ? messageText.implicitHeight : bodyHolder.childrenRect.height
        StyledText {
            id: messageText
            visible: alert.message !== ""
            width: parent.width
            text: alert.message
            textStyle: AppTypography.dialogContent
            wrapMode: Text.Wrap
        }
        Item {
            id: bodyHolder
            width: parent.width
        }
    }
    footer: Item {
        implicitHeight: actionRow.implicitHeight + 12
        implicitWidth: actionRow.implicitWidth + 24
        Row {
            id: actionRow
            anchors.right: parent.right
            anchors.rightMargin: 12
            spacing: 4
        }
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
}
