import QtQuick
import Sovra
import Sovra.Compose

// The send-time picker as the compose window uses it: the ready-made times, the chosen
// one marked, the time problem or the service's refusal under the rows, and the confirm
// button that runs the window's schedule. A dialog on wide windows, a sheet otherwise.
SovraDialog {
    id: sheet
    objectName: "sendTimePicker"
    signal finished(bool scheduled)

    property ComposeModel target
    property var presets: []
    property int selected: 0
    property bool busy: false
    property string fieldError: ""
    property string bannerError: ""
    property bool scheduled: false

    function openFor(model) {
        target = model
        presets = model.presets()
        selected = 0
        fieldError = ""
        bannerError = ""
        scheduled = false
        busy = false
        open()
    }

    function submit() {
        if (busy || selected < 0 || selected >= presets.length)
            return
        busy = true
        fieldError = ""
        bannerError = ""
        target.scheduleAt(presets[selected].time).then(function (r) {
            busy = false
            if (r.ok) {
                sheet.scheduled = true
                sheet.close()
            } else if (r.field.length > 0) {
                fieldError = r.field
            } else {
                bannerError = r.message
            }
        })
    }

    onClosed: finished(scheduled)

    title: I18n.l.schedSendTime

    // In place of the dialog's message text: the rows, the problems and the confirm button.
    contentItem: Column {
        spacing: 4
        Repeater {
            model: sheet.presets
            delegate: SettingsRow {
                objectName: "preset-" + modelData.kind
                width: sheet.availableWidth
                title: modelData.label
                value: modelData.timeText
                selected: index === sheet.selected
                onTap: if (!sheet.busy) { sheet.selected = index; sheet.fieldError = ""; sheet.bannerError = "" }
            }
        }
        Text {
            visible: sheet.fieldError.length > 0
            text: sheet.fieldError
            width: parent.width
            wrapMode: Text.Wrap
            color: AppColors.danger
            font.pixelSize: 13
        }
        ErrorBanner {
            visible: sheet.bannerError.length > 0
            width: parent.width
            tone: "danger"
            message: sheet.bannerError
        }
        PrimaryButton {
            objectName: "schedule-confirm"
            width: parent.width
            label: I18n.l.schedConfirm
            busy: sheet.busy
            enabled: sheet.presets.length > 0
            onClicked: sheet.submit()
        }
    }
}
