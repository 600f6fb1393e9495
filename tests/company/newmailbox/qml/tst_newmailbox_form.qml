import QtQuick
import QtTest
import Sovra
import Sovra.Company

Item {
    id: top
    width: 1200
    height: 900

    NewMailboxSheet {
        id: sheet
    }
    SignalSpy { id: created; target: sheet; signalName: "created" }
    SignalSpy { id: dismissed; target: sheet; signalName: "dismissed" }

    TestCase {
        id: tc
        name: "NewMailboxFormModel"
        when: windowShown

        property var answer: ({ kind: "", message: "", fields: ({}), delay: 0 })

        function submitFn(values) {
            return Harness.answer(values, answer.kind, answer.message, answer.fields, answer.delay)
        }

        function init() {
            Harness.reset()
            created.clear()
            dismissed.clear()
            answer = { kind: "", message: "", fields: ({}), delay: 0 }
            top.Window.window.width = 1200
        }
        function cleanup() {
            if (sheet.shownAs !== PanelForm.None) {
                tryVerify(function () { return !sheet.formView || !sheet.formView.form.busy }, 3000)
                sheet.close()
                tryCompare(sheet, "shownAs", PanelForm.None, 2000)
            }
        }

        function openAt(width) {
            top.Window.window.width = width
            sheet.open(top, "demo.az", submitFn)
            verify(sheet.formView !== null)
            waitForRendering(sheet.formView)
            return sheet.formView
        }
        function part(name) {
            const found = findChild(sheet.formView, name)
            verify(found !== null, name)
            return found
        }
        function typeInto(field, text) {
            field.forceActiveFocus()
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function fill(name) {
            typeInto(part("nameField"), name)
        }

        // 700 px and wider: the dialog, with close and Cancel, the name field focused;
        // narrower: the sheet, without them.
        function test_dialogOrSheet_data() {
            return [
                { tag: "699", width: 699, shownAs: PanelForm.Sheet, dialogControls: false },
                { tag: "700", width: 700, shownAs: PanelForm.Dialog, dialogControls: true },
            ]
        }
        function test_dialogOrSheet(data) {
            const view = openAt(data.width)
            compare(sheet.shownAs, data.shownAs)
            compare(part("closeButton").visible, data.dialogControls)
            compare(part("cancelButton").visible, data.dialogControls)
            tryCompare(part("nameField"), "activeFocus", data.dialogControls)
            verify(view.width <= 520 || !data.dialogControls)
            compare(part("domainSuffix").text, "@demo.az")
            sheet.close()
            tryCompare(dismissed, "count", 1)
            compare(created.count, 0)
        }

        // The name suggests the address until the user types into it; the sent values are
        // the form's, trimmed and lower-cased.
        function test_suggestionThenCreate() {
            openAt(1200)
            fill("Nigar Quliyeva")
            compare(part("localPartField").text, "nigar")
            typeInto(part("localPartField"), "X")
            compare(part("localPartField").text, "nigarX")
            typeInto(part("nameField"), "z")
            compare(part("localPartField").text, "nigarX")
            mouseClick(part("sizeSwitch"), part("sizeSwitch").width * 0.7, part("sizeSwitch").height / 2)
            const password = part("passwordField").text
            compare(password.length, 12)
            mouseClick(part("regenerateButton"))
            verify(part("passwordField").text !== password)
            mouseClick(part("copyButton"))
            compare(Harness.copied(), part("passwordField").text)
            verify(Harness.copiedAsSecret())

            mouseClick(part("createButton"))
            tryCompare(created, "count", 1)
            const sent = created.signalArguments[0][0]
            compare(sent.localPart, "nigarx")
            compare(sent.name, "Nigar Quliyevaz")
            compare(sent.quotaMb, 5120)
            compare(sent.password.length, 12)
            compare(Harness.sent().localPart, "nigarx")
            compare(dismissed.count, 0)
            compare(sheet.shownAs, PanelForm.None)
        }

        function test_invalidSendsNothing() {
            openAt(1200)
            mouseClick(part("createButton"))
            compare(Harness.calls, 0)
            compare(part("nameField").errorText, I18n.l.commonFieldRequired)
            compare(part("localPartField").errorText, I18n.l.commonFieldRequired)
            compare(part("formBanner").visible, false)
        }

        // A refusal: field messages under the fields it names; the banner unless a
        // validation failure named one of the form's fields.
        function test_refusal_data() {
            return [
                { tag: "address taken", kind: "validation", fields: { local_part: ["Already taken."] },
                  field: "localPartField", fieldText: "Already taken.", banner: false },
                { tag: "password", kind: "validation", fields: { password: ["Too weak."] },
                  field: "passwordField", fieldText: "Too weak.", banner: false },
                { tag: "only domain", kind: "validation", fields: { domain: ["Not yours."] },
                  field: "", fieldText: "", banner: true },
                { tag: "server with a field", kind: "server", fields: { name: ["Odd."] },
                  field: "nameField", fieldText: "Odd.", banner: true },
                { tag: "network", kind: "network", fields: ({}), field: "", fieldText: "", banner: true },
            ]
        }
        function test_refusal(data) {
            openAt(1200)
            fill("Aysel")
            answer = { kind: data.kind, message: "Refused: " + data.tag, fields: data.fields, delay: 0 }
            mouseClick(part("createButton"))
            tryCompare(Harness, "calls", 1)
            tryCompare(sheet.formView.form, "busy", false)
            compare(sheet.shownAs, PanelForm.Dialog)
            compare(part("formBanner").visible, data.banner)
            if (data.banner)
                compare(part("formBanner").message, "Refused: " + data.tag)
            for (const name of ["nameField", "localPartField", "positionField", "passwordField"])
                compare(part(name).errorText, name === data.field ? data.fieldText : "", name)
            // What was typed stays.
            compare(part("nameField").text, "Aysel")
            compare(created.count, 0)
        }

        // While the creation runs the controls wait: no second send, nothing closes it.
        function test_busy() {
            openAt(1200)
            fill("Aysel")
            answer = { kind: "", message: "", fields: ({}), delay: 400 }
            mouseClick(part("createButton"))
            compare(Harness.calls, 1)
            verify(part("createButton").busy)
            verify(!part("closeButton").enabled)
            verify(!part("cancelButton").enabled)
            mouseClick(part("createButton"))
            keyClick(Qt.Key_Escape)
            sheet.close()
            compare(Harness.calls, 1)
            compare(sheet.shownAs, PanelForm.Dialog)
            tryCompare(created, "count", 1, 3000)
            compare(dismissed.count, 0)
        }

        // Each opening starts afresh.
        function test_reopenStartsEmpty() {
            openAt(1200)
            fill("Aysel")
            const first = part("passwordField").text
            mouseClick(part("cancelButton"))
            tryCompare(sheet, "shownAs", PanelForm.None)
            compare(dismissed.count, 1)
            openAt(1200)
            compare(part("nameField").text, "")
            compare(part("localPartField").text, "")
            verify(part("passwordField").text !== first)
        }
    }
}
