import QtQuick
import Sovra

// The snack bar: floating at the bottom, inset 12, radius 8, white 14 px text; dark
// palette surfaceRaised with an accent action, light palette #232935 with #B4A8FF.
// show(message[, actionLabel, onAction]) shows a message (always as plain text).
Item {
    id: bar
    property string message: ""
    property string actionLabel: ""
    // A function (or null): QML has no function type for a property.
    property var onAction: null
    property int timeout: 4000
    property bool open: false

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.margins: Theme.snackInset
    height: box.height
    visible: open || box.opacity > 0
    z: 1000

    function show(text, label, callback) {
        message = text
        actionLabel = label || ""
        onAction = callback || null
        open = true
        hideTimer.restart()
    }
    function hide() {
        open = false
    }

    Timer {
        id: hideTimer
        interval: bar.timeout
        onTriggered: bar.hide()
    }

    SoftShadow {
        anchors.fill: box
        radius: Theme.snackRadius
        elevation: 3
        opacity: box.opacity
        color: AppColors.withOpacity(AppColors.shadow, 35)
    }
    Rectangle {
        id: box
        width: parent.width
        height: Math.max(48, row.implicitHeight + 20)
        radius: Theme.snackRadius
        color: Theme.snackBackground
        opacity: bar.open ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: (Theme.animate ? 150 : 0) } }

        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            width: parent.width - 24
            spacing: 8
            StyledText {
                width: row.width - (action.visible ? action.width + row.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.snackText
                text: bar.message
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            SovraTextButton {
                id: action
                visible: bar.actionLabel !== ""
                text: bar.actionLabel
                labelColor: Theme.snackAction
                anchors.verticalCenter: parent.verticalCenter
                onClicked: {
                    var cb = bar.onAction
                    bar.hide()
                    if (cb) cb()
                }
            }
        }
    }
}
