import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Company

// The window that newmailbox-shots photographs: a plain page under the new-mailbox form,
// in the palette `mode`.
Window {
    id: win
    property string mode: "light"
    readonly property var sheet: newMailbox

    width: 420
    height: 860
    visible: true
    title: "Sovra new mailbox"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    Column {
        x: 24
        y: 24
        spacing: 8
        StyledText { textStyle: AppTypography.screenTitle; text: "demo.az" }
        StyledText { textStyle: AppTypography.rowSubtitle; text: "3 / 10" }
    }

    NewMailboxSheet {
        id: newMailbox
    }

    function openForm() {
        newMailbox.open(win.contentItem, "demo.az", function (values) { return { ok: false } })
    }
}
