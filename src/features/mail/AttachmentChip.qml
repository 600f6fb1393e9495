import QtQuick
import Sovra
import Sovra.Mail

// One file of a mail row: 168 wide, outlined with the border colour, radius 8. A badge in
// the file type's colour with the extension (or "•"), and the name without its extension
// on up to two lines, breakable after "_", "-" and ".". While the file is being opened
// (`busy`) the badge turns into a spinner and taps do nothing.
// The chip is its own outline: one item fewer per chip.
Rectangle {
    id: chip
    /// An Attachment.
    property var attachment
    /// "{folder id}:{uid}:{attachment id}".
    property string attachmentKey: ""
    property bool busy: false
    signal tapped()

    readonly property var info: MailRowLogic.chip(attachment)
    readonly property bool tappable: enabled && !busy

    implicitWidth: 168
    implicitHeight: 44
    width: implicitWidth
    height: implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: attachment ? String(attachment.name) : ""
    Accessible.onPressAction: if (chip.tappable) chip.tapped()

    radius: 8
    color: !chip.tappable ? "transparent" : area.pressed ? AppColors.pressed
           : area.containsMouse ? AppColors.hover : "transparent"
    border.width: 1
    border.color: AppColors.border
    Rectangle {
        objectName: "badge"
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        radius: 6
        color: AppColors.fileBadge(chip.info.extension)
        Text {
            objectName: "badgeText"
            anchors.centerIn: parent
            visible: !chip.busy
            textFormat: Text.PlainText
            font: MailRowStyles.chipBadgeFont
            color: "#FFFFFF"
            text: chip.info.badge
        }
        Loader {
            anchors.centerIn: parent
            active: chip.busy
            sourceComponent: SovraSpinner {
                objectName: "busySpinner"
                width: 16
                height: 16
                color: "#FFFFFF"
            }
        }
    }
    Text {
        objectName: "fileName"
        x: 46
        width: chip.width - x - 8
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        font: MailRowStyles.chipNameFont
        color: AppColors.text
        lineHeightMode: Text.FixedHeight
        lineHeight: MailRowStyles.chipNameLine
        text: chip.info.name
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: chip.tappable
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.tapped()
    }
}
