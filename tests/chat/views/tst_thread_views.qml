import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Sovra
import Sovra.Chat

Item {
    id: page
    width: 420
    height: 800

    readonly property string leyla: "leyla@nurlan-tikinti.az"

    Component {
        id: metaComp
        MessageMeta {}
    }
    Component {
        id: bubbleComp
        ChatBubble { width: 400 }
    }
    Component {
        id: stackComp
        StackView { anchors.fill: parent }
    }
    Component {
        id: screenComp
        ChatThreadScreen {}
    }

    TestCase {
        name: "MessageMeta"
        when: windowShown

        function test_markPerState_data() {
            return [
                { tag: "sending", state: "sending", read: false, delivery: ChatViews.Sending, icon: "schedule_outlined", size: 13, color: "tone" },
                { tag: "stored, unread", state: "sent", read: false, delivery: ChatViews.Sent, icon: "done", size: 14, color: "tone" },
                { tag: "read", state: "sent", read: true, delivery: ChatViews.Read, icon: "done_all", size: 14, color: "readTick" },
                { tag: "failed", state: "failed", read: false, delivery: ChatViews.Failed, icon: "error_outline", size: 14, color: "danger" },
            ]
        }
        function test_markPerState(data) {
            var message = Chat.message({ mine: true, body: "Salam", state: data.state, read: data.read })
            var meta = createTemporaryObject(metaComp, page, { message: message, mine: true })
            verify(meta.hasMark)
            compare(meta.delivery, data.delivery)
            compare(meta.markName, data.icon)
            compare(meta.markSize, data.size)
            var tone = ChatStyles.metaMine
            verify(Qt.colorEqual(meta.textColor, tone))
            var expected = data.color === "readTick" ? AppColors.readTick
                         : data.color === "danger" ? AppColors.danger : tone
            verify(Qt.colorEqual(meta.markColor, expected), String(meta.markColor))
            compare(meta.timeText, ChatViews.timeText(message, I18n.l))
            verify(/^\d\d:\d\d$/.test(meta.timeText))
            // The time, 3 px, the mark; 3 px above the line.
            var width = meta.implicitWidth - 3 - data.size
            verify(width > 20 && width < 60, width)
            verify(meta.implicitHeight >= 3 + data.size)
        }

        function test_thePeersMessagesShowOnlyTheirTime() {
            var message = Chat.message({ mine: false, body: "Salam", read: true })
            var meta = createTemporaryObject(metaComp, page, { message: message, mine: false })
            verify(!meta.hasMark)
            verify(Qt.colorEqual(meta.textColor, AppColors.textMuted))
            // Only the time: as wide as the own message's time without its mark.
            var own = createTemporaryObject(metaComp, page, { message: Chat.message({ mine: true, body: "Salam" }), mine: true })
            compare(meta.implicitWidth, own.implicitWidth - 3 - own.markSize)
        }

        SignalSpy { id: metaSpy; signalName: "contentChanged" }

        function test_theColoursFollowThePalette() {
            var meta = createTemporaryObject(metaComp, page, { message: Chat.message({ mine: false, body: "Salam" }), mine: false })
            var before = AppColors.current
            var other = before === AppColors.dark ? AppColors.light : AppColors.dark
            verify(!Qt.colorEqual(before.textMuted, other.textMuted))
            metaSpy.target = meta
            metaSpy.clear()
            AppColors.current = other
            verify(metaSpy.count > 0, "the item is told to paint in the new palette")
            verify(Qt.colorEqual(meta.textColor, other.textMuted))
            AppColors.current = before
        }

        function test_noMessageShowsNothing() {
            var message = Chat.message({ mine: true, body: "Salam", state: "sent" })
            var meta = createTemporaryObject(metaComp, page, { message: message, mine: true })
            var before = meta.timeText
            meta.message = undefined
            compare(meta.timeText, "")
            meta.message = message
            compare(meta.timeText, before)
        }
    }

    TestCase {
        name: "ChatBubble"
        when: windowShown

        SignalSpy { id: retrySpy; signalName: "retry" }

        function bubble(fields) {
            var b = createTemporaryObject(bubbleComp, page, { message: Chat.message(fields), mine: fields.mine, tail: true })
            waitForRendering(b)
            return b
        }

        function test_onlyAFailedBubbleReactsToATap_data() {
            return [
                { tag: "sending", state: "sending", mine: true, taps: 0 },
                { tag: "sent", state: "sent", mine: true, taps: 0 },
                { tag: "the peer's", state: "sent", mine: false, taps: 0 },
                { tag: "failed", state: "failed", mine: true, taps: 1 },
            ]
        }
        function test_onlyAFailedBubbleReactsToATap(data) {
            var b = bubble({ mine: data.mine, body: "Hesabat hazırdır", state: data.state })
            retrySpy.clear()
            retrySpy.target = b
            var painter = findChild(b, "bubblePainter")
            mouseClick(painter)
            // Beside the bubble, on its row: the whole row reacts.
            mouseClick(b, data.mine ? 10 : b.width - 10, b.height / 2)
            compare(retrySpy.count, 2 * data.taps)
            // Space, Return and Enter while the row has the focus, and its accessible press.
            b.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Enter)
            var area = findChild(b, "retryArea")
            compare(area !== null, data.taps > 0)
            if (area)
                area.Accessible.pressAction()
            compare(retrySpy.count, 6 * data.taps)
        }

        function test_sidesAndMargins() {
            var own = bubble({ mine: true, body: "Salam", state: "sent" })
            var painter = findChild(own, "bubblePainter")
            compare(painter.x + painter.width, own.width)
            verify(painter.mine)
            verify(Qt.colorEqual(painter.color, AppColors.bubbleMine))
            // 6 px below the bubble that ends a run, 2 px below the others.
            compare(own.height, painter.height + 6)
            own.tail = false
            compare(own.height, painter.height + 2)

            var theirs = bubble({ mine: false, body: "Salam", state: "sent" })
            painter = findChild(theirs, "bubblePainter")
            compare(painter.x, 0)
            verify(Qt.colorEqual(painter.color, AppColors.bubbleOther))
            // Text: 12 px in from the body, and the 7 px of the tail room on the tail side.
            compare(findChild(theirs, "bubbleText").mapToItem(painter, 0, 0).x, 12 + 7)
            compare(findChild(own, "bubbleText").mapToItem(findChild(own, "bubblePainter"), 0, 0).x, 12)
        }

        function test_theTimeStaysOnTheLastLineWhenItFits() {
            var short_ = bubble({ mine: true, body: "Oldu", state: "sent" })
            var text = findChild(short_, "bubbleText")
            var meta = findChild(short_, "messageMeta")
            compare(text.lineCount, 1)
            var textBox = text.mapToItem(short_, 0, 0)
            var metaBox = meta.mapToItem(short_, 0, 0)
            verify(metaBox.x >= textBox.x + text.width + 8 - 0.5, "the time follows the text")
            verify(metaBox.y < textBox.y + text.height, "on the text's line")

            var long_ = bubble({ mine: false, state: "sent",
                                 body: "Sabah saat doqquzda obyektdə görüşək, beton qəbulunu birlikdə yoxlayaq və aktı imzalayaq." })
            text = findChild(long_, "bubbleText")
            meta = findChild(long_, "messageMeta")
            verify(text.lineCount > 1)
            var painter = findChild(long_, "bubblePainter")
            // The bubble stops 48 px short of the far side; the time goes below, at the end.
            verify(painter.width <= long_.width - 48 + 0.5, painter.width)
            verify(painter.width > long_.width - 48 - 80, "a long text fills the room")
            textBox = text.mapToItem(long_, 0, 0)
            metaBox = meta.mapToItem(long_, 0, 0)
            verify(metaBox.y >= textBox.y + text.height - 0.5, "the time is under the text")
            var rowEnd = meta.mapToItem(painter, meta.width, 0).x
            compare(rowEnd, painter.width - 12)
        }
    }

    TestCase {
        name: "ChatBubbleParts"
        when: windowShown

        function bubble(fields) {
            var b = createTemporaryObject(bubbleComp, page, { message: Chat.message(fields), mine: fields.mine, tail: true })
            waitForRendering(b)
            return b
        }
        /// The part is there and shown.
        function shown(b, name) {
            var part = findChild(b, name)
            return part !== null && part.visible
        }

        function test_partsFollowTheMessage_data() {
            return [
                { tag: "text", fields: { id: 7, mine: false, body: "Salam", state: "sent" }, voice: false, retry: false },
                { tag: "voice", fields: { id: 7, mine: true, voice: true, state: "sent" }, voice: true, retry: false },
                { tag: "failed", fields: { id: 7, mine: true, body: "Salam", state: "failed" }, voice: false, retry: true },
            ]
        }
        function test_partsFollowTheMessage(data) {
            var b = bubble(data.fields)
            var painter = findChild(b, "bubblePainter")
            compare(b.voice, data.voice)
            compare(b.failed, data.retry)
            compare(shown(b, "bubbleText"), !data.voice)
            compare(shown(b, "messageMeta"), !data.voice)
            compare(shown(b, "voicePlayButton"), data.voice)
            compare(shown(b, "retryArea"), data.retry)
            if (data.voice) {
                // The voice bubble is the content: 6 px in from the body, 6 px above and below.
                var voice = findChild(b, "voicePlayButton").parent
                compare(voice.mapToItem(painter, 0, 0).x, 6)
                compare(painter.width, voice.implicitWidth + 6 + 12 + 7)
                compare(painter.height, voice.implicitHeight + 12)
            }
            if (data.retry) {
                // The whole row, beside the bubble too, takes the tap.
                var area = findChild(b, "retryArea")
                compare(area.width, b.width)
                compare(area.height, b.height)
            }

            // The same row shows another message (sent again, then stored): the parts follow.
            b.message = Chat.message({ id: 7, mine: data.fields.mine, body: "Oldu", state: "sent" })
            verify(!b.voice && !b.failed)
            verify(shown(b, "bubbleText") && shown(b, "messageMeta"))
            compare(findChild(b, "bubbleText").text, "Oldu")
            verify(!shown(b, "voicePlayButton"))
            verify(!shown(b, "retryArea"))
            verify(b.sameLine)
            compare(b.height, painter.height + 6)
        }

        // A failed voice message: its circle plays, the rest of the row sends it again.
        function test_aFailedVoiceMessagePlaysFromItsCircle() {
            var b = bubble({ id: 9, mine: true, voice: true, state: "failed" })
            var spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"retry\" }", b)
            spy.target = b
            var circle = findChild(b, "voicePlayButton")
            verify(circle.visible)
            mouseClick(circle)
            compare(spy.count, 0, "the circle does not send again")
            mouseClick(findChild(b, "voiceWaveform"))
            compare(spy.count, 1, "the waveform is the row's")
            mouseClick(b, 4, b.height / 2)
            compare(spy.count, 2, "beside the bubble too")
        }

        function test_aWiderRowTakesTheTimeOntoTheTextsLine() {
            var b = bubble({ mine: false, state: "sent",
                             body: "Sabah saat doqquzda obyektdə görüşək, beton qəbulunu birlikdə yoxlayaq." })
            var text = findChild(b, "bubbleText")
            var meta = findChild(b, "messageMeta")
            var painter = findChild(b, "bubblePainter")
            b.width = 300
            verify(text.lineCount > 1)
            verify(!b.sameLine)
            compare(painter.width, 300 - 48)
            var narrow = b.height
            b.width = 1200
            compare(text.lineCount, 1)
            verify(b.sameLine)
            verify(b.height < narrow)
            // The text, 8 px, the time; 12 px in from the body and the tail room on the left.
            compare(painter.width, text.implicitWidth + 8 + meta.implicitWidth + 12 + 7 + 12)
            compare(meta.mapToItem(painter, meta.width, 0).x, painter.width - 12)
        }

        function test_theDayPillComesFirst() {
            var b = bubble({ mine: true, body: "Salam", state: "sent" })
            var painter = findChild(b, "bubblePainter")
            compare(findChild(b, "dayPill"), null)
            var plain = b.height
            b.showDay = true
            var pill = findChild(b, "dayPill")
            verify(pill !== null)
            compare(findChild(pill, "dayPillText").text, I18n.l.chatToday)
            verify(pill.height > 24)
            compare(pill.width, b.width)
            compare(painter.y, pill.height)
            compare(b.height, plain + pill.height)
            b.showDay = false
            compare(painter.y, 0)
            compare(b.height, plain)
            tryVerify(function () { return findChild(b, "dayPill") === null })
        }

        function test_theBubbleFollowsThePalette() {
            var b = bubble({ mine: false, body: "Salam", state: "sent" })
            var painter = findChild(b, "bubblePainter")
            var text = findChild(b, "bubbleText")
            var before = AppColors.current
            for (var palette of [AppColors.light, AppColors.dark]) {
                AppColors.current = palette
                verify(Qt.colorEqual(painter.color, palette.bubbleOther))
                verify(Qt.colorEqual(text.color, palette.text))
                // A peer bubble of the background's own colour gets a hairline.
                compare(painter.outline.a > 0, Qt.colorEqual(palette.bubbleOther, palette.background))
            }
            b.mine = true
            verify(Qt.colorEqual(painter.color, AppColors.dark.bubbleMine))
            verify(Qt.colorEqual(text.color, AppColors.dark.onBubbleMine))
            AppColors.current = before
        }
    }

    TestCase {
        name: "ChatThreadScreen"
        when: windowShown

        property var stack: null
        property var screen: null

        function init() {
            Chat.reset()
        }
        function cleanup() {
            Chat.reset()
        }
        function open(messages) {
            Chat.converse(page.leyla, messages)
            stack = createTemporaryObject(stackComp, page)
            stack.push(screenComp, { peer: Chat.peer(page.leyla) })
            screen = stack.currentItem
            tryVerify(function () { return screen.thread.view !== ChatThreadModel.Loading }, 5000)
            waitForRendering(screen)
            return screen
        }
        function list() {
            return findChild(screen, "threadMessages")
        }
        /// The delegate of row i, made if need be.
        function row(i) {
            var l = list()
            l.positionViewAtIndex(i, ListView.Contain)
            tryVerify(function () { return l.itemAtIndex(i) !== null })
            return l.itemAtIndex(i)
        }
        /// The bubble of row i: the row is the bubble.
        function bubbleOf(i) {
            var r = row(i)
            compare(r.objectName, "chatBubble")
            return r
        }

        function test_runsGetOneTailAndDaysAPill() {
            // Yesterday: two of hers and one of mine; today: two of mine, one of hers.
            var day = 24 * 60
            var now = new Date()
            var minutesToday = now.getHours() * 60 + now.getMinutes()
            var y = minutesToday + 60
            open([
                { mine: false, body: "Salam", minutesAgo: y + 30 },
                { mine: false, body: "Sənədlər hazırdır?", minutesAgo: y + 29 },
                { mine: true, body: "Bəli, axşam göndərərəm", minutesAgo: y + 20 },
                { mine: true, body: "Göndərdim", minutesAgo: Math.min(5, minutesToday) },
                { mine: true, body: "Baxın, zəhmət olmasa", minutesAgo: Math.min(4, minutesToday) },
                { mine: false, body: "Çox sağ olun", minutesAgo: Math.min(3, minutesToday) },
            ])
            compare(screen.thread.view, ChatThreadModel.List)
            compare(list().count, 6)
            var tails = [], pills = [], sides = []
            for (var i = 0; i < 6; ++i) {
                var b = bubbleOf(i)
                tails.push(b.tail)
                sides.push(b.mine)
                pills.push(findChild(row(i), "dayPill") !== null)
            }
            compare(sides, [false, false, true, true, true, false])
            compare(tails, [false, true, true, false, true, true])
            compare(pills, [true, false, false, true, false, false])
            compare(findChild(row(3), "dayPillText").text, I18n.l.chatToday)
            compare(findChild(row(0), "dayPillText").text, I18n.l.chatYesterday)
            // The list opens at its end.
            verify(list().atYEnd)
        }

        // A thread left open overnight: today's pill says "Yesterday" once midnight passes,
        // on the same row, without the thread being opened again.
        function test_thePillFollowsMidnight() {
            open([{ mine: false, body: "Salam", minutesAgo: 0 }])
            var pillText = findChild(row(0), "dayPillText")
            compare(pillText.text, I18n.l.chatToday)
            Chat.passMidnight()
            tryCompare(pillText, "text", I18n.l.chatYesterday, 5000)
            compare(findChild(row(0), "dayPillText"), pillText)
        }

        // A message that arrives in a thread whose end was in view is brought into view whole,
        // however the list got there; a list the user moved away from its end stays where it
        // is.
        function test_aNewMessageAtTheEndIsBroughtIntoView_data() {
            return [
                { tag: "opened at its end", moves: [], follows: true },
                { tag: "moved away by keys", moves: [Qt.Key_PageUp], follows: false },
                { tag: "moved away and back by keys", moves: [Qt.Key_PageUp, Qt.Key_PageDown, Qt.Key_PageDown], follows: true },
                { tag: "moved away by the wheel", moves: [], wheel: 120, follows: false },
                { tag: "moved away and back by the wheel", moves: [], wheel: 120, back: true, follows: true },
            ]
        }
        function test_aNewMessageAtTheEndIsBroughtIntoView(data) {
            var messages = []
            for (var i = 0; i < 30; ++i)
                messages.push({ mine: i % 2 === 0, body: "Mesaj " + i, minutesAgo: 90 - i })
            open(messages)
            var l = list()
            tryVerify(function () { return l.atYEnd })
            var scroller = findChild(screen, "threadScroller")
            scroller.forceActiveFocus()
            for (var k = 0; k < data.moves.length; ++k)
                keyClick(data.moves[k])
            if (data.wheel) {
                mouseWheel(l, l.width / 2, l.height / 2, 0, data.wheel)
                tryVerify(function () { return !l.moving }, 3000)
                if (data.back) {
                    mouseWheel(l, l.width / 2, l.height / 2, 0, -4 * data.wheel)
                    tryVerify(function () { return !l.moving && l.atYEnd }, 3000)
                }
            }
            var top = l.contentY
            messages.push({ mine: false, minutesAgo: 0,
                            body: "Sabah saat doqquzda obyektdə görüşək, beton qəbulunu birlikdə yoxlayaq, "
                                  + "sonra aktı imzalayaq və sənədləri ofisə aparaq. Nəqliyyatı mən təşkil edirəm." })
            Chat.converse(page.leyla, messages)
            screen.thread.load(false)
            tryCompare(l, "count", 31, 5000)
            var inView = function () {
                var last = l.itemAtIndex(30)
                return last !== null && last.height > 40 && l.atYEnd
                       && last.mapToItem(l, 0, last.height).y <= l.height + 0.5
            }
            if (data.follows) {
                tryVerify(inView, 3000, "the new message is in view")
                wait(100)
                verify(inView(), "the new message stayed in view")
            } else {
                wait(300)
                compare(l.contentY, top)
                verify(!inView())
            }
        }

        function test_barShowsThePeerAndWritesThemAnEmail() {
            open([{ mine: false, body: "Salam", minutesAgo: 3 }])
            compare(findChild(screen, "peerLabel").text, screen.peer.label)
            verify(findChild(screen, "peerSubtitle").text !== "")
            mouseClick(findChild(screen, "writeEmailButton"))
            tryCompare(stack, "depth", 2)
            var compose = stack.currentItem
            verify(compose.compose !== undefined)
            tryVerify(function () {
                return compose.compose.to.length === 1 && String(compose.compose.to[0].email ? compose.compose.to[0].email : compose.compose.to[0]).indexOf(page.leyla) >= 0
            }, 3000, JSON.stringify(compose.compose.to))
        }

        function test_emptyAndFailedLoads() {
            open([])
            compare(screen.thread.view, ChatThreadModel.Empty)
            verify(findChild(screen, "threadEmpty").visible)

            Chat.fail("load", 503)
            Chat.converse(page.leyla, [{ mine: false, body: "Salam", minutesAgo: 1 }])
            stack.push(screenComp, { peer: Chat.peer("rashad@nurlan-tikinti.az") })
            screen = stack.currentItem
            tryCompare(screen.thread, "view", ChatThreadModel.Error, 5000)
            var error = findChild(screen, "threadError")
            verify(error.visible)
            // Its retry loads again.
            Chat.converse("rashad@nurlan-tikinti.az", [{ mine: false, body: "Salam", minutesAgo: 1 }])
            error.retry()
            tryCompare(screen.thread, "view", ChatThreadModel.List, 5000)
        }

        function test_aFailedSendIsSentAgainWithATap() {
            open([{ mine: false, body: "Salam", minutesAgo: 3 }])
            Chat.fail("send", 500)
            var input = findChild(screen, "messageInput")
            input.forceActiveFocus()
            keyClick(Qt.Key_O)
            keyClick(Qt.Key_K)
            tryCompare(screen.thread, "hasText", true)
            var action = findChild(screen, "actionButton")
            mouseClick(action)
            // The field is cleared; the message shows, fails, and offers the retry.
            tryCompare(input, "text", "")
            tryCompare(list(), "count", 2)
            var last = bubbleOf(1)
            compare(findChild(last, "bubbleText").text, "ok")
            tryCompare(findChild(last, "messageMeta"), "markName", "error_outline", 5000)
            mouseClick(findChild(last, "bubblePainter"))
            tryVerify(function () {
                var b = bubbleOf(list().count - 1)
                return b && findChild(b, "messageMeta").markName === "done"
            }, 5000)
            compare(list().count, 2)
            compare(Chat.count("POST", "/chat/"), 2)
        }

        function test_shiftEnterAddsALineAndTheFieldGrowsToFiveLines() {
            open([{ mine: false, body: "Salam", minutesAgo: 3 }])
            var field = findChild(screen, "messageField")
            var input = findChild(screen, "messageInput")
            var scroller = findChild(screen, "messageScroller")
            input.forceActiveFocus()
            var heights = [field.height]
            keyClick(Qt.Key_A)
            for (var i = 0; i < 6; ++i) {
                keyClick(Qt.Key_Return, Qt.ShiftModifier)
                keyClick(Qt.Key_B)
                heights.push(field.height)
            }
            compare(input.lineCount, 7)
            // Nothing was sent: Shift+Enter only breaks the line.
            compare(list().count, 1)
            compare(input.text, "a\nb\nb\nb\nb\nb\nb")
            // One line more each time up to five lines, then the field stays and scrolls.
            for (var n = 1; n < 5; ++n)
                verify(heights[n] > heights[n - 1], JSON.stringify(heights))
            compare(heights[5], heights[4])
            compare(heights[6], heights[4])
            verify(scroller.contentHeight > scroller.height)
        }
    }
}
