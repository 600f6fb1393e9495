import QtQuick
import QtQuick.Controls
import QtTest
import Sovra
import Sovra.Compose

// The compose page against the stand-in: it loads without a warning for a new message, a
// reply and a stored draft; typed addresses become chips; a message typed and sent reaches
// Sent (through the undo bar of the host), and a new page opened right after starts empty;
// the send-time picker lists its times; the navigator pushes the page and puts the host
// over the stack once; the back action leaves, asks or does nothing while a write runs; a
// message taken back reopens with what was written; a message is written and sent by keys
// alone; the application window's closing asks first; the plain signature goes into the body.
Item {
    id: page
    width: 900
    height: 800

    Component {
        id: screenComp
        ComposeScreen {}
    }
    Component {
        id: fieldComp
        Column {
            width: 600
            property alias field: field
            property alias model: model
            // A window of its own: the arguments differ from the pages' below.
            ComposeModel { id: model; request: ComposeRequests.make("fresh", undefined, "", "", 0, true) }
            RecipientField { id: field; fieldKey: "to"; label: "To"; addresses: model.to; model: model }
        }
    }
    Component {
        id: stackComp
        // The page opens over the shell's first page, as in the application.
        StackView { anchors.fill: parent; initialItem: Item {} }
    }
    Component {
        id: slowStackComp
        // A push that ends well after the first keys, as on a loaded machine.
        StackView {
            anchors.fill: parent
            initialItem: Item {}
            pushEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 600 } }
        }
    }

    TestCase {
        id: testCase
        name: "ComposeScreen"
        when: windowShown

        /// What the last page made by make() was closed with.
        property var closedWith: []

        function init() {
            // A binding that fails or a type that does not load shows up as a warning.
            failOnWarning(/.*/)
        }
        function cleanup() {
            Compose.delayWrites(0)
            Compose.setSignature("")
            var outbox = ComposeRequests.outbox()
            if (outbox.undoActive)
                outbox.commit()
        }

        function find(parent, name) {
            var item = findChild(parent, name)
            verify(item, "no " + name)
            return item
        }
        function make(mode, message, recipient, draftUid) {
            closedWith = []
            var request = ComposeRequests.make(mode, message, recipient || "", Compose.ownAddress(), draftUid || 0)
            var screen = createTemporaryObject(screenComp, page, { width: page.width, height: page.height, request: request })
            verify(screen)
            // A function survives only an assignment from script, not the creation's map.
            screen.onClose = function (result) { testCase.closedWith = testCase.closedWith.concat([result]) }
            compare(typeof screen.onClose, "function")
            tryVerify(function () { return screen.fieldsFilled }, 5000, "the fields were filled")
            return screen
        }
        function chips(field) {
            var out = []
            for (var i = 0; i < field.addresses.length; ++i)
                out.push(field.addresses[i].email)
            return out
        }
        /// The chip that shows `text`.
        function chipOf(item, text) {
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i]
                if (child.objectName === "chip" && child.children[0].text === text)
                    return child
                var found = chipOf(child, text)
                if (found)
                    return found
            }
            return null
        }
        function typeInto(item, text) {
            item.forceActiveFocus()
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        /// A real click on the send button once the page takes it: the typed state allows
        /// a send and the stack has ended the page's push (a stack in a transition lets no
        /// click through, however fast the keys before it were typed).
        function clickSend(screen) {
            var button = find(screen, "sendButton")
            tryVerify(function () { return button.enabled && screen.compose.canSend }, 5000, "send enabled")
            tryVerify(function () { return !screen.StackView.view || !screen.StackView.view.busy }, 5000, "the push ended")
            mouseClick(button)
            tryVerify(function () { return screen.compose.working || screen.closed }, 5000, "the send began")
        }
        /// The back action: the header's arrow or Escape.
        function goBack(screen, how) {
            if (how === "escape") {
                screen.forceActiveFocus()
                keyClick(Qt.Key_Escape)
            } else {
                var header = find(screen, "composeHeader")
                mouseClick(header, 28, header.height / 2)
            }
        }
        /// Keys typed into whatever has the focus.
        function typeKeys(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function selectAllAndDelete(item) {
            item.forceActiveFocus()
            item.selectAll()
            keyClick(Qt.Key_Delete)
        }

        function test_pageLoads_data() {
            return [
                { tag: "new message", mode: "fresh", title: "New message", to: [], subject: "", quote: false },
                { tag: "reply", mode: "reply", message: true, title: "Reply", to: ["ann@example.az"],
                  subject: "Re: Site visit on Friday", quote: true },
                { tag: "stored draft", mode: "fresh", draft: true, title: "Draft",
                  to: ["rashad@nurlan-tikinti.az"], subject: "Concrete order", body: "Twelve cubic metres", quote: false }
            ]
        }
        function test_pageLoads(data) {
            var screen = make(data.mode, data.message ? Compose.received() : undefined, "",
                              data.draft ? Compose.storedDraft() : 0)
            compare(screen.objectName, "composeScreen")
            compare(screen.title, data.title)
            compare(find(screen, "composeHeader").title, data.title)
            compare(chips(find(screen, "toField")), data.to)
            compare(find(screen, "subjectField").text, data.subject)
            if (data.body)
                verify(find(screen, "bodyField").text.indexOf(data.body) >= 0)
            compare(find(screen, "quoteBlock").visible, data.quote)
            if (data.quote) {
                mouseClick(find(screen, "quoteToggle"))
                tryVerify(function () { return findChild(screen, "quoteBody") !== null })
                verify(findChild(screen, "quoteBody").height > 40)
            }
        }

        function test_typedAddressesBecomeChips() {
            var holder = createTemporaryObject(fieldComp, page)
            tryVerify(function () { return holder.model.ready })
            var input = find(holder.field, "recipientInput")
            typeInto(input, "ann@example.az,")
            tryCompare(holder.field, "addresses", holder.model.to)
            compare(chips(holder.field), ["ann@example.az"])
            compare(input.text, "")
            // Leaving the field keeps a valid address as a chip too.
            typeInto(input, "bob@example.az")
            compare(holder.model.pendingOf("to"), "bob@example.az")
            holder.forceActiveFocus()
            tryVerify(function () { return chips(holder.field).length === 2 })
            compare(input.text, "")
            // The chips take their places in a later frame.
            tryVerify(function () {
                return chipOf(holder.field, "ann@example.az").x !== chipOf(holder.field, "bob@example.az").x
            })
            mouseClick(findChild(chipOf(holder.field, "ann@example.az"), "chipRemove"))
            compare(chips(holder.field), ["bob@example.az"])
        }

        // Typed letters offer the contacts that match under the field; a click on one
        // makes its chip, and the offer goes.
        function test_aSuggestionBecomesAChip() {
            var holder = createTemporaryObject(fieldComp, page)
            tryVerify(function () { return holder.model.ready })
            var input = find(holder.field, "recipientInput")
            var box = find(holder.field, "suggestionBox")
            typeInto(input, "clarke")
            tryVerify(function () { return box.visible }, 5000, "the contact is offered")
            mouseClick(find(box, "suggestion"))
            compare(chips(holder.field), ["emma.clarke@partner-demo.az"])
            compare(input.text, "")
            verify(!box.visible)
        }

        function test_aTypedMessageArrivesInSent() {
            var stack = createTemporaryObject(stackComp, page)
            // With a first recipient: a window of its own, apart from the pages of the other tests.
            var screen = ComposeNavigator.openCompose("fresh", undefined, "ann@example.az", "", { stack: stack })
            verify(screen)
            compare(stack.currentItem, screen)
            tryVerify(function () { return screen.fieldsFilled }, 5000)
            var host = ComposeNavigator.host
            verify(host)
            compare(host.parent, stack)
            compare(chips(find(screen, "toField")), ["ann@example.az"])
            // With an addressee the writing starts in the body.
            tryVerify(function () { return find(screen, "bodyField").activeFocus })

            verify(find(screen, "sendButton").enabled)
            typeInto(find(screen, "recipientInput"), "rashad@nurlan-tikinti.az ")
            tryCompare(find(screen, "toField").addresses, "length", 2)
            typeInto(find(screen, "subjectField"), "Crane at noon")
            typeInto(find(screen, "bodyField"), "The crane arrives at noon.")
            compare(screen.compose.subject, "Crane at noon")
            verify(screen.compose.text.indexOf("The crane arrives at noon.") === 0)

            var before = Compose.inFolder("sent")
            clickSend(screen)
            // The page leaves; the held-back message shows the host's undo bar until it goes.
            tryCompare(stack, "depth", 1, 8000)
            var bar = find(host, "undo-send-bar")
            tryVerify(function () { return bar.visible }, 5000)
            ComposeRequests.outbox().commit()
            tryVerify(function () { return Compose.inFolder("sent", "Crane at noon") === 1 }, 8000)
            compare(Compose.inFolder("sent"), before + 1)
            tryVerify(function () { return !bar.visible })
        }

        function test_thePickerListsTheTimes() {
            var screen = make("fresh", undefined, "rashad@nurlan-tikinti.az")
            typeInto(find(screen, "subjectField"), "Later")
            var button = find(screen, "compose-schedule")
            tryVerify(function () { return button.enabled })
            mouseClick(button)
            // The picker is made when first asked for.
            var picker = find(screen, "sendTimePicker")
            tryCompare(picker.panel, "isOpen", true)
            verify(picker._presets.length > 0)
            var rows = []
            for (var i = 0; i < picker._presets.length; ++i)
                rows.push(find(picker.panel.contentItem, picker._presets[i].key))
            verify(rows[0].selected)
            if (rows.length > 1) {
                mouseClick(rows[1])
                verify(rows[1].selected && !rows[0].selected)
            }
            picker.panel.close()
            tryCompare(picker.panel, "isOpen", false)
            // Closing without a time hands the page back for writing.
            verify(!screen.compose.working)
            compare(closedWith.length, 0)
        }

        function test_aNewPageAfterASentOneStartsEmpty() {
            var stack = createTemporaryObject(stackComp, page)
            var first = ComposeNavigator.openCompose("fresh", undefined, "", "", { stack: stack })
            tryVerify(function () { return first.fieldsFilled }, 5000)
            typeInto(find(first, "recipientInput"), "ann@example.az")
            typeInto(find(first, "subjectField"), "First")
            clickSend(first)
            tryCompare(stack, "depth", 1, 8000)
            // Opened at once with the same arguments, while the sent page is on its way out.
            var second = ComposeNavigator.openCompose("fresh", undefined, "", "", { stack: stack })
            verify(second !== first)
            tryVerify(function () { return second.fieldsFilled }, 5000)
            compare(chips(find(second, "toField")), [])
            compare(second.compose.pendingOf("to"), "")
            compare(find(second, "recipientInput").text, "")
            compare(find(second, "subjectField").text, "")
            verify(!second.compose.dirty)
            verify(!second.compose.working)
            // And it sends on its own.
            typeInto(find(second, "recipientInput"), "rashad@nurlan-tikinti.az")
            clickSend(second)
            tryCompare(stack, "depth", 1, 8000)
        }

        function test_theBackActionLeavesOrAsks_data() {
            var rows = []
            var cases = [
                { tag: "empty new message", change: "", sheet: false },
                { tag: "new message with a subject", change: "subject", sheet: true, save: true, discard: "composeDiscard" },
                { tag: "new message with a typed address", change: "address", sheet: true, save: true, discard: "composeDiscard" },
                { tag: "untouched continued draft", draft: true, change: "", sheet: false },
                { tag: "changed continued draft", draft: true, change: "subject", sheet: true, save: true,
                  discard: "composeDiscardChanges" },
                { tag: "emptied continued draft", draft: true, change: "empty", sheet: true, save: false,
                  discard: "composeDiscardChanges" }
            ]
            for (var i = 0; i < cases.length; ++i) {
                for (var how of ["button", "escape"]) {
                    var row = Object.assign({}, cases[i])
                    row.tag = cases[i].tag + ", " + how
                    row.how = how
                    rows.push(row)
                }
            }
            return rows
        }
        function test_theBackActionLeavesOrAsks(data) {
            var screen = make("fresh", undefined, "", data.draft ? Compose.storedDraft() : 0)
            if (data.change === "subject") {
                typeInto(find(screen, "subjectField"), "More")
            } else if (data.change === "address") {
                typeInto(find(screen, "recipientInput"), "ann@exa")
            } else if (data.change === "empty") {
                mouseClick(find(find(screen, "toField"), "chipRemove"))
                selectAllAndDelete(find(screen, "subjectField"))
                selectAllAndDelete(find(screen, "bodyField"))
                tryVerify(function () { return screen.compose.text === "" && screen.compose.subject === "" })
                compare(screen.compose.to.length, 0)
            }
            var sheet = find(screen, "leaveSheet")
            goBack(screen, data.how)
            if (!data.sheet) {
                compare(closedWith, [false])
                verify(!sheet.visible)
                return
            }
            tryCompare(sheet, "opened", true)
            compare(closedWith.length, 0)
            compare(find(sheet.contentItem, "leaveSaveDraft").visible, data.save)
            compare(find(sheet.contentItem, "leaveDiscard").label, I18n.l[data.discard])
            var stay = find(sheet.contentItem, "leaveStay")
            compare(stay.label, I18n.l.composeKeepWriting)
            // Keep writing: the sheet goes, the page and what was typed stay.
            mouseClick(stay)
            tryCompare(sheet, "visible", false)
            compare(closedWith.length, 0)
            verify(!screen.closed)
            if (data.change === "subject")
                verify(screen.compose.subject.indexOf("More") >= 0)
        }

        function test_theSheetsAnswers_data() {
            return [
                { tag: "discard", option: "leaveDiscard", stored: 0 },
                { tag: "save as draft", option: "leaveSaveDraft", stored: 1 }
            ]
        }
        function test_theSheetsAnswers(data) {
            var subject = "Answer " + data.tag
            var screen = make("fresh", undefined, "")
            typeInto(find(screen, "subjectField"), subject)
            var sheet = find(screen, "leaveSheet")
            goBack(screen, "button")
            tryCompare(sheet, "opened", true)
            mouseClick(find(sheet.contentItem, data.option))
            tryVerify(function () { return closedWith.length === 1 }, 8000)
            compare(closedWith, [false])
            tryVerify(function () { return Compose.inFolder("drafts", subject) === data.stored }, 5000)
        }

        function test_theBackActionWaitsForAWrite_data() {
            return [
                { tag: "sending", write: "send", closes: true },
                // The page follows its schedule: accepted, it closes.
                { tag: "scheduling", write: "schedule", closes: true },
                { tag: "saving a draft", write: "draft", closes: true }
            ]
        }
        function test_theBackActionWaitsForAWrite(data) {
            var screen = make("fresh", undefined, "rashad@nurlan-tikinti.az")
            typeInto(find(screen, "subjectField"), "Slow " + data.tag)
            var sheet = find(screen, "leaveSheet")
            Compose.delayWrites(1500)
            var busy
            if (data.write === "send") {
                clickSend(screen)
                busy = function () { return screen.compose.sending }
            } else if (data.write === "schedule") {
                var tomorrow = new Date(Date.now() + 24 * 3600 * 1000)
                screen.compose.scheduleAt(tomorrow)
                busy = function () { return screen.compose.scheduling }
            } else {
                goBack(screen, "button")
                tryCompare(sheet, "opened", true)
                mouseClick(find(sheet.contentItem, "leaveSaveDraft"))
                tryCompare(sheet, "visible", false)
                busy = function () { return screen.compose.savingDraft }
            }
            tryVerify(busy, 5000, "the write runs")
            goBack(screen, "button")
            goBack(screen, "escape")
            verify(busy(), "the write outlasted the back actions")
            verify(!sheet.visible)
            compare(closedWith.length, 0)
            tryVerify(function () { return !busy() }, 8000)
            if (data.closes)
                tryVerify(function () { return closedWith.length === 1 }, 5000)
            else
                compare(closedWith.length, 0)
        }
    
        function test_aTakenBackMessageReopens_data() {
            return [
                { tag: "undo", fail: false },
                { tag: "open after a failed send", fail: true }
            ]
        }
        function test_aTakenBackMessageReopens(data) {
            var stack = createTemporaryObject(stackComp, page)
            var screen = ComposeNavigator.openCompose("fresh", undefined, "", "", { stack: stack })
            tryVerify(function () { return screen.fieldsFilled }, 5000)
            var subject = "Taken back, " + data.tag
            typeInto(find(screen, "recipientInput"), "ann@example.az,")
            tryCompare(find(screen, "toField").addresses, "length", 1)
            typeInto(find(screen, "subjectField"), subject)
            typeInto(find(screen, "bodyField"), "Bring the drawings.")
            compare(screen.compose.addFiles([Compose.makeFile("plan.pdf", "PDF-1")]), "")
            if (data.fail)
                Compose.failCommits(true)
            clickSend(screen)
            tryCompare(stack, "depth", 1, 8000)
            var outbox = ComposeRequests.outbox()
            tryVerify(function () { return outbox.undoActive }, 5000)
            if (data.fail) {
                outbox.commit()
                tryCompare(Snacks.host, "actionLabel", I18n.l.undoOpen, 5000)
                Snacks.host.act()
            } else {
                outbox.undo()
            }
            // A compose page again, with what was written.
            tryCompare(stack, "depth", 2, 5000)
            var again = stack.currentItem
            verify(again !== screen)
            compare(again.objectName, "composeScreen")
            tryVerify(function () { return again.fieldsFilled }, 5000)
            compare(chips(find(again, "toField")), ["ann@example.az"])
            compare(find(again, "subjectField").text, subject)
            compare(find(again, "bodyField").text, "Bring the drawings.")
            compare(again.compose.attachments.length, 1)
            compare(again.compose.attachments[0].name, "plan.pdf")
            verify(find(again, "attachmentRow").visible)
            // And it goes out from there.
            Compose.failCommits(false)
            clickSend(again)
            tryCompare(stack, "depth", 1, 8000)
            tryVerify(function () { return outbox.undoActive }, 5000)
            outbox.commit()
            tryVerify(function () { return Compose.inFolder("sent", subject) === 1 }, 8000)
        }

        function test_aMessageWrittenAndSentByKeys_data() {
            return [
                { tag: "without Cc", cc: false },
                { tag: "with Cc", cc: true }
            ]
        }
        function test_aMessageWrittenAndSentByKeys(data) {
            var stack = createTemporaryObject(stackComp, page)
            var screen = ComposeNavigator.openCompose("fresh", undefined, "", "", { stack: stack })
            // The page opens on its first field.
            tryVerify(function () { return screen.fieldsFilled && find(screen, "toField").input.activeFocus }, 5000)
            var subject = "By keys " + data.tag
            typeKeys("rashad@nurlan-tikinti.az")
            keyClick(Qt.Key_Tab)
            // The typed address became a chip on the way.
            compare(chips(find(screen, "toField")), ["rashad@nurlan-tikinti.az"])
            verify(find(screen, "ccToggle").activeFocus, "the Cc button")
            if (data.cc) {
                keyClick(Qt.Key_Space)
                tryVerify(function () { return find(screen, "ccField").visible })
                keyClick(Qt.Key_Tab)
                verify(find(screen, "ccField").input.activeFocus, "Cc")
                typeKeys("ann@example.az")
                keyClick(Qt.Key_Tab)
                compare(chips(find(screen, "ccField")), ["ann@example.az"])
                verify(find(screen, "bccToggle").activeFocus, "the Bcc button")
            }
            keyClick(Qt.Key_Tab)
            verify(find(screen, "subjectField").activeFocus, "Subject")
            // Its blanks stay in the subject.
            typeKeys(subject)
            compare(find(screen, "subjectField").text, subject)
            keyClick(Qt.Key_Tab)
            verify(find(screen, "attachButton").activeFocus, "Attach")
            // A letter typed on a button does not leave the page.
            keyClick("x")
            verify(!screen.closed)
            keyClick(Qt.Key_Tab)
            verify(find(screen, "bodyField").activeFocus, "body")
            typeKeys("See you there.")
            // Enter makes a new line; Ctrl+Enter sends.
            keyClick(Qt.Key_Return)
            typeKeys("Rashad")
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            tryCompare(stack, "depth", 1, 8000)
            var outbox = ComposeRequests.outbox()
            tryVerify(function () { return outbox.undoActive }, 5000)
            outbox.commit()
            tryVerify(function () { return Compose.inFolder("sent", subject) === 1 }, 8000)
            verify(Compose.bodyOf("sent", subject).indexOf("See you there.\nRashad") >= 0, Compose.bodyOf("sent", subject))
        }

        // The page takes the keys when its push ends only if they are not in it already:
        // a button reached by Tab meanwhile keeps them.
        function test_theKeysStayWhenThePushEnds() {
            var stack = createTemporaryObject(slowStackComp, page)
            var screen = ComposeNavigator.openCompose("fresh", undefined, "", "", { stack: stack })
            tryVerify(function () { return screen.fieldsFilled && find(screen, "toField").input.activeFocus }, 5000)
            verify(stack.busy, "the push still runs")
            keyClick(Qt.Key_Tab)
            var toggle = find(screen, "ccToggle")
            verify(toggle.activeFocus, "the Cc button")
            tryVerify(function () { return !stack.busy }, 5000, "the push ended")
            verify(toggle.activeFocus, "the Cc button keeps the keys")
            keyClick(Qt.Key_Space)
            tryVerify(function () { return find(screen, "ccField").visible })
            keyClick(Qt.Key_Tab)
            verify(find(screen, "ccField").input.activeFocus, "Cc")
        }

        function test_closingTheApplicationAsksFirst_data() {
            return [
                { tag: "save as draft", option: "leaveSaveDraft", closes: true, stored: 1 },
                { tag: "keep writing", option: "leaveStay", closes: false, stored: 0 }
            ]
        }
        function test_closingTheApplicationAsksFirst(data) {
            var stack = createTemporaryObject(stackComp, page)
            var screen = ComposeNavigator.openCompose("fresh", undefined, "", "", { stack: stack })
            tryVerify(function () { return screen.fieldsFilled }, 5000)
            var subject = "Unsaved plan, " + data.tag
            typeInto(find(screen, "subjectField"), subject)
            var outbox = ComposeRequests.outbox()
            var spy = { count: 0 }
            var heard = function () { spy.count += 1 }
            outbox.windowMayClose.connect(heard)
            // What the application window's closing does.
            verify(outbox.holdWindowClose())
            var sheet = find(screen, "leaveSheet")
            tryCompare(sheet, "opened", true)
            mouseClick(find(sheet.contentItem, data.option))
            if (data.closes) {
                tryVerify(function () { return spy.count === 1 }, 5000)
                tryCompare(stack, "depth", 1)
                verify(!outbox.holdWindowClose())
            } else {
                tryCompare(sheet, "visible", false)
                compare(spy.count, 0)
                compare(stack.currentItem, screen)
                // A second closing asks again.
                verify(outbox.holdWindowClose())
                tryCompare(sheet, "opened", true)
                mouseClick(find(sheet.contentItem, "leaveDiscard"))
                tryVerify(function () { return spy.count === 1 }, 5000)
            }
            outbox.windowMayClose.disconnect(heard)
            tryVerify(function () { return Compose.inFolder("drafts", subject) === data.stored }, 5000)
        }

        function test_thePlainSignatureGoesIntoTheBody() {
            var signature = "Nurlan Aliyev\nNurlan Tikinti"
            Compose.setSignature(signature)
            var screen = make("fresh", undefined, "")
            tryCompare(find(screen, "bodyField"), "text", "\n\n" + signature, 5000)
            compare(screen.compose.text, "\n\n" + signature)
            // It is the user's text now: leaving asks.
            goBack(screen, "escape")
            tryCompare(find(screen, "leaveSheet"), "opened", true)
            mouseClick(find(find(screen, "leaveSheet").contentItem, "leaveDiscard"))
            tryCompare(find(screen, "leaveSheet"), "visible", false)
            // A stored draft carries its own.
            var draft = make("fresh", undefined, "", Compose.storedDraft())
            wait(300)
            compare(find(draft, "bodyField").text, "Twelve cubic metres")
            verify(!draft.compose.dirty)
        }
    }
}
