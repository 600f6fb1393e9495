import QtQuick
import Sovra
import Sovra.Chat

// The bar under a thread: the message field (or, while a voice message is recorded, the
// recording bar) and the round action button that sends, or records when there is no text.
// Enter in the field sends as the button does.
FocusScope {
    id: composer
    objectName: "composer"
    required property ChatThreadModel thread
    readonly property alias field: field

    implicitWidth: 400
    implicitHeight: Math.max(slot.height, action.height) + 16

    Rectangle {
        anchors.fill: parent
        color: AppColors.surface
    }
    Rectangle {
        width: parent.width
        height: 0.5
        color: AppColors.border
    }

    Item {
        id: slot
        x: 8
        y: parent.height - 8 - height
        width: parent.width - 16 - 6 - action.width
        height: composer.thread.recording.recording ? recordingBar.height : field.height

        MessageField {
            id: field
            visible: !composer.thread.recording.recording
            width: parent.width
            anchors.bottom: parent.bottom
            onSendRequested: if (composer.thread.hasText) composer.thread.sendText()
            onTextChanged: if (composer.thread.input !== text) composer.thread.input = text
            Connections {
                target: composer.thread
                // A send clears the thread's input; the field takes the cleared text.
                function onInputChanged() {
                    if (field.text !== composer.thread.input)
                        field.text = composer.thread.input
                }
            }
        }
        RecordingBar {
            id: recordingBar
            objectName: "recordingBar"
            visible: composer.thread.recording.recording
            width: parent.width
            anchors.bottom: parent.bottom
            recording: composer.thread.recording
            drag: composer.thread.drag
            onCancel: composer.thread.cancelRecording()
        }
    }

    ChatActionButton {
        id: action
        objectName: "actionButton"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        hasText: composer.thread.hasText
        recording: composer.thread.recording
        drag: composer.thread.drag
        onSend: composer.thread.sendText()
        onStart: composer.thread.startRecording()
        onLock: composer.thread.lockRecording()
        onCancel: composer.thread.cancelRecording()
        onFinish: composer.thread.finishRecording()
        onDragged: (offset) => { composer.thread.drag = offset }
    }
}
