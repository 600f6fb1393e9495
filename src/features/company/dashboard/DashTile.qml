import QtQuick
import QtQuick.Templates as T
import Sovra

// One key figure: a rounded bordered card with a glyph, the value (shrunk to fit) and
// the label on up to two lines; a tap (or Enter, Space) opens the figure's page.
T.AbstractButton {
    id: tile
    property string glyph: ""
    property string value: ""
    property string label: ""
    /// The value's style; the dashboard works it out once for all its tiles.
    property textStyle valueStyle: AppTypography.rowTitle
    signal tap()

    readonly property real radius: 14
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: label + " " + value
    onClicked: tile.tap()

    background: Rectangle {
        radius: tile.radius
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.border
        Ink {
            radius: tile.radius
            hovered: tile.hovered
            pressed: tile.down
            focused: tile.visualFocus
        }
    }
    Column {
        x: 8
        width: tile.width - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: tile.glyph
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
}
