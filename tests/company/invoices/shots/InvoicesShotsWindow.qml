import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Sovra
import Sovra.Company

// The window that invoices-shots photographs: the invoices page in the palette `mode`
// with the filter `filter`, and, for `scene` "sheet", the sheet of invoice `invoiceId`
// over it.
Window {
    id: win
    property string mode: "light"
    property int filter: InvoiceFilter.All
    property string scene: "list"
    property int invoiceId: 0
    /// Bumped to make the page anew.
    property int generation: 0
    readonly property var screen: stack.currentItem

    width: 392
    height: 860
    visible: true
    title: "Sovra invoices"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        stack.clear()
        stack.push(screenComp, { initialFilter: win.filter })
    }

    /// Opens the scene's sheet once the list is there.
    function showScene() {
        const s = stack.currentItem
        if (!s || win.scene !== "sheet")
            return
        const rows = s.model.rows
        for (let i = 0; i < rows.count; ++i) {
            const entry = rows.get(i)
            const record = entry && entry.record !== undefined ? entry.record : entry
            if (record.id === win.invoiceId)
                InvoiceSheets.showInvoiceSheet(s, record)
        }
    }

    Component {
        id: screenComp
        InvoicesScreen {}
    }
    StackView {
        id: stack
        anchors.fill: parent
    }
}
