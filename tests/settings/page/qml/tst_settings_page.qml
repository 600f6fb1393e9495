import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Settings
import SovraTest

// The settings page and the profile tab against the stand-in: the rows of a mailbox, of the
// company view and of the manager view; the storage bar's colour; the undo-send panel with
// a delay the panel does not offer; the photo sheet without a photo or a camera, and a
// cancelled pick; the camera's preview, closed, dismissed and confirmed; the profile tab's sign-out rows (the
// company's asking first) and its settings page;
// by keys alone, the undo-send delay changed and saved, and Tab's walk over the page and the tab.
Item {
    id: root
    width: 420
    height: 900

    T.StackView {
        id: stack
        anchors.fill: parent
    }
    Component {
        id: moreComp
        MoreScreen {}
    }
    Component {
        id: profileComp
        ProfileScreen {}
    }
    Component {
        id: settingsPageComp
        SettingsScreen {}
    }
    // The shells' stack, whose pages end when they leave it.
    Component {
        id: pageStackComp
        PageStack { anchors.fill: parent }
    }

    TestCase {
        name: "SettingsScreen"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"
        readonly property string rashad: "rashad@nurlan-tikinti.az"
        readonly property string kamran: "kamran@nt-layihe.az"

        function make(comp) {
            stack.clear()
            var page = stack.push(comp, { stack: stack })
            verify(page)
            return page
        }
        function find(item, name) {
            var child = findChild(item, name)
            verify(child, "no " + name)
            return child
        }
        function shown(item, name) {
            var child = findChild(item, name)
            return child !== null && child.visible && child.height > 0
        }

        function cleanup() {
            stack.clear()
            wait(50)
        }

        function test_mailboxRows() {
            verify(Settings.start([nurlan]))
            var page = make(moreComp)
            tryCompare(find(page, "accountEmail"), "text", nurlan)
            verify(shown(page, "deleteAccountRow"))
            verify(shown(page, "twoStepRow"))
            verify(shown(page, "passwordDevicesRow"))
            compare(find(page, "versionRow").value.indexOf("+"), -1)
            compare(find(page, "serverRow").value, "127.0.0.1")
            tryCompare(find(page, "undoSendRow"), "value", "5 seconds")
        }

        function test_companyView() {
            verify(Settings.start([], true))
            var page = make(moreComp)
            tryCompare(find(page, "accountEmail"), "text", nurlan)
            verify(!shown(page, "deleteAccountRow"))
            verify(shown(page, "twoStepRow"))
            verify(shown(page, "signOutRow"))

            var tab = make(profileComp)
            verify(!findChild(tab, "profileSwitcher"))
            verify(shown(tab, "managerPanelRow"))
            verify(shown(tab, "mailboxesRow"))
            verify(shown(tab, "companySignOut"))
            verify(shown(tab, "deleteManagerRow"))
            verify(!shown(tab, "profileSignOut"))
            verify(!shown(tab, "deleteAccountRow"))
            verify(!shown(tab, "twoStepRow"))
            var panel = signalSpy.createObject(tab, { target: tab, signalName: "managerPanelRequested" })
            find(tab, "managerPanelRow").tap()
            compare(panel.count, 1)
            find(tab, "settingsRow").tap()
            tryCompare(stack.currentItem, "objectName", "settingsPage")
        }

        // "Sign out of Corvana" asks first, as the mailbox's sign-out does: Escape keeps the
        // session, yes ends it. Keys only.
        function test_companySignOutAsks() {
            verify(Settings.start([], true))
            var tab = make(profileComp)
            var row = find(tab, "companySignOut")
            tryVerify(function () { return shown(tab, "companySignOut") })
            for (var i = 0; i < 60 && !row.activeFocus; ++i)
                keyClick(Qt.Key_Tab)
            verify(row.activeFocus, "Tab reaches the row")
            keyClick(Qt.Key_Space)
            var question = find(tab, "confirmDialog")
            tryVerify(function () { return question.opened })
            compare(question.title, I18n.l.profileSignOutCorvanaTitle)
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return !question.visible })
            wait(100)
            verify(tab.model.companyOwner, "Escape signs nothing out")
            tryVerify(function () { return row.activeFocus }, 3000, "back on the row")
            keyClick(Qt.Key_Space)
            tryVerify(function () { return question.opened })
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Space)
            tryVerify(function () { return !tab.model.companyOwner }, 5000, "signed out")
        }

        // Each page of the settings and of the profile tab opens by its kind through the
        // view's navigation, given the stack; Back closes it and the navigation knows. Two-step
        // setup left asks the service for the two-step state again.
        function test_pagesByKind_data() {
            return [
                { tag: "signature", view: moreComp, row: "signatureRow", kind: SettingsNavigation.Signature, name: "signatureScreen" },
                { tag: "two-step", view: moreComp, row: "twoStepRow", kind: SettingsNavigation.TwoStep, name: "twoFactorSetupScreen" },
                { tag: "security", view: moreComp, row: "passwordDevicesRow", kind: SettingsNavigation.Security, name: "securityScreen" },
                { tag: "deletion", view: moreComp, row: "deleteAccountRow", kind: SettingsNavigation.DeleteAccount, name: "deleteAccountScreen" },
                { tag: "profile's settings", view: profileComp, row: "settingsRow", kind: SettingsNavigation.Settings, name: "settingsPage" },
                { tag: "profile's two-step", view: profileComp, row: "twoStepRow", kind: SettingsNavigation.TwoStep, name: "twoFactorSetupScreen" },
                { tag: "profile's security", view: profileComp, row: "passwordDevicesRow", kind: SettingsNavigation.Security, name: "securityScreen" }
            ]
        }
        function test_pagesByKind(data) {
            verify(Settings.start([nurlan]))
            var pages = createTemporaryObject(pageStackComp, root)
            var view = pages.push(data.view, { stack: pages })
            tryVerify(function () { return shown(view, data.row) }, 5000)
            var row = find(view, data.row)
            row.tap()
            compare(pages.depth, 2)
            var page = pages.currentItem
            compare(page.objectName, data.name)
            compare(page.stack, pages)
            compare(view.navigation.pages, [data.kind])
            verify(view.navigation.isOpen(data.kind))
            var asked = Settings.requests("GET", "/2fa")
            pages.pop()
            tryCompare(view.navigation, "pages", [])
            verify(!view.navigation.isOpen(data.kind))
            if (data.kind === SettingsNavigation.TwoStep)
                tryVerify(function () { return Settings.requests("GET", "/2fa") > asked }, 5000, "the two-step state asked again")
        }

        function test_storageBar_data() {
            return [
                { tag: "above 90 %", email: "rashad@nurlan-tikinti.az", tone: StorageRowModel.Danger, bar: true },
                { tag: "75-90 %", email: "aysel@nurlan-tikinti.az", tone: StorageRowModel.Warning, bar: true },
                { tag: "unlimited", email: "kamran@nt-layihe.az", tone: StorageRowModel.Accent, bar: false }
            ]
        }
        function test_storageBar(data) {
            verify(Settings.start([data.email]))
            var page = make(moreComp)
            var row = find(page, "storageRow")
            tryCompare(row.model, "shown", StorageRowModel.Figures, 5000)
            compare(row.model.tone, data.tone)
            compare(find(row, "storageTrack").visible, data.bar)
            if (data.bar)
                compare(Qt.colorEqual(find(row, "storageBar").color,
                                      data.tone === StorageRowModel.Danger ? AppColors.danger : AppColors.warning), true)
            else
                verify(find(row, "storageFigures").text.indexOf("/") < 0)
        }

        function test_undoSendOffList() {
            verify(Settings.start([nurlan], false, 15))
            var page = make(moreComp)
            var row = find(page, "undoSendRow")
            tryCompare(row, "value", "15 seconds")
            row.openPanel()
            var panel = null
            tryVerify(function () { panel = findChild(root.Window.contentItem, "undoSendPanel"); return panel !== null })
            for (var d of [0, 5, 10, 20, 30])
                compare(find(panel, "undo-" + d).selected, false, "undo-" + d)
            find(panel, "undo-20").tap()
            tryCompare(row, "value", "20 seconds")
            tryVerify(function () { return Settings.requests("PUT", "/settings") === 1 })
        }

        function test_photoSheetWithoutPhotoOrCamera() {
            verify(Settings.start([nurlan]))
            var page = make(moreComp)
            tryCompare(find(page, "accountEmail"), "text", nurlan)
            find(page, "accountCard").openPhotoSheet()
            var sheet = find(page, "photoSheet")
            tryCompare(sheet, "opened", true)
            verify(findChild(sheet.contentItem, "photoGallery"))
            verify(!findChild(sheet.contentItem, "photoCamera"))
            verify(!findChild(sheet.contentItem, "photoRemove"))
            find(sheet.contentItem, "photoGallery").tap()
            tryCompare(sheet, "opened", false)
            tryVerify(function () { return Settings.picks() === 1 })
            verify(!page.model.photoBusy)
            compare(Settings.requests("POST", "/me/avatar"), 0)
        }

        function openCamera(page) {
            var card = find(page, "accountCard")
            card.openPhotoSheet()
            var sheet = find(page, "photoSheet")
            tryCompare(sheet, "opened", true)
            mouseClick(find(sheet.contentItem, "photoCamera"))
            tryVerify(function () { return card.cameraSheet !== null && card.cameraSheet.opened })
            return card.cameraSheet
        }

        // "Camera" opens the preview: the card is busy meanwhile, nothing is picked, and only
        // a photo taken and confirmed is uploaded; the photo lies in the account's private
        // folder and goes once it has been uploaded, or when it was taken and not used.
        function test_profileCamera() {
            verify(Settings.start([nurlan]))
            Settings.setCamera(true)
            var page = make(moreComp)
            tryCompare(find(page, "accountEmail"), "text", nurlan)

            // Closed without a photo.
            var camera = openCamera(page)
            verify(page.model.photoBusy)
            var target = camera.target
            verify(target.indexOf(Settings.accountFolder(nurlan) + "/") === 0, target)
            compare(Settings.modeOf(Settings.accountFolder(nurlan)), 0o700)
            camera.close()
            tryVerify(function () { return !page.model.photoBusy })
            wait(100)
            compare(Settings.requests("POST", "/me/avatar"), 0)
            compare(Settings.picks(), 0)

            // Taken but not confirmed: dismissed, nothing sent, the photo gone.
            camera = openCamera(page)
            target = camera.target
            verify(Settings.writePhoto(target))
            camera._saved = target // what the capture reports
            tryVerify(function () { return find(camera.contentItem, "usePhoto").visible })
            camera.close()
            tryVerify(function () { return !page.model.photoBusy })
            wait(100)
            compare(Settings.requests("POST", "/me/avatar"), 0)
            verify(!Settings.exists(target))

            // Taken and confirmed (by the keyboard: the focus is on "Use photo"): uploaded,
            // then removed.
            camera = openCamera(page)
            target = camera.target
            verify(Settings.writePhoto(target))
            camera._saved = target
            tryVerify(function () { return find(camera.contentItem, "usePhoto").activeFocus })
            keyClick(Qt.Key_Space)
            tryVerify(function () { return Settings.requests("POST", "/me/avatar") === 1 })
            tryVerify(function () { return !page.model.photoBusy })
            verify(Settings.photoOnServer(nurlan) > 0)
            verify(!Settings.exists(target), "removed after the upload")
            compare(Settings.picks(), 0)
        }

        // Tab, Enter and the arrows only: the undo-send panel opens on the current delay,
        // the arrows, Home and End move among the delays, Space picks one, the service
        // receives it, the keyboard is back on the row, and Escape leaves the page.
        function test_undoSendByKeys() {
            verify(Settings.start([nurlan]))
            make(moreComp)
            var page = stack.push(settingsPageComp, { stack: stack })
            stack.forceActiveFocus()
            var row = find(page, "undoSendRow")
            tryCompare(row, "value", "5 seconds")
            waitForRendering(page)
            verify(page.activeFocus)
            for (var i = 0; i < 12 && !row.activeFocus; ++i)
                keyClick(Qt.Key_Tab)
            verify(row.activeFocus, "Tab reaches the undo-send row")
            keyClick(Qt.Key_Return)
            var panel = null
            tryVerify(function () { panel = findChild(root.Window.contentItem, "undoSendPanel"); return panel !== null })
            tryVerify(function () { return find(panel, "undo-5").activeFocus }, 3000, "opens on the current delay")
            keyClick(Qt.Key_End)
            verify(find(panel, "undo-30").activeFocus)
            keyClick(Qt.Key_Home)
            verify(find(panel, "undo-0").activeFocus)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Up)
            verify(find(panel, "undo-10").activeFocus)
            keyClick(Qt.Key_Down)
            compare(Settings.requests("PUT", "/settings"), 0)
            keyClick(Qt.Key_Space)
            tryCompare(row, "value", "20 seconds")
            tryVerify(function () { return Settings.requests("PUT", "/settings") === 1 })
            tryVerify(function () { return row.activeFocus }, 3000, "the keyboard is back on the row")
            keyClick(Qt.Key_Escape)
            compare(stack.depth, 1)
            verify(stack.currentItem !== page)
        }

        // The choosers by keys: the theme's sheet opens on the current theme and the photo's
        // on its first option; Escape closes each and gives the keyboard back to its opener.
        function test_choosersByKeys() {
            verify(Settings.start([nurlan]))
            var page = make(settingsPageComp)
            stack.forceActiveFocus()
            var row = find(page, "themeRow")
            waitForRendering(page)
            const before = row.value
            for (var i = 0; i < 20 && !row.activeFocus; ++i)
                keyClick(Qt.Key_Tab)
            verify(row.activeFocus, "Tab reaches the theme row")
            keyClick(Qt.Key_Enter)
            var sheet = find(page, "themeSheet")
            tryCompare(sheet, "opened", true)
            var current = sheet.choices.findIndex(function (c) { return c.title === before })
            verify(current >= 0)
            tryVerify(function () { return find(sheet.contentItem, "choice_" + sheet.choices[current].key).activeFocus })
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "opened", false)
            compare(row.value, before)
            tryVerify(function () { return row.activeFocus }, 3000, "Escape gives the keyboard back to the row")

            var photo = find(page, "photoButton")
            tryVerify(function () { return photo.enabled })
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            for (var j = 0; j < 20 && !photo.activeFocus; ++j)
                keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(photo.activeFocus, "Shift+Tab reaches the photo")
            keyClick(Qt.Key_Return)
            var photoSheet = find(page, "photoSheet")
            tryCompare(photoSheet, "opened", true)
            tryVerify(function () { return find(photoSheet.contentItem, "photoGallery").activeFocus })
            keyClick(Qt.Key_Escape)
            tryCompare(photoSheet, "opened", false)
            tryVerify(function () { return photo.activeFocus }, 3000, "back on the photo")
            compare(Settings.picks(), 0)
        }

        // On a short window the page scrolls to the control the keyboard is on.
        function test_focusStaysInSight() {
            verify(Settings.start([nurlan]))
            root.height = 420
            try {
                var page = make(settingsPageComp)
                stack.forceActiveFocus()
                waitForRendering(page)
                var last = find(page, "signOutRow")
                for (var i = 0; i < 30 && !last.activeFocus; ++i)
                    keyClick(Qt.Key_Tab)
                verify(last.activeFocus, "Tab reaches the last row")
                var y = last.mapToItem(page, 0, 0).y
                verify(y > 0 && y + last.height <= page.height, "the row is in sight: " + y)
                var photo = find(page, "photoButton")
                for (var j = 0; j < 3 && !photo.activeFocus; ++j)
                    keyClick(Qt.Key_Tab)
                verify(photo.activeFocus, "Tab comes round to the photo")
                verify(photo.mapToItem(page, 0, 0).y > 0, "and the page is back at the top")
            } finally {
                root.height = 900
            }
        }

        function test_tabOrder_data() {
            return [
                { tag: "settings page", comp: settingsPageComp, mailboxes: [nurlan], company: false },
                { tag: "profile tab, mailbox", comp: profileComp, mailboxes: [nurlan], company: false },
                { tag: "profile tab, company", comp: profileComp, mailboxes: [], company: true }
            ]
        }
        // Tab from the first control visits every enabled control once, in reading order,
        // comes back, and Shift+Tab walks the same way back; every control is named.
        function test_tabOrder(data) {
            verify(Settings.start(data.mailboxes, data.company))
            var page = make(data.comp)
            if (data.mailboxes.length > 0)
                tryVerify(function () { return findChild(page, "undoSendRow") === null || findChild(page, "undoSendRow").value !== "" })
            waitForRendering(page)
            const w = TabWalk.walk(page)
            verify(w.visited.length > 3, JSON.stringify(w.visited))
            compare(w.missing, [])
            compare(w.repeated, [])
            compare(w.outside, [])
            compare(w.unnamed, [])
            verify(w.returned, JSON.stringify(w.visited))
            verify(w.backwards)
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
