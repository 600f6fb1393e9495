import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Mail

// One attachment of an opened message: its kind of file, its name (the sender's text, as
// plain text) and size, and a download mark that turns into a spinner while the file is
// being opened; a busy row ignores taps and clicks.
T.AbstractButton {
    id: row
    required property attachment attachment
    required property string iconName
    required property string sizeText
    property bool busy: false
    signal activated()

    implicitHeight: 60
    Accessible.role: Accessible.Button
    Accessible.name: String(attachment.name)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    // While the file opens, a press does nothing (the row keeps the focus and its ring).
    onClicked: if (!busy) activated()

    Ink {
        hovered: !row.busy && row.hovered
        pressed: !row.busy && row.down
        focused: row.visualFocus
    }

    AppIcon {
        id: kind
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: row.iconName
        size: 24
        color: AppColors.textSecondary
    }
    Column {
        x: kind.x + kind.width + 14
        width: trailing.x - x - 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        StyledText {
            objectName: "attachmentName"
            width: parent.width
            textStyle: AppTypography.rowTitle
            text: row.attachment ? String(row.attachment.name) : ""
            elide: Text.ElideMiddle
        }
        StyledText {
            visible: row.sizeText !== ""
            textStyle: AppTypography.rowSubtitle
            text: row.sizeText
        }
    }
    Item {
        id: trailing
        width: 24
        height: 24
        x: row.width - width - 16
        anchors.verticalCenter: parent.verticalCenter
        AppIcon {
            objectName: "downloadIcon"
            visible: !row.busy
            anchors.centerIn: parent
            name: "download_rounded"
            size: 22
            color: AppColors.textSecondary
        }
        SovraSpinner {
            objectName: "spinner"
            visible: row.busy
            anchors.centerIn: parent
            width: 18
            height: 18
        }
    }
    HoverHandler { cursorShape: row.busy ? Qt.ArrowCursor : Qt.PointingHandCursor }
}
