import QtQuick
import Sovra

// A round action of the person sheet with its label below: a 52 px circle in the accent
// colour (the sunken surface when disabled) holding the icon, or a spinner while `busy`;
// the label under it, at most two lines. Disabled (`enabled: false`) it takes no taps.
Item {
    id: action
    property string icon: ""
    property string label: ""
    property bool busy: false
    signal tapped()

    implicitWidth: 108
    implicitHeight: circle.height + 8 + caption.height
    width: 108

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (action.enabled) action.tapped()
    activeFocusOnTab: enabled
    Keys.onReturnPressed: action.tapped()
    Keys.onEnterPressed: action.tapped()
    Keys.onSpacePressed: action.tapped()

    Rectangle {
        id: circle
        objectName: "actionCircle"
        width: 52
        height: 52
        radius: 26
        anchors.horizontalCenter: parent.horizontalCenter
        color: action.enabled ? AppColors.accent : AppColors.surfaceSunken
        Behavior on color { ColorAnimation { duration: Theme.animate ? 200 : 0 } }

        AppIcon {
            visible: !action.busy
            anchors.centerIn: parent
            name: action.icon
            size: 22
            color: action.enabled ? AppColors.onAccent : AppColors.textSecondary
        }
        SovraSpinner {
            objectName: "actionSpinner"
            visible: action.busy
            anchors.fill: parent
            anchors.margins: 15
            strokeWidth: 2
            color: AppColors.onAccent
        }
        Ink {
            radius: 26
            enabled: action.enabled
            hovered: mouse.containsMouse
            focused: action.activeFocus
            pressed: mouse.pressed
        }
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: action.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: action.tapped()
        }
    }
    StyledText {
        id: caption
        y: circle.height + 8
        width: parent.width
        textStyle: AppTypography.rowSubtitle
        color: AppColors.text
        text: action.label
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
