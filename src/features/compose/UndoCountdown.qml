import QtQuick
import Sovra

// The undo bar's content: a ring that empties as the held-back seconds run out, the
// seconds left in it, and the label. `contentData`: { session, label }.
Item {
    id: countdown
    // The snack bar's content: a map ({ session, label }) made in C++.
    property var contentData: null
    readonly property QtObject session: contentData ? contentData.session : null
    readonly property int remaining: session ? session.remaining : 0
    readonly property int seconds: session ? session.seconds : 0

    objectName: "undoCountdown"
    implicitHeight: Math.max(26, label.implicitHeight)
    height: implicitHeight

    Item {
        id: ring
        width: 26
        height: 26
        anchors.verticalCenter: parent.verticalCenter
        ProgressArc {
            anchors.fill: parent
            strokeWidth: 2.2
            startAngle: 0
            spanAngle: 360
            color: AppColors.withOpacity(AppTypography.snackText.color, 18)
        }
        ProgressArc {
            objectName: "undoRing"
            readonly property real value: countdown.seconds > 0 ? countdown.remaining / countdown.seconds : 0
            anchors.fill: parent
            strokeWidth: 2.2
            startAngle: 0
            spanAngle: 360 * value
            visible: value > 0
            color: Theme.snackAction
        }
        StyledText {
            objectName: "undoSeconds"
            anchors.centerIn: parent
            textStyle: AppTypography.adjust(AppTypography.snackText, { size: 12, weight: 700 })
            text: countdown.remaining
        }
    }
    StyledText {
        id: label
        anchors.left: ring.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        textStyle: AppTypography.snackText
        text: countdown.contentData ? countdown.contentData.label : ""
        elide: Text.ElideRight
    }
}
