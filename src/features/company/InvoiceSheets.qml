pragma Singleton
import QtQuick
import QtQuick.Templates as T

// Opens the invoice sheet. `showInvoiceSheet(from, invoice)` shows `invoice` (a
// CorvanaInvoice) over the window that holds `from`. The payment dialog and the messages of
// the sheet's actions belong to the screen that asks: the page of a stack that holds `from`
// (the invoice list, the dashboard), else `from` itself. Returns the sheet's host, whose
// `finished()` follows once the sheet has closed, or null when `from` is in no window.
QtObject {
    function screenOf(from) {
        for (let item = from; item; item = item.parent) {
            if (item.T.StackView.view)
                return item
        }
        return from
    }

    function showInvoiceSheet(from, invoice) {
        const window = from ? from.Window.window : null
        if (!window || !invoice)
            return null
        const component = Qt.createComponent("qrc:/Sovra/Company/InvoiceSheet.qml")
        const sheet = component.createObject(window.contentItem, { invoice: invoice, opener: screenOf(from) })
        if (!sheet) {
            console.warn("[sovra-company] the invoice sheet could not be made:", component.errorString())
            return null
        }
        sheet.open()
        return sheet
    }
}
