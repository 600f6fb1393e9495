import QtQuick
import Sovra
import Sovra.Scheduled

// The panel in which the user chooses when a message goes out: the ready-made times, any
// date and time through the date and time pickers, and the button that runs the caller's
// pick action with the chosen local time. A time that is too soon or too far is refused
// before the action runs; the service's refusal of "send_at" shows under the rows, any
// other failure in a banner above the button. After a successful pick the panel closes.
//
//   SendTimePicker {
//       id: picker
//       pickAction: (time) => model.reschedule(time)  // returns a thenable (a QmlTask) that
//                                                      // resolves to an ActionResult
//       current: entry.sendAt                          // preselected time, or null
//       onPicked: (result) => ...                      // the action's result; the panel has closed
//       onDismissed: ...                               // closed without a pick
//   }
//   picker.openPanel()
//
// Each opening starts afresh: its moment `_now` and the presets made from it stay for as
// long as it is open (even across midnight), while the checks always use the current time.
Item {
    id: picker
    // A function (a QML property cannot be typed as one).
    property var pickAction: null
    // A date, or null for none: a QML date cannot be null.
    property var current: null
    signal picked(var result)
    signal dismissed()

    readonly property alias panel: panel
    readonly property alias datePicker: datePicker
    readonly property alias timePicker: timePicker

    // The state of one opening.
    // A date, or null before the first opening.
    property var _now: null
    /// The presets of the opening's moment; their texts follow the interface language.
    readonly property list<sendPreset> _presets: _now !== null ? SendTimePickerLogic.presets(_now, I18n.l) : []
    /// The index of the chosen preset in _presets, -1 for none.
    property int _selected: -1
    // A date, or null for none.
    property var _custom: null
    property bool _busy: false
    property string _error: ""
    property string _bannerError: ""
    /// Shared with the work this opening starts, so that late answers find out whether it
    /// is still the opening on show.
    // A JS object shared with the work of the opening (its identity is what counts).
    property var _opening: ({ shown: false })
    /// Where an opening takes its moment from; tests put a fixed one here.
    // A function giving a date, or null.
    property var _clock: null

    /// The time that counts: the chosen preset's, else the custom one.
    // A date, or null for none.
    readonly property var _time: _selected >= 0 && _selected < _presets.length ? _presets[_selected].time : _custom

    function openPanel() {
        if (panel.isOpen)
            return
        if (panel.shownAs !== PanelForm.None) {
            // The last opening is still closing: this one starts once it has closed.
            _openWhenClosed = true
            return
        }
        initState()
        panel.open()
    }
    property bool _openWhenClosed: false
    function _panelClosed() {
        _opening.shown = false
        if (_openWhenClosed) {
            _openWhenClosed = false
            Qt.callLater(openPanel)
        }
    }

    function initState() {
        _opening.shown = false
        _opening = { shown: true }
        _now = _clock ? _clock() : SendTimePickerLogic.now()
        _busy = false
        _error = ""
        _bannerError = ""
        _custom = null
        _selected = -1
        if (current === null || current === undefined) {
            _selected = _presets.length > 0 ? 0 : -1
        } else {
            const i = SendTimePickerLogic.presetIndexOf(_now, current)
            if (i >= 0)
                _selected = i
            else
                _custom = new Date(current.getTime())
        }
    }

    function _shown(opening) { return opening.shown && opening === _opening && panel.isOpen }

    function _selectPreset(index) {
        if (_busy)
            return
        _selected = index
        _error = ""
        _bannerError = ""
    }

    function _pickCustom() {
        if (_busy)
            return
        const base = _custom !== null ? _custom : _time !== null ? _time : SendTimePickerLogic.defaultSendTime(_now)
        const range = SendTimePickerLogic.customDateRange(base, _now)
        _pick = { opening: _opening, base: base, day: null }
        datePicker.openAt(range.initial, range.first, range.last)
    }
    /// The custom pick under way: its opening, its base time and the chosen day.
    // A JS object (opening, base, day), or null.
    property var _pick: null
    function _dayChosen(day) {
        const pick = _pick
        if (!pick || !_shown(pick.opening))
            return
        pick.day = day
        timePicker.openAt(pick.base.getHours(), pick.base.getMinutes())
    }
    function _timeChosen(hour, minute) {
        const pick = _pick
        _pick = null
        if (!pick || !pick.day || !_shown(pick.opening))
            return
        const time = SendTimePickerLogic.customTime(pick.day, hour, minute)
        _custom = time
        _selected = -1
        _bannerError = ""
        _error = SendTimePickerLogic.problemText(time, I18n.l)
    }

    function _submit() {
        const time = _time
        if (time === null || time === undefined || _busy)
            return
        const problem = SendTimePickerLogic.problemText(time, I18n.l)
        if (problem !== "") {
            _error = problem
            return
        }
        _busy = true
        _error = ""
        _bannerError = ""
        const opening = _opening
        const attempt = { settled: false }
        const settle = function (result) {
            if (attempt.settled)
                return
            attempt.settled = true
            if (opening.shown)
                picker._settle(opening, result)
        }
        try {
            const task = pickAction(new Date(time.getTime()))
            // A QmlTask calls back with the result only; a promise may also reject.
            if (task.then.length >= 2)
                task.then(settle, function () { settle(null) })
            else
                task.then(settle)
        } catch (e) {
            settle(null)
        }
    }
    function _settle(opening, result) {
        if (!_shown(opening))
            return
        const outcome = SendTimePickerLogic.outcome(result === undefined ? null : result, I18n.l)
        if (outcome.kind === SendTimePickerLogic.Picked) {
            // The panel closes while still busy: nothing may start again meanwhile.
            panel.closeWith(result)
            return
        }
        _busy = false
        if (outcome.kind === SendTimePickerLogic.FieldError)
            _error = outcome.text
        else
            _bannerError = outcome.text
    }

    Component.onDestruction: _opening.shown = false

    Component {
        id: checkMark
        Item {
            implicitWidth: 20
            implicitHeight: 20
            AppIcon {
                objectName: "checkMark"
                anchors.centerIn: parent
                name: "check"
                size: 20
                color: AppColors.accent
            }
        }
    }
    Component {
        id: noMark
        Item {
            implicitWidth: 20
            implicitHeight: 20
        }
    }

    AdaptivePanel {
        id: panel
        onClosedWith: (value) => {
            picker._opening.shown = false
            picker.picked(value)
            picker._panelClosed()
        }
        onDismissed: {
            picker._opening.shown = false
            picker.dismissed()
            picker._panelClosed()
        }
        content: Component {
            Column {
                id: body
                objectName: "sendTimePickerContent"
                topPadding: 20
                bottomPadding: 16

                StyledText {
                    objectName: "sendTimeTitle"
                    x: 20
                    width: body.width - 40
                    bottomPadding: 12
                    textStyle: AppTypography.sectionTitle
                    text: I18n.l.schedSendTime
                    wrapMode: Text.Wrap
                }
                Repeater {
                    model: picker._presets
                    delegate: SettingsRow {
                        required property sendPreset modelData
                        required property int index
                        objectName: modelData.key
                        width: body.width
                        icon: "schedule"
                        title: modelData.title
                        value: modelData.value
                        selected: picker._selected === index
                        chevron: false
                        trailing: selected ? checkMark : noMark
                        onTap: picker._selectPreset(index)
                    }
                }
                SettingsRow {
                    objectName: "preset-custom"
                    width: body.width
                    icon: "calendar_today"
                    title: I18n.l.schedPickDateTime
                    value: picker._custom !== null
                           ? SendTimePickerLogic.formatSendTime(picker._custom, picker._now, I18n.l) : ""
                    selected: picker._selected < 0 && picker._custom !== null
                    chevron: false
                    trailing: selected ? checkMark : noMark
                    onTap: picker._pickCustom()
                }
                StyledText {
                    objectName: "sendTimeError"
                    visible: picker._error !== ""
                    x: 20
                    width: body.width - 40
                    topPadding: 8
                    textStyle: AppTypography.meta
                    color: AppColors.danger
                    text: picker._error
                    wrapMode: Text.Wrap
                }
                Item {
                    visible: picker._bannerError !== ""
                    width: body.width
                    height: visible ? banner.height + 12 : 0
                    ErrorBanner {
                        id: banner
                        objectName: "sendTimeBanner"
                        x: 16
                        y: 12
                        width: parent.width - 32
                        tone: "danger"
                        message: picker._bannerError
                    }
                }
                Item {
                    width: body.width
                    height: confirm.height + 16
                    PrimaryButton {
                        id: confirm
                        objectName: "schedule-confirm"
                        x: 16
                        y: 16
                        width: parent.width - 32
                        label: I18n.l.schedConfirm
                        iconName: "schedule"
                        busy: picker._busy
                        enabled: picker._time !== null && picker._time !== undefined
                        onClicked: picker._submit()
                    }
                }
            }
        }
    }

    DatePicker {
        id: datePicker
        onChosen: (day) => picker._dayChosen(day)
        onCancelled: picker._pick = null
    }
    TimePicker {
        id: timePicker
        onChosen: (hour, minute) => picker._timeChosen(hour, minute)
        onCancelled: picker._pick = null
    }
}
