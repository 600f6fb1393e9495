import QtQuick
import QtTest
import Sovra
import Sovra.Mail

// One mail row: who it names (recipients in outgoing folders), the marks, the chips with
// "+N", the paper clip, busy chips, and a draft's schedule chip.
Item {
    id: page
    width: 420
    height: 400

    Component {
        id: rowComp
        MailRow { width: 420 }
    }
    property var tappedIds: []
    Component {
        id: openingRowComp
        MailRow {
            width: 420
            onAttachmentTapped: (attachment) => page.tappedIds.push(attachment.id)
        }
    }

    function files(n) {
        var out = []
        for (var i = 1; i <= n; ++i)
            out.push({ id: String(i), name: "plan-" + i + ".pdf", kind: "attachment", mime: "application/pdf" })
        return out
    }

    TestCase {
        name: "MailRow"
        when: windowShown

        // Parts a row does not show are not made at all.
        function shown(row, name) {
            var part = findChild(row, name)
            return part !== null && part.visible
        }

        function test_outgoingRowNamesRecipients() {
            var sent = Mail.message({
                uid: 77, folder_id: "sent", subject: "  Tender papers ", snippet: "See attached.",
                from: { name: "Nurlan", email: "nurlan@nurlan-tikinti.az" },
                to: [{ name: "Emma Brown", email: "emma@example.com" }, { email: "ali@corp.az" }, { email: "kamran@nt-layihe.az" }],
                thread_count: 3, is_answered: true
            })
            var row = createTemporaryObject(rowComp, page, { message: sent, outgoing: true, dateText: "09:30" })
            compare(findChild(row, "who").text, "Emma Brown +2")
            compare(findChild(row, "avatar").email, "emma@example.com")
            compare(findChild(row, "subject").text, "Tender papers")
            compare(findChild(row, "date").text, "09:30")
            verify(shown(row, "answered"))
            compare(findChild(row, "threadCount").count, 3)
            verify(!shown(row, "unreadDot"))
            verify(!shown(row, "chips"))

            row.outgoing = false
            compare(findChild(row, "who").text, "Nurlan")
            var nobody = createTemporaryObject(rowComp, page, { message: Mail.message({ uid: 78 }), outgoing: true })
            compare(findChild(nobody, "who").text, "No recipient")
            compare(findChild(nobody, "subject").text, "(no subject)")
            verify(!shown(nobody, "snippet"))
            nobody.outgoing = false
            compare(findChild(nobody, "who").text, "Unknown sender")
        }

        function test_chipsAndMoreFiles() {
            var five = Mail.message({ uid: 90, folder_id: "inbox", is_unread: true, is_starred: true,
                                      has_attachments: true, attachment_count: 5, attachments: page.files(5) })
            page.tappedIds = []
            var row = createTemporaryObject(openingRowComp, page, { message: five })
            verify(shown(row, "unreadDot"))
            verify(shown(row, "star"))
            verify(shown(row, "chips"))
            verify(!shown(row, "clip"))
            compare(findChild(row, "moreFiles").text, "+2")
            var chips = [findChild(row, "chip0"), findChild(row, "chip1"), findChild(row, "chip2")]
            verify(!findChild(row, "chip3"))
            compare(chips[0].attachmentKey, "inbox:90:1")
            compare(findChild(chips[0], "badgeText").text, "PDF")
            compare(findChild(chips[0], "fileName").text, "plan-\u200B1")

            mouseClick(chips[1])
            compare(page.tappedIds, ["2"])
            // While the file is being opened its chip spins and ignores taps.
            row.openingKeys = ["inbox:90:2"]
            verify(chips[1].busy)
            verify(findChild(chips[1], "busySpinner").visible)
            mouseClick(chips[1])
            compare(page.tappedIds, ["2"])
            // While selecting the chips are inert.
            row.openingKeys = []
            row.selecting = true
            mouseClick(chips[0])
            compare(page.tappedIds, ["2"])
        }

        function test_chipsWithoutAListenerAreInert() {
            var row = createTemporaryObject(rowComp, page, { message: Mail.message({
                uid: 94, folder_id: "inbox", attachment_count: 1, attachments: page.files(1) }) })
            verify(!findChild(row, "chip0").tappable)
        }

        function test_onlyInlinePartsShowTheClip() {
            var inline = Mail.message({ uid: 91, has_attachments: true, attachment_count: 1,
                                        attachments: [{ id: "1", name: "logo.png", kind: "inline" }] })
            var row = createTemporaryObject(rowComp, page, { message: inline })
            verify(shown(row, "clip"))
            verify(!shown(row, "chips"))
        }

        function test_selectedRowAndDraftMarks() {
            var draft = Mail.message({ uid: 92, folder_id: "drafts", subject: "Weekly report", is_draft: true })
            var entry = Mail.scheduled({ id: 4, draft_uid: 92, status: "failed", send_at: "2026-03-10T09:00:00Z" })
            var row = createTemporaryObject(rowComp, page, { message: draft, outgoing: true, selected: true, scheduled: entry })
            verify(shown(row, "draftMark"))
            compare(findChild(row, "draftMark").text, "Draft")
            verify(shown(row, "selectedMark"))
            verify(!findChild(row, "avatar").visible)
            verify(shown(row, "scheduleChip"))
            var chip = findChild(row, "scheduleChip").chip
            compare(chip.text, "Not sent")
            verify(chip.failed)
            // The chip's text follows the interface language, and so does a draft mark.
            I18n.setLanguage("az")
            tryVerify(function () { return chip.text !== "Not sent" })
            compare(chip.text, I18n.l.schedNotSent)
            I18n.setLanguage("en")
            tryCompare(chip, "text", "Not sent")
        }

        function test_avatarStartsTheSelectionAndRowTaps() {
            var row = createTemporaryObject(rowComp, page, { message: Mail.message({ uid: 93, subject: "Hello" }) })
            var taps = 0, holds = 0
            row.tapped.connect(function () { ++taps })
            row.longPressed.connect(function () { ++holds })
            // A tap on the avatar starts the selection, and while selecting it toggles.
            mouseClick(row, 36, 32)
            compare(holds, 1)
            row.selecting = true
            mouseClick(row, 36, 32)
            compare(taps, 1)
            mouseClick(row, 300, 20)
            compare(taps, 2)
            mouseClick(row, 300, 20, Qt.RightButton)
            compare(holds, 2)
        }
    }
}
