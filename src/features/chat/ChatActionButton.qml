import QtQuick
import Sovra
import Sovra.Chat

// The round button at the end of the chat composer. With text it sends; without, it is
// the record button: press and hold to record, release to send, slide up to lock, slide
// left to drop. It only reports the gesture; the thread's model does the recording.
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

    implicitWidth: 60
    implicitHeight: 60
}
