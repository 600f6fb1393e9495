import QtQuick
import Sovra

// Above either layout while the active mailbox is a manager's view of a staff mailbox:
// "Manager view · <address>  Messages are not marked as read." and a Close button that
// signs the viewed mailbox out of this device.
Rectangle {
    id: bar
    objectName: "managerViewBar"

    /// The viewed mailbox's address ("" when there is none).
    property string address: ""
    signal closeRequested()

    /// Plain parts of the message, escaped so that no address is read as markup.
    function plain(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }
    readonly property string markup: "<b>" + plain(I18n.l.managerViewTitle) + "</b> · " + plain(address)
                                     + "&nbsp;&nbsp;<font color=\"" + AppColors.textMuted + "\">"
                                     + plain(I18n.l.managerViewNote) + "</font>"

    implicitHeight: Math.max(52, message.implicitHeight + 16)
    color: AppColors.surfaceRaised

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppColors.warning
    }
    AppIcon {
        id: eye
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: "visibility_outlined"
        size: 20
        color: AppColors.warning
    }
    StyledText {
        id: message
        objectName: "managerViewText"
        x: eye.x + eye.width + 12
        width: close.x - x - 8
        anchors.verticalCenter: parent.verticalCenter
        textStyle: AppTypography.adjust(AppTypography.meta, { color: AppColors.text })
        textFormat: Text.StyledText
        text: bar.markup
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    SovraTextButton {
        id: close
        objectName: "managerViewClose"
        Accessible.name: text
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: I18n.l.commonClose
        onClicked: bar.closeRequested()
    }
}
