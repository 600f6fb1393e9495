import QtQuick
import Sovra
import Sovra.People
import Sovra.Company

// One person of "Who has what": the avatar (32), the label and the counts (in the danger
// colour with an overdue task); tinted while the list is narrowed to this person. Only a row
// with an address can be tapped (or taken by Enter).
KeyRow {
    id: row
    /// The overview's person row.
    required property companyTaskPersonRow info

    signal tapped()

    readonly property bool tappable: info.email !== ""

    implicitWidth: 360
    implicitHeight: Math.max(52, texts.implicitHeight + 14)
    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: info.label
    Accessible.description: info.counts
    Accessible.onPressAction: if (row.tappable) row.tapped()
    interactive: tappable
    onActivated: row.tapped()

    Rectangle {
        objectName: "selectedTint"
        anchors.fill: parent
        visible: row.info.selected
        color: AppColors.accentSoft
    }
    Ink {
        visible: row.tappable
        hovered: mouse.containsMouse
        focused: row.keyFocus
        pressed: mouse.pressed || row.keyDown
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: row.tappable
        hoverEnabled: row.tappable
        cursorShape: row.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: row.tapped()
    }

    PersonAvatar {
        id: avatar
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        size: 32
        width: 32
        height: 32
        name: row.info.label
        email: row.info.email !== "" ? row.info.email : row.info.label
    }
    Column {
        id: texts
        x: avatar.x + avatar.width + 12
        width: row.width - x - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        StyledText {
            objectName: "personLabel"
            width: parent.width
            textStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 14.5 })
            text: row.info.label
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        StyledText {
            objectName: "personCounts"
            width: parent.width
            textStyle: AppTypography.rowSubtitle
            color: row.info.late ? AppColors.danger : AppColors.textMuted
            text: row.info.counts
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
