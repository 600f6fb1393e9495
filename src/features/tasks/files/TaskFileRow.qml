import QtQuick
import Sovra
import Sovra.Tasks

// One file of a task: its kind, name and size; a tap opens it. The cross removes it, and
// while the file downloads for opening a ring stands in the cross's place.
Item {
    id: row
    property string name: ""
    property string sizeText: ""
    property string iconName: "insert_drive_file_outlined"
    property bool opening: false
    signal openRequested()
    signal removeRequested(Item control)

    implicitHeight: 56
    Accessible.role: Accessible.Button
    Accessible.name: name
    activeFocusOnTab: true
    Keys.onReturnPressed: row.openRequested()
    Keys.onEnterPressed: row.openRequested()
    Keys.onSpacePressed: row.openRequested()
    Accessible.onPressAction: row.openRequested()

    Ink {
        hovered: mouse.containsMouse
        pressed: mouse.pressed
        focused: row.activeFocus
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.openRequested()
    }
    AppIcon {
        id: kind
        objectName: "fileIcon"
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: row.iconName
        size: 22
        color: AppColors.textSecondary
    }
    Column {
        x: kind.x + kind.width + 14
        width: trailing.x - x - 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1
        StyledText {
            objectName: "fileName"
            width: parent.width
            textStyle: AppTypography.rowTitle
            text: row.name
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        StyledText {
            objectName: "fileSize"
            textStyle: AppTypography.meta
            text: row.sizeText
        }
    }
    Item {
        id: trailing
        width: 40
        height: 40
        x: row.width - width - 8
        anchors.verticalCenter: parent.verticalCenter
        SovraSpinner {
            objectName: "openingRing"
            visible: row.opening
            anchors.centerIn: parent
            width: 18
            height: 18
            strokeWidth: 2
        }
        SovraIconButton {
            id: removeButton
            objectName: "removeFile"
            visible: !row.opening
            anchors.fill: parent
            iconName: "close"
            iconSize: 18
            iconColor: AppColors.textMuted
            tooltip: I18n.l.taskUiDelete
            onClicked: row.removeRequested(removeButton)
        }
    }
}
