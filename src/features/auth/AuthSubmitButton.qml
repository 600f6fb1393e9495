import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Auth

// The sign-in card's submit button: filled with #C6FB4B in both palettes, its label bold
// in #10210A. While `busy` a small spinner in #10210A takes the label's place and taps
// (and Enter or Space) do nothing.
T.Button {
    id: control
    property string label: ""
    property bool busy: false

    readonly property bool reacting: !busy && enabled
    implicitWidth: Math.max(120, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 50
    leftPadding: 20
    rightPadding: 20
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: label

    contentItem: Item {
        implicitWidth: labelText.implicitWidth
        implicitHeight: labelText.implicitHeight
        SovraSpinner {
            objectName: "submitSpinner"
            visible: control.busy
            anchors.centerIn: parent
            width: 20
            height: 20
            strokeWidth: 2
            color: "#10210A"
        }
        StyledText {
            id: labelText
            visible: !control.busy
            anchors.centerIn: parent
            textStyle: AppTypography.adjust(AppTypography.buttonLabel, { weight: 700 })
            color: "#10210A"
            text: control.label
        }
    }
    background: Rectangle {
        radius: 12
        color: "#C6FB4B"
        // The focus ring stands just outside the button: the same fill in both palettes
        // would hide a ring drawn on its edge against the dark page.
        Rectangle {
            objectName: "focusRing"
            visible: control.visualFocus
            anchors.fill: parent
            anchors.margins: -4
            radius: parent.radius + 4
            color: "transparent"
            border.width: Theme.focusRingWidth
            border.color: Theme.focusRing
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "#10210A"
            opacity: !control.reacting ? 0 : control.down ? 0.16 : control.hovered ? 0.08 : 0
        }
    }
    // The button ignores taps while busy.
    MouseArea {
        anchors.fill: parent
        enabled: !control.reacting
        visible: enabled
        acceptedButtons: Qt.AllButtons
    }
    // Return and Enter come as the space bar (ButtonKeys): while busy none of them presses.
    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_Space && !control.reacting)
            event.accepted = true
    }
}
