import QtQuick
import QtTest
import Sovra
import Sovra.Chat

// The record button and the recording bar: their look in each state, and the gesture as
// the mouse drives it (the reducer's table is in tst_record_gesture).
Item {
    id: page
    width: 420
    height: 400

    Component {
        id: buttonComp
        ChatActionButton {
            x: 340
            y: 300
        }
    }
    Component {
        id: barComp
        RecordingBar {
            x: 10
            y: 300
            width: 320
        }
    }
    SignalSpy { id: starts; signalName: "start" }
    SignalSpy { id: finishes; signalName: "finish" }
    SignalSpy { id: locks; signalName: "lock" }
    SignalSpy { id: cancels; signalName: "cancel" }
    SignalSpy { id: sends; signalName: "send" }

    TestCase {
        name: "RecordButton"
        when: windowShown

        function find(item, name) {
            var child = findChild(item, name)
            verify(child, "no " + name)
            return child
        }
        function state(recording, locked, amplitude, elapsedMs) {
            var s = page.idle
            s.recording = recording
            s.locked = locked
            s.amplitude = amplitude || 0
            s.elapsedMs = elapsedMs || 0
            return s
        }
        function makeButton(props) {
            var b = createTemporaryObject(buttonComp, page, props || {})
            verify(b)
            for (var spy of [starts, finishes, locks, cancels, sends]) {
                spy.target = b
                spy.clear()
            }
            return b
        }

        // The keyboard's way to record, where nothing can be held: Space, Return or Enter
        // starts a recording that locks once under way, and the same key finishes it; with
        // text the key sends.
        function test_keys_data() {
            return [
                { tag: "space", key: Qt.Key_Space },
                { tag: "return", key: Qt.Key_Return },
                { tag: "enter", key: Qt.Key_Enter }
            ]
        }
        function test_keys(data) {
            var b = makeButton({ hasText: false, recording: state(false, false) })
            b.forceActiveFocus(Qt.TabFocusReason)
            verify(b.activeFocus)
            keyClick(data.key)
            compare(starts.count, 1)
            compare(locks.count, 0)
            b.recording = state(true, false)
            compare(locks.count, 1)
            b.recording = state(true, true)
            compare(find(b, "actionIcon").name, "send_outlined")
            keyClick(data.key)
            compare(finishes.count, 1)
            compare(starts.count, 1)
            b.recording = state(false, false)
            // A recording started by the pointer later does not lock by itself.
            b.recording = state(true, false)
            compare(locks.count, 1)
            b.recording = state(false, false)

            b.hasText = true
            keyClick(data.key)
            compare(sends.count, 1)
            compare(starts.count, 1)
        }

        function test_look_data() {
            return [
                { tag: "text", hasText: true, recording: false, locked: false, size: 44, gradient: true, icon: "send_outlined", hint: false },
                { tag: "idle", hasText: false, recording: false, locked: false, size: 44, gradient: false, icon: "mic", hint: false },
                { tag: "recording, quiet", hasText: false, recording: true, locked: false, amplitude: 0, size: 52, gradient: true, icon: "mic", hint: true },
                { tag: "recording, loud", hasText: false, recording: true, locked: false, amplitude: 1, size: 60, gradient: true, icon: "mic", hint: true },
                { tag: "locked", hasText: false, recording: true, locked: true, amplitude: 1, size: 44, gradient: true, icon: "send_outlined", hint: false }
            ]
        }
        function test_look(data) {
            var b = makeButton({ hasText: data.hasText, recording: state(data.recording, data.locked, data.amplitude) })
            var circle = find(b, "actionCircle")
            tryCompare(circle, "width", data.size)
            compare(b.width, 44)
            tryCompare(find(b, "actionGradient"), "opacity", data.gradient ? 1 : 0)
            var icon = find(b, "actionIcon")
            compare(icon.name, data.icon)
            compare(icon.size, data.icon === "mic" ? 22 : 20)
            compare(Qt.colorEqual(icon.color, data.gradient ? AppColors.onCta : AppColors.textSecondary), true)
            compare(find(b, "lockHint").visible, data.hint)
        }

        // The lock hint rises with the finger: its bottom 64 - 0.6 × drag.y above the button's
        // bottom, in the accent colour beyond 0.8 of the way.
        function test_lockHint() {
            var b = makeButton({ recording: state(true, false) })
            var hint = find(b, "lockHint")
            compare(b.height - (hint.y + hint.height), 64)
            compare(hint.progress, 0)
            b.drag = Qt.point(-20, -40)
            compare(b.height - (hint.y + hint.height), 88)
            compare(hint.progress, 0.5)
            verify(Qt.colorEqual(find(hint, "lockIcon").color, AppColors.textSecondary))
            b.drag = Qt.point(0, -70)
            verify(Qt.colorEqual(find(hint, "lockIcon").color, AppColors.accent))
            b.drag = Qt.point(0, -80)
            compare(b.height - (hint.y + hint.height), 112)
            compare(hint.progress, 1)
        }

        function test_pressAndRelease() {
            var b = makeButton()
            mousePress(b, 22, 22)
            compare(starts.count, 1)
            mouseRelease(b, 22, 22)
            compare(finishes.count, 1)
        }
        function test_slideUpLocks() {
            var b = makeButton()
            b.lock.connect(function () { b.recording = state(true, true) })
            mousePress(b, 22, 22)
            b.recording = state(true, false)
            mouseMove(b, 20, -30)
            mouseMove(b, 18, -70)
            compare(locks.count, 1)
            mouseRelease(b, 18, -70)
            compare(finishes.count, 0)
            // Now a tap sends the recording.
            mouseClick(b, 22, 22)
            compare(finishes.count, 1)
            compare(starts.count, 1)
        }
        function test_slideLeftDrops() {
            var b = makeButton()
            var offsets = []
            b.dragged.connect(function (d) { offsets.push(d) })
            mousePress(b, 22, 22)
            mouseMove(b, -40, 22)
            mouseMove(b, -89, 22)
            compare(cancels.count, 1)
            mouseRelease(b, -89, 22)
            compare(finishes.count, 0)
            compare(offsets.length, 1)
            compare(offsets[0].x, -62)
        }
        function test_withTextOnlySends() {
            var b = makeButton({ hasText: true })
            mousePress(b, 22, 22)
            mouseMove(b, 22, -100)
            mouseRelease(b, 22, -100)
            compare(sends.count, 0)
            mouseClick(b, 22, 22)
            compare(sends.count, 1)
            compare(starts.count + locks.count + finishes.count, 0)
        }

        function test_barLocked() {
            var bar = createTemporaryObject(barComp, page, { recording: state(true, true, 0.5, 65000) })
            compare(bar.height, 44)
            compare(find(bar, "recordingElapsed").text, "1:05")
            verify(find(bar, "recordingCancel").visible)
            verify(find(bar, "recordingLevel").visible)
            verify(!find(bar, "slideHint").visible)
            var cancelled = 0
            bar.cancel.connect(function () { ++cancelled })
            mouseClick(find(bar, "recordingCancel"))
            compare(cancelled, 1)
            // The level: (0.5 × 0.92 + 0.08) of its slot.
            var level = find(bar, "recordingLevel")
            tryCompare(find(level, "levelFill"), "width", level.width * 0.54)
        }
        function test_barSliding_data() {
            return [
                { tag: "at rest", dx: 0, opacity: 1, red: false },
                { tag: "half way", dx: -55, opacity: 0.65, red: false },
                { tag: "past 88", dx: -99, opacity: 1 - 0.7 * 0.9, red: true }
            ]
        }
        function test_barSliding(data) {
            var bar = createTemporaryObject(barComp, page, { recording: state(true, false), drag: Qt.point(data.dx, 0) })
            verify(!find(bar, "recordingCancel").visible)
            verify(!find(bar, "recordingLevel").visible)
            var hint = find(bar, "slideHint")
            verify(hint.visible)
            fuzzyCompare(hint.opacity, data.opacity, 0.001)
            var rest = createTemporaryObject(barComp, page, { recording: state(true, false) })
            fuzzyCompare(hint.x - find(rest, "slideHint").x, 0.6 * data.dx, 0.001)
            compare(Qt.colorEqual(find(bar, "slideChevron").color, AppColors.danger), data.red)
            compare(Qt.colorEqual(find(bar, "slideText").color, AppColors.danger), data.red)
        }
        function test_blinkDot() {
            var bar = createTemporaryObject(barComp, page, { recording: state(true, false) })
            var dot = find(bar, "recordingDot")
            compare(dot.width, 9)
            tryVerify(function () { return dot.opacity < 0.6 }, 2000, "fades")
            tryVerify(function () { return dot.opacity > 0.9 }, 2000, "comes back")
        }
    }

    property recordingState idle
}
