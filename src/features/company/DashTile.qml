import QtQuick
import Sovra

// One key figure: a rounded bordered card with a glyph, the value (shrunk to fit) and
// the label on up to two lines; a tap opens the figure's page.
Rectangle {
    id: tile
    property string icon: ""
    property string value: ""
    property string label: ""
    /// The value's style; the dashboard works it out once for all its tiles.
    property var valueStyle: AppTypography.rowTitle
    signal tap()

    radius: 14
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.border
    Accessible.role: Accessible.Button
    Accessible.name: label + " " + value
    Accessible.onPressAction: tile.tap()

    Ink {
        radius: tile.radius
        hovered: mouse.containsMouse
        pressed: mouse.pressed
    }
    Column {
        x: 8
        width: tile.width - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: tile.icon
            size: 22
            color: AppColors.accent
        }
        StyledText {
            objectName: "tileValue"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: tile.valueStyle
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            text: tile.value
        }
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: AppTypography.rowSubtitle
            text: tile.label
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tap()
    }
}
