pragma Singleton
import QtQuick

// Opens the invoice sheet. `showInvoiceSheet(screen, invoice)` shows `invoice` (a
// CorvanaInvoice) over the window that holds `screen`, the screen that asks (the invoice
// list, the dashboard): the payment dialog and the messages of the sheet's actions belong to
// it. Returns the sheet's host, whose `finished()` follows once the sheet has closed, or null
// when `screen` is in no window.
QtObject {
    function showInvoiceSheet(screen, invoice) {
        const window = screen ? screen.Window.window : null
        if (!window || !invoice)
            return null
        const component = Qt.createComponent("qrc:/Sovra/Company/InvoiceSheet.qml")
        const sheet = component.createObject(window.contentItem, { invoice: invoice, opener: screen })
        if (!sheet) {
            console.warn("[sovra-company] the invoice sheet could not be made:", component.errorString())
            return null
        }
        sheet.open()
        return sheet
    }
}
