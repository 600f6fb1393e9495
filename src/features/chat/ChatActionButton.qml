import QtQuick
import Sovra
import Sovra.Chat

// The round button at the end of the chat composer. With text it sends; without, it is
// the record button: press and hold to record, release to send, slide up to lock, slide
// left to drop. It only reports the gesture (RecordGesture); the thread's model records.
//
// The item is 44 px square; while recording unlocked the circle swells around its centre
// with the input level (52 + 8 × amplitude) and the lock hint floats above it.
//
// By keyboard, where nothing can be held down as a finger is: Space or Enter on the focused
// button sends the text; without text it starts a recording that goes on hands-free, as a
// locked one does, and the same keys again (the button then shows "send") finish and send
// it. Escape on the thread drops the recording (ChatThreadScreen), as the bar's delete
// button does.
Item {
    id: button
    /// The message field holds text.
    property bool hasText: false
    /// The recorder's state (recording, locked, elapsed time, amplitude).
    property recordingState recording
    /// The clamped finger offset the thread holds (x -110..0, y -80..0).
    property point drag: Qt.point(0, 0)

    signal send()
    signal start()
    signal lock()
    signal cancel()
    signal finish()
    signal dragged(point offset)

    readonly property bool recordingNow: !hasText && recording.recording
    readonly property bool locked: recordingNow && recording.locked
    readonly property bool swollen: recordingNow && !locked
    readonly property bool filled: hasText || recordingNow
    readonly property alias gesture: gesture

    implicitWidth: 44
    implicitHeight: 44
    Accessible.role: Accessible.Button
    Accessible.name: hasText || locked ? I18n.l.composeSend : I18n.l.voiceHoldHint
    Accessible.onPressAction: activate()
    activeFocusOnTab: true

    /// A recording started by the keyboard locks as soon as it is under way.
    property bool _lockWhenStarted: false
    onRecordingNowChanged: {
        if (recordingNow && _lockWhenStarted)
            lock()
        _lockWhenStarted = false
    }
    /// What Space or Enter does: send the text, start a hands-free recording, or finish it.
    function activate() {
        if (hasText) {
            send()
        } else if (!recording.recording) {
            _lockWhenStarted = true
            start()
        } else {
            finish()
        }
    }
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            activate()
    }

    RecordGesture {
        id: gesture
        hasText: button.hasText
        locked: button.recording.recording && button.recording.locked
        onSend: button.send()
        onStart: button.start()
        onLock: button.lock()
        onCancel: button.cancel()
        onFinish: button.finish()
        onDragged: (offset) => button.dragged(offset)
    }

    Item {
        id: circle
        objectName: "actionCircle"
        property real size: button.swollen ? 52 + 8 * Math.max(0, Math.min(1, button.recording.amplitude)) : 44
        width: size
        height: size
        anchors.centerIn: parent
        Behavior on size {
            enabled: ThemeEnv.animationsEnabled
            NumberAnimation { duration: 120 }
        }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: AppColors.surfaceSunken
            opacity: button.filled ? 0 : 1
            Behavior on opacity {
                enabled: ThemeEnv.animationsEnabled
                NumberAnimation { duration: 120 }
            }
        }
        CtaSurface {
            objectName: "actionGradient"
            anchors.fill: parent
            radius: width / 2
            opacity: button.filled ? 1 : 0
            Behavior on opacity {
                enabled: ThemeEnv.animationsEnabled
                NumberAnimation { duration: 120 }
            }
        }
        Ink {
            radius: width / 2
            hovered: touch.hovered
            pressed: gesture.active && !button.recordingNow
            // The button takes the focus only from the keyboard: a press goes to the gesture.
            focused: button.activeFocus
            ringGap: button.filled ? 2 : 0
        }
        AppIcon {
            objectName: "actionIcon"
            anchors.centerIn: parent
            readonly property bool sendIcon: button.hasText || button.locked
            name: sendIcon ? "send_outlined" : "mic"
            size: sendIcon ? 20 : 22
            color: button.filled ? AppColors.onCta : AppColors.textSecondary
        }
    }

    LockHint {
        id: lockHint
        objectName: "lockHint"
        visible: button.swollen
        anchors.horizontalCenter: parent.horizontalCenter
        // Its bottom 64 px above the button's bottom at rest, 112 at the lock distance.
        y: button.height - (64 - 0.6 * button.drag.y) - height
        progress: Math.max(0, Math.min(1, -button.drag.y / 80))
    }

    // Raw pointer events (mouse and touch alike) go to the gesture, in scene coordinates so
    // that the circle's swelling does not move them.
    MultiPointTouchArea {
        id: touch
        objectName: "actionTouch"
        property bool hovered: hover.hovered
        anchors.fill: parent
        mouseEnabled: true
        function scenePoint(p) { return Qt.point(p.sceneX, p.sceneY) }
        onPressed: (points) => {
            for (let i = 0; i < points.length; ++i)
                gesture.down(points[i].pointId, scenePoint(points[i]))
        }
        onUpdated: (points) => {
            for (let i = 0; i < points.length; ++i)
                if (points[i].pressed)
                    gesture.move(points[i].pointId, scenePoint(points[i]))
        }
        onReleased: (points) => {
            for (let i = 0; i < points.length; ++i) {
                const p = points[i]
                gesture.up(p.pointId, scenePoint(p), p.x >= 0 && p.y >= 0 && p.x < touch.width && p.y < touch.height)
            }
        }
        onCanceled: (points) => {
            for (let i = 0; i < points.length; ++i)
                gesture.lost(points[i].pointId)
        }
        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }
    }
}
