import QtQuick
import Sovra

// A segmented choice: a surfaceSunken track (radius 12, 3 inside), options sharing the
// width; the selected one a surfaceRaised block (radius 8), fill changes over 120 ms.
// Labels 14.5 px (600 text / 500 textMuted); with `sublabelOf` a second line at 12.5 px
// (accent / textMuted) the options are 52 high, else 40. Labels shrink to fit, never grow.
Item {
    id: control
    property var values: []
    property var selected
    property var labelOf: function (v) { return String(v) }
    property var sublabelOf: null
    signal changed(var value)

    readonly property bool twoLines: typeof sublabelOf === "function"
    // The options are 52 high with a second line, else 40; the track adds its 3 inside.
    implicitHeight: (twoLines ? 52 : 40) + 6
    implicitWidth: 320

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: AppColors.surfaceSunken
    }
    Row {
        id: row
        anchors.fill: parent
        anchors.margins: 3
        Repeater {
            model: control.values
            Item {
                id: option
                objectName: "segment"
                readonly property bool isSelected: modelData === control.selected
                width: control.values.length > 0 ? row.width / control.values.length : 0
                height: row.height
                Accessible.role: Accessible.RadioButton
                Accessible.checked: isSelected
                Accessible.name: mainLabel.text

                Rectangle {
                    objectName: "segmentFill"
                    anchors.fill: parent
                    radius: 8
                    color: AppColors.surfaceRaised
                    // The fill fades in and out; a change of palette is not animated.
                    opacity: option.isSelected ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: (Theme.animate ? 120 : 0) } }
                }
                Item {
                    anchors.fill: parent
                    Ink {
                        radius: 8
                        hovered: tapArea.containsMouse
                        pressed: tapArea.pressed
                    }
                }
                Column {
                    anchors.centerIn: parent
                    width: parent.width - 8
                    StyledText {
                        id: mainLabel
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        textStyle: AppTypography.make(14.5, option.isSelected ? 600 : 500, null, 0,
                                                      option.isSelected ? AppColors.text : AppColors.textMuted)
                        text: control.labelOf(modelData)
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: 6
                        elide: Text.ElideNone
                    }
                    StyledText {
                        visible: control.twoLines
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        textStyle: AppTypography.make(12.5, 500, null, 0,
                                                      option.isSelected ? AppColors.accent : AppColors.textMuted)
                        text: control.twoLines ? control.sublabelOf(modelData) : ""
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: 6
                    }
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
