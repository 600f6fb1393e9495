import QtQuick
import Sovra

// Pull to refresh over a Flickable (put it over the flickable, the same size): dragging the
// content down beyond its top by `threshold` pixels and letting go runs `action`, a function
// that returns a task resolving once the new content has arrived (a view model's
// `refresh()`); a plain value or none ends at once. A disc follows the pull with an arc
// that grows towards the threshold, and turns while the action runs. The content stays as
// it is meanwhile; a pull while one runs starts nothing.
//
// The flickable must let its content be dragged beyond its bounds (the default
// `boundsBehavior`) and flick vertically even when its content is shorter than it.
Item {
    id: pull
    /// The flickable whose overscroll at the top is the pull.
    property Flickable target: null
    // A function (or null): QML has no function type for a property.
    property var action: null
    property real threshold: 72
    property color color: AppColors.accent
    property real strokeWidth: 2.5

    /// The action runs.
    readonly property bool refreshing: running
    /// How far the content is pulled beyond its top, in pixels.
    readonly property real distance: target ? Math.max(0, -target.verticalOvershoot) : 0
    /// The pull as a share of the threshold, 0..1.
    readonly property real progress: Math.min(1, distance / threshold)

    property bool running: false
    property bool armed: false
    // Each run has a number: the end of a run that was superseded changes nothing.
    property int run: 0

    /// Runs the action now, as a pull past the threshold would.
    function trigger() {
        if (running)
            return
        running = true
        const mine = ++run
        const done = function () {
            if (mine === pull.run)
                pull.running = false
        }
        let task = null
        try {
            task = typeof action === "function" ? action() : null
        } catch (e) {
            console.warn("pull to refresh:", e)
        }
        if (task && typeof task.then === "function")
            task.then(done)
        else
            done()
    }

    Connections {
        target: pull.target
        function onVerticalOvershootChanged() {
            if (pull.target.dragging)
                pull.armed = pull.distance >= pull.threshold
        }
        function onDraggingChanged() {
            if (pull.target.dragging)
                return
            const fire = pull.armed
            pull.armed = false
            if (fire)
                pull.trigger()
        }
    }

    // The indicator: a raised disc at the top centre that comes down with the pull and
    // stays while the action runs.
    Item {
        id: indicator
        objectName: "pullIndicator"
        readonly property real size: 36
        visible: pull.running || pull.distance > 0
        width: size
        height: size
        x: (pull.width - size) / 2
        y: pull.running ? 16 : Math.min(pull.distance, pull.threshold) - size * (1 - pull.progress) * 0.5
        opacity: pull.running ? 1 : Math.min(1, pull.progress * 1.5)

        SoftShadow {
            radius: indicator.size / 2
            elevation: 2
            color: AppColors.withOpacity(AppColors.shadow, 35)
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: AppColors.surfaceRaised
        }
        ProgressArc {
            anchors.fill: parent
            anchors.margins: 8
            visible: !pull.running
            color: pull.color
            strokeWidth: pull.strokeWidth
            startAngle: 0
            spanAngle: 300 * pull.progress
            rotation: 270 * pull.progress
        }
        SovraSpinner {
            objectName: "pullSpinner"
            anchors.fill: parent
            anchors.margins: 8
            visible: pull.running
            running: pull.running
            color: pull.color
            strokeWidth: pull.strokeWidth
        }
    }
}
