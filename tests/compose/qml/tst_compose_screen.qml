import QtQuick
import QtQuick.Controls
import QtTest
import Sovra
import Sovra.Compose

// The compose page against the stand-in: it loads without a warning for a new message, a
// reply and a stored draft; typed addresses become chips; a message typed and sent reaches
// Sent (through the undo bar of the host); the send-time picker lists its times; the
// navigator pushes the page and puts the host over the stack once.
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

    TestCase {
        name: "ComposeScreen"
        when: windowShown

        /// What the last page made by make() was closed with.
        property var closedWith: []

        function init() {
            // A binding that fails or a type that does not load shows up as a warning.
            failOnWarning(/.*/)
        }
        function cleanup() {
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
            var closed = closedWith = []
            var request = ComposeRequests.make(mode, message, recipient || "", Compose.ownAddress(), draftUid || 0)
            var screen = createTemporaryObject(screenComp, page, {
                width: page.width, height: page.height, request: request,
                onClose: function (result) { closed.push(result) }
            })
            verify(screen)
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
            find(screen, "sendButton").clicked()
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
            var picker = find(screen, "sendTimePicker")
            mouseClick(find(screen, "compose-schedule"))
            tryCompare(picker, "opened", true)
            verify(picker.presets.length > 0)
            var rows = []
            for (var i = 0; i < picker.presets.length; ++i)
                rows.push(find(picker.contentItem, "preset-" + picker.presets[i].kind))
            verify(rows[0].selected)
            if (rows.length > 1) {
                mouseClick(rows[1])
                verify(rows[1].selected && !rows[0].selected)
            }
            picker.close()
            tryCompare(picker, "visible", false)
            // Closing without a time hands the page back for writing.
            verify(!screen.compose.working)
            compare(closedWith.length, 0)
        }
    }
}
