import QtQuick
import Sovra
import Sovra.Mail

// One file of a mail row: 168 wide, outlined with the border colour, radius 8. A badge in
// the file type's colour with the extension (or "•"), and the name without its extension
// on up to two lines, breakable after "_", "-" and ".". While the file is being opened
// (`busy`) the badge turns into a spinner and taps do nothing.
Item {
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

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: AppColors.border
        Ink {
            anchors.margins: 1
            radius: 7
            enabled: chip.tappable
            hovered: area.containsMouse
            pressed: area.pressed
        }
    }
    Rectangle {
        objectName: "badge"
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        radius: 6
        color: AppColors.fileBadge(chip.info.extension)
        StyledText {
            objectName: "badgeText"
            anchors.centerIn: parent
            visible: !chip.busy
            textStyle: MailRowStyles.chipBadge
            text: chip.info.badge
        }
        SovraSpinner {
            objectName: "busySpinner"
            anchors.centerIn: parent
            width: 16
            height: 16
            visible: chip.busy
            color: "#FFFFFF"
        }
    }
    StyledText {
        objectName: "fileName"
        x: 46
        width: chip.width - x - 8
        anchors.verticalCenter: parent.verticalCenter
        textStyle: MailRowStyles.chipName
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
