import QtQuick
import Sovra
import Sovra.Chat

// What takes the message field's place while a voice message is recorded: the blinking
// dot and the elapsed time, then the level (locked) or the slide-to-cancel hint.
Item {
    id: bar
    /// The recorder's state.
    property recordingState recording
    /// The clamped finger offset the thread holds.
    property point drag: Qt.point(0, 0)

    signal cancel()

    implicitHeight: 44
}
