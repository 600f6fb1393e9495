import QtQuick
import Sovra
import Sovra.Compose

// What outlives a compose page, over the page stack: the undo bar of a held-back send
// (its ring counts down; Undo takes the message back) and the snack bars of the compose
// outbox. A snack bar that appears while the undo bar is up replaces it, and that sends
// the held-back message at once.
Item {
    id: host
    anchors.fill: parent
    z: 900

    property var outbox: ComposeRequests.outbox()
    /// Opens a compose page again (set by the navigator).
    property var reopen: null

    Connections {
        target: host.outbox
        function onNoticeChanged() {
            if (host.outbox.noticeText.length === 0) {
                notice.hide()
                return
            }
            if (host.outbox.undoActive)
                host.outbox.commit()
            notice.timeout = host.outbox.noticeDuration > 0 ? host.outbox.noticeDuration : 24 * 3600 * 1000
            notice.show(host.outbox.noticeText, host.outbox.noticeAction,
                        host.outbox.noticeAction.length > 0 ? function () { host.outbox.act() } : null)
        }
        function onReopenRequested(request) {
            if (host.reopen)
                host.reopen(request)
        }
    }

    Rectangle {
        id: undoBar
        objectName: "undo-send-bar"
        visible: host.outbox && host.outbox.undoActive
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        height: 52
        radius: 8
        color: AppColors.isDark ? AppColors.surfaceRaised : "#232935"
        Item {
            id: ring
            x: 14
            width: 26
            height: 26
            anchors.verticalCenter: parent.verticalCenter
            Canvas {
                anchors.fill: parent
                property real progress: host.outbox && host.outbox.undoSeconds > 0
                                        ? host.outbox.undoRemaining / host.outbox.undoSeconds : 0
                onProgressChanged: requestPaint()
                onPaint: {
                    var ctx = getContext("2d")
                    ctx.reset()
                    ctx.lineWidth = 2.2
                    ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.18)
                    ctx.beginPath(); ctx.arc(13, 13, 11, 0, 2 * Math.PI); ctx.stroke()
                    ctx.strokeStyle = "#B4A8FF"
                    ctx.beginPath(); ctx.arc(13, 13, 11, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * progress); ctx.stroke()
                }
            }
            Text {
                anchors.centerIn: parent
                text: host.outbox ? host.outbox.undoRemaining : ""
                color: "white"
                font.pixelSize: 12
                font.weight: Font.Bold
            }
        }
        Text {
            anchors.left: ring.right
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: I18n.l.schedSending
            color: "white"
            font.pixelSize: 14
        }
        SovraTextButton {
            objectName: "undoButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: I18n.l.undoUndo
            labelColor: "#B4A8FF"
            onClicked: host.outbox.undo()
        }
    }

    SovraSnackBar { id: notice; objectName: "composeNotice" }
}
