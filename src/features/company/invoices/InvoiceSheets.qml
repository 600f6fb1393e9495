pragma Singleton
import QtQuick

// Opens the invoice sheet. `showInvoiceSheet(screen, invoice)` shows `invoice` (a
// CorvanaInvoice) over the window that holds `screen`, the screen that asks (the invoice
// list, the dashboard): the payment dialog and the messages of the sheet's actions belong to
// it. Returns the sheet's host, whose `finished()` follows once the sheet has closed, or null
// when `screen` is in no window.
QtObject {
    id: sheets

    // The sheet's component (InvoiceSheetComponents), made at the first sheet.
    property QtObject _components: null

    function showInvoiceSheet(screen, invoice) {
        const window = screen ? screen.Window.window : null
        if (!window || !invoice)
            return null
        if (!sheets._components) {
            try {
                sheets._components = Qt.createQmlObject("import Sovra.Company\nInvoiceSheetComponents {}", sheets)
            } catch (failure) {
                console.warn("[sovra-company] the invoice sheet could not be made:", failure.message)
                return null
            }
        }
        const component = sheets._components.sheet
        const sheet = component.createObject(window.contentItem, { invoice: invoice, opener: screen })
        if (!sheet) {
            console.warn("[sovra-company] the invoice sheet could not be made:", component.errorString())
            return null
        }
        sheet.open()
        return sheet
    }
}
