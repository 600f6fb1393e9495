import QtQuick
import QtQuick.Templates as T
import Sovra

// The main action of a form or sheet: full width, the call-to-action gradient with
// radius 12, label and icon in #0A1616, at least 48 high. With `busy` only an 18 px
// spinner (stroke 2) shows and taps are ignored; without an onClicked handler the
// button ignores taps too. A disabled primary button keeps its look.
T.Button {
    id: control
    property string label: ""
    property bool busy: false
    /// Icon name (T.Button's own `icon` is a grouped property).
    property string iconName: ""

    property bool _hasAction: false
    Component.onCompleted: _hasAction = ViewLogic.hasHandler(control, "clicked")

    readonly property bool reacting: control._hasAction && !control.busy && control.enabled
    text: label
    width: parent ? parent.width : implicitWidth
    implicitWidth: Math.max(Theme.filledMinWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(Theme.filledMinHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 24
    rightPadding: 24
    topPadding: 8
    bottomPadding: 8
    hoverEnabled: reacting
    // A busy button keeps the focus it has (a keyboard submit leaves it there); only a
    // button without action leaves the tab chain.
    focusPolicy: control._hasAction && control.enabled ? Qt.StrongFocus : Qt.NoFocus
    // Keys reach the button only while it reacts.
    Keys.onPressed: function (event) {
        if (!control.reacting && (event.key === Qt.Key_Space || event.key === Qt.Key_Select
                                  || event.key === Qt.Key_Return || event.key === Qt.Key_Enter))
            event.accepted = true
    }
    Accessible.name: label

    contentItem: Item {
        implicitWidth: control.busy ? 18 : content.implicitWidth
        implicitHeight: Math.max(18, content.implicitHeight)
        // Made while busy only: most buttons never are.
        Loader {
            active: control.busy
            anchors.centerIn: parent
            width: 18
            height: 18
            sourceComponent: SovraSpinner {
                objectName: "buttonSpinner"
                strokeWidth: 2
                color: "#0A1616"
            }
        }
        Row {
            id: content
            visible: !control.busy
            anchors.centerIn: parent
            spacing: 8
            AppIcon {
                visible: control.iconName !== ""
                name: control.iconName
                size: 20
                color: "#0A1616"
                anchors.verticalCenter: parent.verticalCenter
            }
            StyledText {
                textStyle: AppTypography.buttonLabel
                color: "#0A1616"
                text: control.label
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: CtaSurface {
        radius: 12
        Ink {
            radius: parent.radius
            enabled: control.reacting
            hovered: control.hovered
            focused: control.visualFocus
            pressed: control.down
            ringGap: 2
        }
    }
    // Swallow taps while the button does not react.
    MouseArea {
        anchors.fill: parent
        enabled: !control.reacting
        visible: enabled
        acceptedButtons: Qt.AllButtons
    }
}
