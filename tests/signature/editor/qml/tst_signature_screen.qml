import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Signature
import SovraTest

// The signature page against the stand-in: one column below 900 px and two from 900; the
// photo switch without a photo; a theme that names none of the swatches; typing reaching
// the preview at once; Save waiting for the stored signature, with the retry; and a switch
// of mailbox taking the page away; by keys alone, a signature edited and saved, and Tab's
// walk over the page.
Item {
    id: page
    width: 1280
    height: 900

    T.StackView {
        id: stack
        anchors.fill: parent
    }
    Component {
        id: baseComp
        Item { objectName: "basePage" }
    }
    Component {
        id: screenComp
        SignatureScreen {}
    }

    TestCase {
        name: "SignatureScreen"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"
        readonly property string aysel: "aysel@nurlan-tikinti.az"

        function init() {
            ThemeEnv.animationsEnabled = false
            stack.clear()
            page.width = 1280
            SigEditor.setPictures(aysel, false, false)
        }
        function make(waitPrimed) {
            stack.push(baseComp, {}, T.StackView.Immediate)
            var screen = stack.push(screenComp, { stack: stack }, T.StackView.Immediate)
            verify(screen)
            if (waitPrimed !== false)
                tryVerify(function () { return screen.model.primed }, 8000, "the editor was filled")
            return screen
        }
        function find(item, name) {
            var child = findChild(item, name)
            verify(child, "no " + name)
            return child
        }

        function test_layout_data() {
            return [
                { tag: "899: one column, the preview first", width: 899, wide: false },
                { tag: "900: controls left, preview right", width: 900, wide: true },
            ]
        }
        function test_layout(data) {
            SigEditor.storeDesigned(aysel, "pro", "green", false, false)
            verify(SigEditor.start(aysel))
            page.width = data.width
            var screen = make()
            var editor = find(screen, "templateEditor")
            compare(editor.width, data.width)
            compare(editor.wide, data.wide)
            verify(findChild(screen, data.wide ? "wideLayout" : "narrowLayout"))
            compare(findChild(screen, data.wide ? "narrowLayout" : "wideLayout"), null)
            var preview = find(screen, "previewBox")
            var strip = find(screen, "templateStrip")
            var p = preview.mapToItem(screen, 0, 0)
            var s = strip.mapToItem(screen, 0, 0)
            if (data.wide) {
                verify(p.x > s.x + strip.width, "the preview stands right of the controls")
                verify(p.y < s.y + strip.height, "both columns start at the top")
            } else {
                verify(p.y < s.y, "the preview comes first")
                compare(Math.round(p.x), Math.round(s.x))
            }
        }

        // Every template's tile shows whole, at a phone's width too: inside the page, and
        // its drawing scaled into its box.
        function test_templateTilesShowWhole_data() {
            return [
                { tag: "narrow", width: 420 },
                { tag: "wide", width: 1280 },
            ]
        }
        function test_templateTilesShowWhole(data) {
            SigEditor.storeDesigned(aysel, "classic", "green", false, false)
            verify(SigEditor.start(aysel))
            page.width = data.width
            var screen = make()
            var strip = find(screen, "templateStrip")
            var left = strip.mapToItem(screen, 0, 0).x
            verify(left >= 0 && left + strip.width <= screen.width)
            var names = SignatureFormat.templates
            compare(names.length, 5)
            for (var i = 0; i < names.length; ++i) {
                var thumb = find(screen, "thumb_" + names[i])
                var at = thumb.mapToItem(strip, 0, 0)
                verify(at.x >= 0 && at.x + thumb.width <= strip.width && at.y >= 0 && at.y + thumb.height <= strip.height,
                       names[i] + " lies in the tiles' area at " + at.x + "," + at.y)
                var preview = find(thumb, "thumbPreview")
                var box = preview.parent.parent
                var corner = preview.mapToItem(box, preview.width, preview.height)
                verify(corner.x <= box.width - 8 + 0.5 && corner.y <= box.height - 8 + 0.5,
                       names[i] + "'s drawing fits its box: " + corner.x + "," + corner.y)
            }
        }

        // Without a photo the switch is off and disabled with its hint, though the stored
        // design asks for the photo; the flag stays and Save stores it unchanged.
        function test_photoSwitchWithoutPhoto() {
            SigEditor.storeDesigned(aysel, "pro", "green", true, false)
            verify(SigEditor.start(aysel))
            var screen = make()
            var toggle = find(screen, "photoSwitchToggle")
            compare(toggle.checked, false)
            compare(toggle.enabled, false)
            verify(screen.model.includePhoto)
            mouseClick(toggle)
            verify(screen.model.includePhoto)
            mouseClick(find(screen, "saveButton"))
            tryVerify(function () { return SigEditor.requests("/signatures", "POST") === 1 && !screen.model.saving }, 5000)
            verify(SigEditor.storedAsksPhoto(aysel))
            // No logo either: the placeholder, the explanation and "Upload logo".
            verify(find(screen, "logoPlaceholder").visible)
            verify(find(screen, "noLogoText").visible)
            compare(find(screen, "logoButton").label, I18n.l.sigUploadLogo)
            compare(find(screen, "logoSwitchToggle").enabled, false)
        }

        // A theme id that names none of the eight selects no swatch; the social icons take
        // the first theme's colour.
        function test_unknownTheme() {
            SigEditor.storeDesigned(aysel, "classic", "ultraviolet", false, false)
            verify(SigEditor.start(aysel))
            var screen = make()
            compare(screen.model.style.themeId, "ultraviolet")
            var themes = SignatureFormat.themes
            for (var i = 0; i < themes.length; ++i)
                compare(find(screen, "swatch_" + themes[i].id).selected, false, themes[i].id)
            var green = themes[0].hex
            var field = find(screen, "linkedinField")
            compare(String(field.iconColor).toUpperCase(), green.toUpperCase())
            mouseClick(find(screen, "swatch_coral"))
            verify(find(screen, "swatch_coral").selected)
        }

        // One keystroke in the name field shows in the preview at once.
        function test_typingReachesPreview() {
            SigEditor.storeDesigned(aysel, "pro", "green", false, false)
            verify(SigEditor.start(aysel))
            var screen = make()
            var input = find(screen, "nameFieldInput")
            var preview = find(screen, "signaturePreview")
            input.forceActiveFocus()
            input.cursorPosition = input.text.length
            keyClick("Z")
            compare(screen.model.name, "Aysel MəmmədovaZ")
            compare(preview.nameText, "Aysel MəmmədovaZ")
            compare(preview.fields.email, aysel)
        }

        // Save and Delete wait for the stored signature; a failed load shows the banner and
        // the retry, whose value fills the editor.
        function test_saveWaitsForStoredSignature() {
            SigEditor.storeDesigned(aysel, "card", "blue", false, false)
            verify(SigEditor.start(aysel))
            SigEditor.answer("/signatures", 503)
            SigEditor.invalidateSignature()
            var screen = make(false)
            var banner = find(screen, "loadFailed")
            tryVerify(function () { return banner.visible }, 5000, "the failure is shown")
            compare(find(screen, "saveButton").enabled, false)
            compare(find(screen, "deleteButton").visible, false)
            mouseClick(find(screen, "saveButton"))
            compare(SigEditor.requests("/signatures", "POST"), 0)
            SigEditor.answer("", 0)
            mouseClick(find(screen, "retryButton"))
            tryVerify(function () { return screen.model.primed }, 5000)
            verify(!banner.visible)
            verify(find(screen, "saveButton").enabled)
            verify(find(screen, "deleteButton").visible)
            compare(screen.model.templateName, "card")
        }

        // A switch of mailbox takes the page off the stack.
        function test_switchClosesPage() {
            SigEditor.storeDesigned(aysel, "pro", "green", false, false)
            verify(SigEditor.start(aysel, nurlan))
            var screen = make()
            compare(stack.depth, 2)
            verify(SigEditor.switchTo(nurlan))
            tryVerify(function () { return stack.depth === 1 }, 3000, "the page went")
            compare(stack.currentItem.objectName, "basePage")
        }

        function shiftTabTo(item) {
            for (var i = 0; i < 40 && !item.activeFocus; ++i)
                keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(item.activeFocus, "Shift+Tab reaches " + item.objectName)
        }

        // By keys alone: the page opens on the name field; typed text, a font reached by the
        // arrows and chosen by Space, and Save pressed by Enter reach the service.
        function test_editAndSaveByKeys_data() {
            return [ { tag: "one column", width: 899 }, { tag: "two columns", width: 1280 } ]
        }
        function test_editAndSaveByKeys(data) {
            SigEditor.storeDesigned(aysel, "pro", "green", false, false)
            verify(SigEditor.start(aysel))
            page.width = data.width
            var screen = make()
            var input = find(screen, "nameFieldInput")
            tryVerify(function () { return input.activeFocus }, 3000, "the name field takes the keyboard")
            waitForRendering(screen)
            var flick = find(screen, data.width < 900 ? "narrowLayout" : "controlsColumn")
            var top = input.mapToItem(flick, 0, 0).y
            verify(top >= 0 && top + input.height <= flick.height, "the focused field is in sight")
            keyClick(Qt.Key_End)
            keyClick("Z")
            compare(screen.model.name, "Aysel MəmmədovaZ")
            var serif = find(screen, "chip_serif")
            shiftTabTo(serif)
            // The arrows, Home and End move among the group's choices without choosing.
            keyClick(Qt.Key_End)
            verify(find(screen, "chip_modern").activeFocus)
            keyClick(Qt.Key_Home)
            verify(find(screen, "chip_sans").activeFocus)
            keyClick(Qt.Key_Right)
            verify(serif.activeFocus)
            compare(screen.model.style.font, SignatureChoice.Sans)
            keyClick(Qt.Key_Space)
            compare(screen.model.style.font, SignatureChoice.Serif)
            var save = find(screen, "saveButton")
            shiftTabTo(save)
            compare(SigEditor.requests("/signatures", "POST") + SigEditor.requests("/signatures", "PUT"), 0)
            keyClick(Qt.Key_Return)
            tryVerify(function () { return SigEditor.storedBody(aysel).indexOf("MəmmədovaZ") >= 0 }, 5000,
                      "the service has the signature")
        }

        // The delete question by keys: it takes the keyboard, Escape closes it without a
        // request and gives the keyboard back to the delete button; Escape then leaves the page.
        function test_deleteQuestionByKeys() {
            SigEditor.storeDesigned(aysel, "pro", "green", false, false)
            verify(SigEditor.start(aysel))
            var screen = make()
            var input = find(screen, "nameFieldInput")
            tryVerify(function () { return input.activeFocus }, 3000)
            var del = find(screen, "deleteButton")
            tryVerify(function () { return del.visible && del.enabled })
            shiftTabTo(del)
            keyClick(Qt.Key_Return)
            var dialog = null
            tryVerify(function () { dialog = findChild(page.Window.contentItem, "deleteDialog"); return dialog !== null && dialog.opened })
            tryVerify(function () { return dialog.activeFocus }, 3000, "the question takes the keyboard")
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return del.activeFocus }, 3000, "back on the delete button")
            compare(SigEditor.requests("/signatures", "DELETE"), 0)
            compare(stack.depth, 2)
            keyClick(Qt.Key_Escape)
            compare(stack.depth, 1)
        }

        function test_tabOrder_data() {
            return [
                { tag: "one column", width: 899, plain: false },
                { tag: "two columns", width: 1280, plain: false },
                { tag: "plain text", width: 1280, plain: true }
            ]
        }
        // Tab from the first control visits every enabled control once, in reading order,
        // comes back, and Shift+Tab walks the same way back; every control is named.
        function test_tabOrder(data) {
            SigEditor.storeDesigned(aysel, "pro", "green", false, false)
            verify(SigEditor.start(aysel))
            page.width = data.width
            var screen = make()
            if (data.plain)
                screen.model.templateMode = false
            waitForRendering(screen)
            const w = TabWalk.walk(screen)
            verify(w.visited.length > 3, JSON.stringify(w.visited))
            compare(w.missing, [])
            compare(w.repeated, [])
            compare(w.outside, [])
            compare(w.unnamed, [])
            verify(w.returned, JSON.stringify(w.visited))
            verify(w.backwards)
        }
    }
}
