import QtQuick
import QtQuick.Templates as T
import Sovra

// A row of the security page: a leading glyph in its own colour, a one-line title, a
// one-line second line, and a trailing control (a chevron, an icon button) or none. Taps
// reach `clicked` only while `tappable`.
T.ItemDelegate {
    id: row
    property string iconName: ""
    property color iconColor: AppColors.textMuted
    property string subtitle: ""
    property bool tappable: false
    default property alias trailingData: trailingBox.data

    implicitWidth: 320
    implicitHeight: Math.max(56, column.implicitHeight + topPadding + bottomPadding)
    leftPadding: 16
    rightPadding: 16
    topPadding: 10
    bottomPadding: 10
    hoverEnabled: tappable
    enabled: true
    focusPolicy: tappable ? Qt.StrongFocus : Qt.NoFocus
    Accessible.name: text + (subtitle !== "" ? ", " + subtitle : "")

    contentItem: Item {
        AppIcon {
            id: icon
            name: row.iconName
            size: 24
            color: row.iconColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            id: column
            x: icon.width + 16
            width: parent.width - x - (trailingBox.width > 0 ? trailingBox.width + 8 : 0)
            anchors.verticalCenter: parent.verticalCenter
            StyledText {
                objectName: "rowTitle"
                width: parent.width
                textStyle: AppTypography.rowTitle
                text: row.text
                elide: Text.ElideRight
            }
            StyledText {
                objectName: "rowSubtitle"
                visible: text !== ""
                width: parent.width
                textStyle: AppTypography.rowSubtitle
                text: row.subtitle
                elide: Text.ElideRight
            }
        }
        // Hidden trailing controls take no room.
        Row {
            id: trailingBox
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        color: "transparent"
        Ink {
            enabled: row.tappable
            hovered: row.hovered && row.tappable
            focused: row.visualFocus
            pressed: row.down && row.tappable
        }
    }
}
