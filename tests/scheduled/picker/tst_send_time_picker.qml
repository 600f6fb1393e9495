import QtQuick
import QtQuick.Window
import QtTest
import Sovra
import Sovra.Scheduled

// The send-time picker as its callers use it. The pick action is a fake in the view: a
// thenable that the test answers by hand, so that each answer comes when the test says.
Item {
    id: root
    width: 1200
    height: 800

    AppColorsScope { mode: "light" }

    // Each call of the pick action: the time it got and how to answer it.
    property var calls: []
    function fakeAction(time) {
        const call = { time: time, resolve: null, reject: null }
        calls.push(call)
        return {
            then: function (resolve, reject) {
                call.resolve = resolve
                call.reject = reject
            }
        }
    }

    Component {
        id: pickerComp
        SendTimePicker {
            property var pickedResults: []
            property int dismissals: 0
            // As callers write it: a binding to a function.
            pickAction: (time) => root.fakeAction(time)
            onPicked: (result) => pickedResults.push(result)
            onDismissed: dismissals++
        }
    }
    Component {
        id: windowComp
        Window {
            property alias picker: windowPicker
            visible: true
            height: 700
            SendTimePicker { id: windowPicker }
        }
    }

    TestCase {
        name: "SendTimePicker"
        when: windowShown

        function initTestCase() {
            ThemeEnv.animationsEnabled = false
            I18n.setLanguage("en")
        }
        function init() {
            root.calls = []
        }

        function opened(properties) {
            const picker = createTemporaryObject(pickerComp, root, properties || {})
            verify(picker)
            picker.openPanel()
            tryVerify(() => picker.panel.contentItem !== null && picker.panel.contentItem.height > 0)
            return picker
        }
        function part(picker, name) {
            const item = findChild(picker.panel.contentItem, name)
            verify(item, name)
            return item
        }
        function tap(picker, name) {
            const item = part(picker, name)
            mouseClick(item)
            return item
        }
        function answer(result) {
            verify(root.calls.length > 0)
            root.calls[root.calls.length - 1].resolve(result)
        }
        // A custom time through the date and time pickers, by keyboard.
        function pickCustom(picker, day, hour, minute) {
            tap(picker, "preset-custom")
            tryVerify(() => picker.datePicker.opened)
            picker.datePicker.select(day)
            keyClick(Qt.Key_Return)
            tryVerify(() => picker.timePicker.opened)
            findChild(picker.timePicker.contentItem, "hours").currentIndex = hour
            findChild(picker.timePicker.contentItem, "minutes").currentIndex = minute
            keyClick(Qt.Key_Enter)
            tryVerify(() => !picker.timePicker.visible)
        }

        function test_opens_with_tomorrow_morning() {
            const picker = opened()
            compare(picker._selected, 0)
            const first = part(picker, "preset-tomorrowMorning")
            verify(first.selected)
            compare(first.title, "Tomorrow morning")
            verify(findChild(first, "checkMark"))
            const custom = part(picker, "preset-custom")
            verify(!custom.selected)
            compare(custom.value, "")
            verify(!custom.showsChevron)
            verify(part(picker, "schedule-confirm").enabled)
        }

        function test_sunday_evening_offers_only_tomorrow() {
            const picker = createTemporaryObject(pickerComp, root, { _clock: () => new Date(2026, 11, 13, 17, 30) })
            picker.openPanel()
            tryVerify(() => picker.panel.contentItem !== null)
            compare(picker._presets.length, 2)
            verify(part(picker, "preset-tomorrowMorning").selected)
            compare(part(picker, "preset-tomorrowMorning").value, "Mon, Dec 14 09:00")
            compare(part(picker, "preset-tomorrowAfternoon").value, "Mon, Dec 14 14:00")
            verify(!findChild(picker.panel.contentItem, "preset-mondayMorning"))
            verify(!findChild(picker.panel.contentItem, "preset-thisEvening"))
            verify(part(picker, "preset-custom"))
            // Another language: the opening's times in the new texts.
            I18n.setLanguage("az")
            tryCompare(part(picker, "preset-tomorrowMorning"), "title", "Sabah səhər")
            verify(part(picker, "preset-tomorrowMorning").selected)
            compare(picker._presets[0].time.getTime(), new Date(2026, 11, 14, 9, 0).getTime())
            I18n.setLanguage("en")
        }

        function test_current_preset_selects_it() {
            const presets = SendTimePickerLogic.presets(SendTimePickerLogic.now(), I18n.l)
            const picker = opened({ current: new Date(presets[1].time.getTime()) })
            compare(picker._selected, 1)
            verify(part(picker, "preset-tomorrowAfternoon").selected)
            verify(!part(picker, "preset-tomorrowMorning").selected)
            verify(!part(picker, "preset-custom").selected)
            compare(picker._custom, null)
        }

        function test_other_current_selects_custom_row() {
            const later = new Date()
            later.setDate(later.getDate() + 3)
            later.setHours(10, 17, 0, 0)
            const picker = opened({ current: later })
            compare(picker._selected, -1)
            const custom = part(picker, "preset-custom")
            verify(custom.selected)
            verify(custom.value.indexOf("10:17") >= 0, custom.value)
            verify(findChild(custom, "checkMark"))
            verify(!part(picker, "preset-tomorrowMorning").selected)
            // The action gets that time.
            mouseClick(part(picker, "schedule-confirm"))
            compare(root.calls.length, 1)
            compare(root.calls[0].time.getTime(), later.getTime())
        }

        function test_past_custom_time_is_refused_before_the_action() {
            const picker = opened()
            const now = new Date()
            pickCustom(picker, now, now.getHours(), now.getMinutes())
            const error = part(picker, "sendTimeError")
            verify(error.visible)
            compare(error.text, I18n.l.schedTooSoon)
            verify(part(picker, "preset-custom").selected)
            // The button stays enabled; pressing it says it again and runs nothing.
            picker._error = ""
            const confirm = part(picker, "schedule-confirm")
            verify(confirm.enabled)
            mouseClick(confirm)
            compare(picker._error, I18n.l.schedTooSoon)
            compare(root.calls.length, 0)
            verify(!picker._busy)
        }

        function test_custom_time_keeps_its_pick() {
            const picker = opened()
            const day = new Date()
            day.setDate(day.getDate() + 2)
            pickCustom(picker, day, 7, 45)
            compare(picker._error, "")
            compare(picker._selected, -1)
            compare(picker._custom.getDate(), day.getDate())
            compare(picker._custom.getHours(), 7)
            compare(picker._custom.getMinutes(), 45)
            compare(picker._custom.getSeconds(), 0)
        }

        function test_cancelled_pickers_change_nothing() {
            const picker = opened()
            tap(picker, "preset-custom")
            tryVerify(() => picker.datePicker.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !picker.datePicker.visible)
            compare(picker._selected, 0)
            compare(picker._custom, null)
            tap(picker, "preset-custom")
            tryVerify(() => picker.datePicker.opened)
            keyClick(Qt.Key_Return)
            tryVerify(() => picker.timePicker.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !picker.timePicker.visible)
            compare(picker._selected, 0)
            compare(picker._custom, null)
            verify(picker.panel.isOpen)
        }

        function test_selecting_a_preset_clears_both_errors() {
            const picker = opened()
            picker._error = "too soon"
            picker._bannerError = "unavailable"
            verify(part(picker, "sendTimeError").visible)
            verify(part(picker, "sendTimeBanner").visible)
            tap(picker, "preset-tomorrowAfternoon")
            compare(picker._selected, 1)
            compare(picker._error, "")
            compare(picker._bannerError, "")
            verify(!part(picker, "sendTimeError").visible)
            verify(!part(picker, "sendTimeBanner").visible)
        }

        function test_busy_ignores_rows_and_shows_spinner() {
            const picker = opened()
            const confirm = part(picker, "schedule-confirm")
            mouseClick(confirm)
            compare(root.calls.length, 1)
            compare(root.calls[0].time.getTime(), picker._presets[0].time.getTime())
            verify(picker._busy)
            verify(confirm.busy)
            tap(picker, "preset-tomorrowAfternoon")
            compare(picker._selected, 0)
            tap(picker, "preset-custom")
            wait(50)
            verify(!picker.datePicker.visible)
            mouseClick(confirm)
            compare(root.calls.length, 1)
        }

        function test_send_at_refusal_shows_under_the_rows() {
            const picker = opened()
            mouseClick(part(picker, "schedule-confirm"))
            answer({ ok: false, error: Harness.apiError("validation", "Invalid data", "send_at", "Too soon for the service.") })
            verify(!picker._busy)
            verify(!part(picker, "schedule-confirm").busy)
            compare(part(picker, "sendTimeError").text, "Too soon for the service.")
            verify(!part(picker, "sendTimeBanner").visible)
            verify(picker.panel.isOpen)
            compare(picker._selected, 0)
        }

        function test_other_failures_show_in_the_banner() {
            const picker = opened()
            const cases = [
                { result: { ok: false, error: Harness.apiError("server", "The server failed.") }, text: "The server failed." },
                { result: { ok: false, error: Harness.apiError("validation", "Bad subject", "subject", "Too long") }, text: "Bad subject" },
                { result: { ok: false, error: null }, text: I18n.l.errUnexpected },
                { result: { ok: false, error: "not an ApiError" }, text: I18n.l.errUnexpected },
                { result: undefined, text: I18n.l.errUnexpected },
            ]
            for (let i = 0; i < cases.length; ++i) {
                mouseClick(part(picker, "schedule-confirm"))
                compare(root.calls.length, i + 1)
                answer(cases[i].result)
                verify(!picker._busy, i)
                compare(picker._bannerError, cases[i].text, i)
                compare(part(picker, "sendTimeBanner").message, cases[i].text)
                compare(picker._error, "")
            }
        }

        function test_failures_that_are_no_answer_clear_busy() {
            const picker = opened()
            // The action throws at once.
            picker.pickAction = function () { throw new Error("broken") }
            mouseClick(part(picker, "schedule-confirm"))
            verify(!picker._busy)
            compare(picker._bannerError, I18n.l.errUnexpected)
            // The thenable rejects.
            picker.pickAction = (time) => root.fakeAction(time)
            mouseClick(part(picker, "schedule-confirm"))
            verify(picker._busy)
            root.calls[0].reject(new Error("lost"))
            verify(!picker._busy)
            compare(picker._bannerError, I18n.l.errUnexpected)
            // No action at all.
            picker.pickAction = null
            picker._bannerError = ""
            mouseClick(part(picker, "schedule-confirm"))
            verify(!picker._busy)
            compare(picker._bannerError, I18n.l.errUnexpected)
        }

        function test_success_closes_with_the_result() {
            const picker = opened()
            mouseClick(part(picker, "schedule-confirm"))
            answer({ ok: true, id: 42 })
            verify(!picker.panel.isOpen)
            tryCompare(picker.panel, "shownAs", PanelForm.None)
            compare(picker.pickedResults.length, 1)
            compare(picker.pickedResults[0].id, 42)
            compare(picker.dismissals, 0)
            // The panel closed while still busy.
            verify(picker._busy)
        }

        function test_answer_after_closing_is_dropped() {
            const picker = opened()
            mouseClick(part(picker, "schedule-confirm"))
            picker.panel.close()
            tryCompare(picker, "dismissals", 1)
            answer({ ok: true })
            answer({ ok: false, error: Harness.apiError("server", "late") })
            compare(picker.pickedResults.length, 0)
            compare(picker._bannerError, "")
        }

        function test_escape_dismisses() {
            const picker = opened()
            keyClick(Qt.Key_Escape)
            tryCompare(picker, "dismissals", 1)
            compare(picker.pickedResults.length, 0)
        }

        function test_each_opening_starts_afresh() {
            const picker = opened()
            tap(picker, "preset-tomorrowAfternoon")
            picker._bannerError = "old"
            const now = picker._now
            picker.panel.close()
            tryCompare(picker.panel, "shownAs", PanelForm.None)
            picker.openPanel()
            tryVerify(() => picker.panel.contentItem !== null)
            compare(picker._selected, 0)
            compare(picker._bannerError, "")
            verify(picker._now.getTime() >= now.getTime())
        }

        function test_opening_again_while_closing() {
            const picker = opened()
            tap(picker, "preset-tomorrowAfternoon")
            picker.panel.close()
            picker.openPanel() // before the close has finished
            tryCompare(picker, "dismissals", 1)
            tryVerify(() => picker.panel.isOpen && picker.panel.contentItem !== null)
            compare(picker._selected, 0)
            verify(picker._opening.shown)
            mouseClick(part(picker, "schedule-confirm"))
            answer({ ok: true })
            tryVerify(() => picker.pickedResults.length === 1)
        }

        // The action of a controller: a QmlTask that answers later with an ApiError inside.
        function test_real_task() {
            const picker = opened()
            picker.pickAction = (time) => Harness.answerLater(time, false,
                Harness.apiError("validation", "Invalid", "send_at", "Pick a later time."), 30)
            mouseClick(part(picker, "schedule-confirm"))
            verify(picker._busy)
            compare(Harness.lastTime.getTime(), picker._presets[0].time.getTime())
            tryCompare(picker, "_busy", false)
            compare(picker._error, "Pick a later time.")
            picker.pickAction = (time) => Harness.answerLater(time, true, null, 30)
            mouseClick(part(picker, "schedule-confirm"))
            tryVerify(() => picker.pickedResults.length === 1)
            compare(picker.pickedResults[0].ok, true)
        }

        function test_dialog_or_sheet_by_window_width_data() {
            // The dialog is at most 440 wide; the sheet spans the window up to a sheet's 640.
            return [{ tag: "999", width: 999, form: PanelForm.Sheet, contentWidth: 640 },
                    { tag: "1000", width: 1000, form: PanelForm.Dialog, contentWidth: 440 }]
        }
        function test_dialog_or_sheet_by_window_width(data) {
            const win = createTemporaryObject(windowComp, root, { width: data.width })
            verify(win)
            tryCompare(win, "visible", true)
            win.picker.openPanel()
            compare(win.picker.panel.shownAs, data.form)
            tryVerify(() => win.picker.panel.contentItem !== null)
            verify(findChild(win.picker.panel.contentItem, "preset-tomorrowMorning"))
            compare(win.picker.panel.contentItem.width, data.contentWidth)
            win.picker.panel.close()
            tryCompare(win.picker.panel, "shownAs", PanelForm.None)
        }
    }

    TestCase {
        name: "DateAndTimePickers"
        when: windowShown

        Component {
            id: dateComp
            DatePicker {
                property var chosenDays: []
                property int cancels: 0
                onChosen: (day) => chosenDays.push(day)
                onCancelled: cancels++
            }
        }
        Component {
            id: timeComp
            TimePicker {
                property var chosenTimes: []
                property int cancels: 0
                onChosen: (hour, minute) => chosenTimes.push([hour, minute])
                onCancelled: cancels++
            }
        }

        function initTestCase() {
            ThemeEnv.animationsEnabled = false
            I18n.setLanguage("en")
        }
        function key(d) { return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate() }

        function test_arrows_move_the_day_within_bounds() {
            const picker = createTemporaryObject(dateComp, root)
            picker.openAt(new Date(2026, 11, 30), new Date(2026, 11, 14), new Date(2027, 11, 14))
            tryVerify(() => picker.opened)
            keyClick(Qt.Key_Right)
            compare(key(picker.selected), 20261231)
            keyClick(Qt.Key_Right)
            compare(key(picker.selected), 20270101)
            compare(picker.shownMonth, 0)
            compare(picker.shownYear, 2027)
            keyClick(Qt.Key_Up)
            compare(key(picker.selected), 20261225)
            keyClick(Qt.Key_Up)
            compare(key(picker.selected), 20261218)
            keyClick(Qt.Key_Up) // not before the first day
            compare(key(picker.selected), 20261214)
            keyClick(Qt.Key_Left)
            compare(key(picker.selected), 20261214)
            keyClick(Qt.Key_Down)
            compare(key(picker.selected), 20261221)
            keyClick(Qt.Key_PageDown)
            compare(key(picker.selected), 20270121)
            for (let i = 0; i < 14; ++i)
                keyClick(Qt.Key_PageDown) // not after the last day
            compare(key(picker.selected), 20271214)
            keyClick(Qt.Key_Return)
            tryVerify(() => !picker.visible)
            compare(picker.chosenDays.length, 1)
            compare(key(picker.chosenDays[0]), 20271214)
            compare(picker.chosenDays[0].getHours(), 0)
            compare(picker.cancels, 0)
        }

        function test_initial_day_kept_inside_and_days_outside_disabled() {
            const picker = createTemporaryObject(dateComp, root)
            picker.openAt(new Date(2026, 10, 2), new Date(2026, 11, 14), new Date(2027, 11, 14))
            tryVerify(() => picker.opened)
            compare(key(picker.selected), 20261214)
            const grid = findChild(picker.contentItem, "monthGrid")
            const before = findChild(grid, "day-13")
            const inside = findChild(grid, "day-20")
            verify(!before.selectable)
            verify(inside.selectable)
            mouseClick(before)
            compare(key(picker.selected), 20261214)
            mouseClick(inside)
            compare(key(picker.selected), 20261220)
            verify(!findChild(picker.contentItem, "previousMonth").enabled)
            mouseClick(findChild(picker.contentItem, "nextMonth"))
            compare(picker.shownMonth, 0)
            compare(key(picker.selected), 20261220) // the arrows only turn the page
            keyClick(Qt.Key_Escape)
            tryVerify(() => !picker.visible)
            compare(picker.cancels, 1)
            compare(picker.chosenDays.length, 0)
        }

        function test_time_by_keyboard() {
            const picker = createTemporaryObject(timeComp, root)
            picker.openAt(23, 58)
            tryVerify(() => picker.opened)
            compare(picker.hour, 23)
            compare(picker.minute, 58)
            compare(findChild(picker.contentItem, "timeTitle").text, "23:58")
            keyClick(Qt.Key_Down) // round the clock
            compare(picker.hour, 0)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(picker.minute, 0)
            keyClick(Qt.Key_Up)
            compare(picker.minute, 59)
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Up)
            compare(picker.hour, 23)
            keyClick(Qt.Key_Return)
            tryVerify(() => !picker.visible)
            compare(picker.chosenTimes.length, 1)
            compare(picker.chosenTimes[0][0], 23)
            compare(picker.chosenTimes[0][1], 59)
            picker.openAt(9, 0)
            tryVerify(() => picker.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !picker.visible)
            compare(picker.cancels, 1)
            compare(picker.chosenTimes.length, 1)
        }
    }
}
