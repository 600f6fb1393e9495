import QtQuick
import QtTest
import Sovra
import Sovra.Chat

Item {
    id: page
    width: 400
    height: 300

    Component {
        id: bubbleComp
        VoiceBubble {}
    }

    TestCase {
        name: "VoiceBubble"
        when: windowShown

        function init() {
            Voice.slowDownloads(0)
        }
        function part(item, name) {
            return findChild(item, name)
        }

        function test_onlyTheDownloadingMessageSpins() {
            var first = Voice.voice(0)
            var second = Voice.voice(1)
            verify(first !== undefined && second !== undefined, "the demo has two voice messages")
            var a = createTemporaryObject(bubbleComp, page, { message: first, mine: false })
            var b = createTemporaryObject(bubbleComp, page, { y: 80, message: second, mine: true })
            verify(!part(a, "voiceSpinner").visible)
            compare(part(a, "voicePlayIcon").name, "play_arrow")

            Voice.slowDownloads(800)
            var before = Voice.opened()
            mouseClick(part(a, "voicePlayButton"))
            tryVerify(function () { return part(a, "voiceSpinner").visible }, 2000)
            verify(!part(a, "voicePlayIcon").visible)
            verify(!part(b, "voiceSpinner").visible)
            verify(part(b, "voicePlayIcon").visible)
            // Taps while it downloads change nothing.
            mouseClick(part(a, "voicePlayButton"))
            tryVerify(function () { return Voice.opened() === before + 1 }, 5000)
            verify(!part(a, "voiceSpinner").visible)
            verify(part(a, "voicePlayIcon").visible)
            wait(100)
            compare(Voice.opened(), before + 1)
        }

        // Tab reaches the play button, which shows its ring and opens the recording with
        // Space or Enter.
        function test_keysOpenTheRecording_data() {
            return [{ tag: "space", key: Qt.Key_Space }, { tag: "enter", key: Qt.Key_Return }]
        }
        function test_keysOpenTheRecording(data) {
            // The second recording: the first one's download is another test's.
            var a = createTemporaryObject(bubbleComp, page, { message: Voice.voice(1), mine: false })
            var button = part(a, "voicePlayButton")
            verify(!part(a, "voiceFocusRing").visible)
            keyClick(Qt.Key_Tab)
            verify(button.activeFocus)
            verify(part(a, "voiceFocusRing").visible)
            compare(button.Accessible.name, ChatFormat.duration(Voice.voice(1).durationMs))
            var before = Voice.opened()
            keyClick(data.key)
            tryVerify(function () { return Voice.opened() === before + 1 }, 5000)
        }

        function test_lengthLabelAndWaveform() {
            var message = Voice.voice(0)
            var withLength = createTemporaryObject(bubbleComp, page, { message: message })
            compare(part(withLength, "voiceLength").text, ChatFormat.duration(message.durationMs))
            verify(part(withLength, "voiceLength").text !== "0:00")
            compare(part(withLength, "voiceWaveform").seed, message.id)

            var without = createTemporaryObject(bubbleComp, page, { message: Voice.voice(0, false) })
            compare(part(without, "voiceLength").text, "0:00")
            compare(part(without, "voiceWaveform").progress, 0)
            compare(without.width, 38 + 10 + 132)
        }
    }
}
