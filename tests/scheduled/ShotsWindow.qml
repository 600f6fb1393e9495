import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Scheduled

// The window that scheduled-shots photographs: a page with the send-time picker open on
// it, in the palette `mode`, in one of the scenes that show(scene) sets up.
Window {
    id: win
    property string mode: "dark"

    width: 1280
    height: 800
    visible: true
    title: "Sovra send-time picker"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    // Something under the barrier, so that the panel's edges can be judged.
    Column {
        x: 24
        y: 24
        spacing: 8
        StyledText { textStyle: AppTypography.screenTitle; text: "Scheduled" }
        Repeater {
            model: 12
            StyledText { textStyle: AppTypography.body; text: "A message on the page behind the panel, row " + (index + 1) }
        }
    }

    SendTimePicker { id: picker }

    /// Closes what is open, before the next show().
    function closeAll() {
        picker.timePicker.close()
        picker.datePicker.close()
        picker.panel.close()
    }
    /// Sets up `scene` in `language`.
    function show(scene, language) {
        I18n.setLanguage(language)
        picker.current = null
        picker.pickAction = function () { return { then: function () {} } }
        if (scene === "custom") {
            const later = new Date()
            later.setDate(later.getDate() + 9)
            later.setHours(10, 15, 0, 0)
            picker.current = later
        }
        picker.openPanel()
        if (scene === "errors") {
            picker._error = I18n.l.schedTooSoon
            picker._bannerError = I18n.l.errUnavailable
        } else if (scene === "busy") {
            picker._submit()
        } else if (scene === "date") {
            picker._pickCustom()
        } else if (scene === "time") {
            picker._pickCustom()
            picker.datePicker.choose()
        }
    }
}
