import QtQuick
import Sovra

// A strip of tabs that scrolls sideways: 42 high, 12 at each end, a 0.5 hairline in
// border along the bottom; the selected tab has a 2 px accent underline and a label of
// weight 600 in text, the others weight 500 in textMuted. A tap on any tab emits
// changed(value); the strip shows whatever `selected` the caller passes next.
Item {
    id: control
    property var values: []
    property var selected
    property var labelOf: function (v) { return String(v) }
    signal changed(var value)

    implicitHeight: 42
    implicitWidth: 420

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 0.5
        color: AppColors.border
    }
    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: tabs.width + 24
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: tabs
            x: 12
            height: parent.height
            Repeater {
                model: control.values
                Item {
                    id: tab
                    readonly property bool isSelected: modelData === control.selected
                    width: label.implicitWidth + 16
                    height: tabs.height
                    Accessible.role: Accessible.PageTab
                    Accessible.name: label.text
                    Ink {
                        hovered: tapArea.containsMouse
                        pressed: tapArea.pressed
                    }
                    StyledText {
                        id: label
                        anchors.centerIn: parent
                        textStyle: AppTypography.make(14, tab.isSelected ? 600 : 500, null, 1.2,
                                                      tab.isSelected ? AppColors.text : AppColors.textMuted)
                        text: control.labelOf(modelData)
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 2
                        color: tab.isSelected ? AppColors.accent : "transparent"
                    }
                    MouseArea {
                        id: tapArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: control.changed(modelData)
                    }
                }
            }
        }
    }
}
