import QtQuick
import QtTest
import Sovra

Item {
    id: root
    width: 420
    height: 800

    AppColorsScope { id: scope; mode: "light" }

    Component { id: errorComp; ErrorState { width: 420; height: 500 } }
    Component { id: emptyComp; EmptyState { width: 420; height: 400; title: "Nothing here" } }
    Component { id: rowsComp; RowsSkeleton { width: 420 } }
    Component { id: mailComp; MailListSkeleton { width: 392 } }
    Component { id: bannerComp; ErrorBanner { width: 400 } }
    Component { id: noteComp; MadeByNote { width: 264 } }
    Component { id: updateComp; MadeByUpdateButton { width: 232; update: ({ version: "2.1.0" }) } }
    Component {
        id: keyedUpdateComp
        // A field before the button, to come to it by Tab.
        Column {
            property alias field: field
            property alias button: button
            property int runs: 0
            TextInput { id: field; width: 232; height: 30; activeFocusOnTab: true }
            MadeByUpdateButton { id: button; width: 232; update: ({ version: "2.1.0" }); onRun: parent.runs++ }
        }
    }

    TestCase {
        name: "States"
        when: windowShown

        function findNamed(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            for (var i = 0; i < item.children.length; ++i) {
                var r = findNamed(item.children[i], name)
                if (r) return r
            }
            return null
        }

        function test_errorStateByKind_data() {
            return [
                { tag: "network", kind: ErrorKind.Network, offline: true },
                { tag: "timeout", kind: ErrorKind.Timeout, offline: false },
                { tag: "server", kind: ErrorKind.Server, offline: false },
                { tag: "validation", kind: ErrorKind.Validation, offline: false }
            ]
        }
        function test_errorStateByKind(data) {
            var s = createTemporaryObject(errorComp, root, { error: { kind: data.kind, message: "Server said <b>no</b>" } })
            compare(s.title, data.offline ? I18n.l.stateNoConnection : I18n.l.stateFailed)
            compare(s.icon, data.offline ? "cloud_off_rounded" : "error_outline_rounded")
            var message = findNamed(s, "message")
            compare(message.text, "Server said <b>no</b>")
            compare(message.textFormat, Text.PlainText)
            var retried = 0
            s.retry.connect(function () { retried++ })
            var button = findNamed(s, "action").item
            verify(button.width >= 140 && button.height >= 42)
            compare(button.text, I18n.l.commonTryAgain)
            mouseClick(button)
            compare(retried, 1)
        }

        function test_errorStateFromApiError() {
            // An ApiError's kind is the enum views compare by name.
            compare(networkFailure.kind, ErrorKind.Network)
            compare(timeoutFailure.kind, ErrorKind.Timeout)
            var offline = createTemporaryObject(errorComp, root, { error: networkFailure })
            compare(offline.title, I18n.l.stateNoConnection)
            compare(findNamed(offline, "message").text, "No route <b>to host</b>")
            var timeout = createTemporaryObject(errorComp, root, { error: timeoutFailure })
            compare(timeout.title, I18n.l.stateFailed)
            compare(timeout.icon, "error_outline_rounded")
            compare(findNamed(timeout, "message").text, "Timed out")
        }

        function test_emptyStateTitleOnly() {
            var s = createTemporaryObject(emptyComp, root)
            verify(!findNamed(s, "emblem").parent.visible)
            verify(!findNamed(s, "message").parent.visible)
            verify(!findNamed(s, "action").parent.visible)
            var title = findNamed(s, "title")
            verify(title.visible)
            compare(title.horizontalAlignment, Text.AlignHCenter)
            compare(title.textStyle.weight, 700)
        }

        function test_rowsSkeleton() {
            var none = createTemporaryObject(rowsComp, root, { rows: 0 })
            compare(none.height, 0)
            var four = createTemporaryObject(rowsComp, root, { rows: 4 })
            compare(four.height, 200)
            var widths = []
            for (var i = 0; i < four.children.length; ++i) {
                var bar = findNamed(four.children[i], "bar")
                if (bar) widths.push(bar.width)
            }
            compare(widths, [130, 170, 210, 130])
            compare(four.barColor, AppColors.surfaceSunken) // light palette
        }

        function test_mailListSkeletonIsClipped() {
            var s = createTemporaryObject(mailComp, root, { rows: 9 })
            var rowHeight = s.implicitHeight / 9
            s.height = rowHeight * 3
            verify(s.clip)
            // Not a Flickable: nothing to scroll.
            verify(!s.hasOwnProperty("contentY"))
            ThemeEnv.animationsEnabled = false
            compare(s.barColor, AppColors.surfaceSunken)
            ThemeEnv.animationsEnabled = true
        }

        function test_bannerTones() {
            var b = createTemporaryObject(bannerComp, root, { message: "<i>x</i>", tone: "danger" })
            compare(b.color, AppColors.dangerSoft)
            compare(b.toneText, AppColors.danger)
            compare(b.border.color, AppColors.withOpacity(AppColors.danger, 35))
            b.tone = "warning"
            compare(b.toneIconColor, AppColors.warning)
            compare(b.toneText, AppColors.textSecondary)
            b.tone = "info"
            compare(b.color, AppColors.surfaceSunken)
            compare(b.toneIcon, "info_outline")
            compare(b.Accessible.name, "<i>x</i>")
        }

        function test_madeByNoteWithoutUpdateOrVersion() {
            // As while the version is still being read and no update is on offer.
            var n = createTemporaryObject(noteComp, root, { version: "", update: null })
            var credit = findNamed(n, "credit")
            verify(credit.visible)
            verify(credit.text.indexOf("Quillmeran") >= 0)
            verify(!findNamed(n, "version").parent.visible)
            n.version = "1.2.3"
            verify(findNamed(n, "version").parent.visible)
            compare(findNamed(n, "version").text, I18n.l.aboutVersion("1.2.3"))
        }

        function test_madeByNoteUpdateButtonRunsTheInstaller() {
            var n = createTemporaryObject(noteComp, root, { update: refusedUpdate })
            var label = findNamed(n, "label")
            compare(label.text, I18n.l.updateTo("9.9.9"))
            mouseClick(label)
            // The run refuses the plain-http address for good: no retry is offered.
            tryCompare(n.install, "stage", UpdateStatusModel.Refused)
            verify(label.text !== I18n.l.updateRetry, "a refusal for good offers no retry")
        }

        // A Tab stop pressed by the keys of any button; while the installer runs the button
        // keeps the focus and ignores them.
        function test_updateButtonByKeys_data() {
            return [{ tag: "space", key: Qt.Key_Space }, { tag: "return", key: Qt.Key_Return },
                    { tag: "enter", key: Qt.Key_Enter }]
        }
        function test_updateButtonByKeys(data) {
            var c = createTemporaryObject(keyedUpdateComp, root)
            c.field.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(c.button.activeFocus, "Tab reaches the button")
            verify(c.button.visualFocus)
            compare(c.button.Accessible.role, Accessible.Button)
            keyClick(data.key)
            compare(c.runs, 1)
            c.button.stage = UpdateStatusModel.Downloading
            keyClick(data.key)
            compare(c.runs, 1)
            verify(c.button.activeFocus)
            c.button.stage = UpdateStatusModel.Failed
            keyClick(data.key)
            compare(c.runs, 2)
        }

        function test_updateButtonLabels() {
            var b = createTemporaryObject(updateComp, root)
            compare(b.label, I18n.l.updateTo("2.1.0"))
            b.stage = UpdateStatusModel.Downloading
            b.progress = 0.456
            compare(b.label, I18n.l.updateDownloading + " 46%")
            b.progress = 1.0
            compare(b.label, I18n.l.updateDownloading + " 100%")
            b.progress = -1
            compare(b.label, I18n.l.updateDownloading)
            b.stage = UpdateStatusModel.Installing
            compare(b.label, I18n.l.updateInstalling)
            verify(!b.tappable)
            b.stage = UpdateStatusModel.Failed
            compare(b.label, I18n.l.updateRetry)
            verify(b.tappable)
        }
    }
}
