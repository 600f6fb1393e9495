import QtQuick
import Sovra
import Sovra.Tasks

// Table or kanban, one setting for every board: a segmented switch 220 px wide, or with
// `compact` a strip of two tabs.
Item {
    id: modeSwitch
    property bool compact: false
    readonly property int mode: modes.mode

    implicitWidth: compact ? 320 : 220
    implicitHeight: compact ? 42 : segments.implicitHeight

    TaskBoardModeModel { id: modes }

    /// Shows every board in `value` (TaskBoardModeModel.Table or Kanban).
    function choose(value) {
        modes.mode = value
    }

    // A list of enum values: Qt 6.4's QML declares no list of them.
    readonly property var _values: [TaskBoardModeModel.Table, TaskBoardModeModel.Kanban]
    function _label(value) {
        return value === TaskBoardModeModel.Kanban ? I18n.l.boardModeKanban : I18n.l.boardModeTable
    }

    SegmentSwitch {
        id: segments
        objectName: "boardModeSegments"
        visible: !modeSwitch.compact
        width: 220
        height: parent.height
        values: modeSwitch._values
        selected: modes.mode
        labelOf: modeSwitch._label
        onChanged: (value) => modeSwitch.choose(value)
    }

    // The tab strip: each tab as wide as its label, a 2 px accent line under the chosen one,
    // a hairline along the bottom.
    Item {
        visible: modeSwitch.compact
        anchors.fill: parent
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 0.5
            color: AppColors.border
        }
        Row {
            x: 12
            height: parent.height
            Repeater {
                model: modeSwitch.compact ? modeSwitch._values : []
                Item {
                    id: tab
                    required property int modelData
                    readonly property bool isSelected: modelData === modes.mode
                    objectName: "boardModeTab" + modelData
                    width: label.implicitWidth + 16
                    height: parent.height
                    activeFocusOnTab: true
                    Keys.onReturnPressed: modeSwitch.choose(modelData)
                    Keys.onEnterPressed: modeSwitch.choose(modelData)
                    Keys.onSpacePressed: modeSwitch.choose(modelData)
                    Accessible.role: Accessible.Button
                    Accessible.name: label.text
                    Accessible.selectable: true
                    Accessible.selected: isSelected
                    Accessible.onPressAction: modeSwitch.choose(modelData)
                    Ink {
                        hovered: tapArea.containsMouse
                        focused: tab.activeFocus
                        pressed: tapArea.pressed
                    }
                    StyledText {
                        id: label
                        anchors.centerIn: parent
                        textStyle: AppTypography.make(14, tab.isSelected ? 600 : 500, null, 1.2,
                                                      tab.isSelected ? AppColors.text : AppColors.textMuted)
                        text: modeSwitch._label(tab.modelData)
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
                        onClicked: modeSwitch.choose(tab.modelData)
                    }
                }
            }
        }
    }
}
