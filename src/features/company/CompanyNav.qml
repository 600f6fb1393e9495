pragma Singleton
import QtQuick
import QtQuick.Templates as T
import Sovra.Company

// What a company page does with its own place: it opens pages through its navigation and
// closes itself on the stack it stands on.
QtObject {
    /// Opens a page of `kind` with `props` through `from`'s navigation (a company page or a
    /// view of the shell); returns the page, or null.
    function open(from, kind, props) {
        return from && from.navigation ? from.navigation.open(kind, props || {}) : null
    }

    /// Pops `page` (a page of a stack) and any page above it.
    function close(page) {
        const stack = page ? page.T.StackView.view : null
        if (!stack)
            return
        const below = stack.get(page.T.StackView.index - 1)
        if (below)
            stack.pop(below)
    }

    /// Shows `invoice` (a CorvanaInvoice) in a sheet over the window that holds `from`;
    /// returns the sheet's host, or null when `from` is in no window.
    function invoiceSheet(from, invoice) {
        return InvoiceSheets.showInvoiceSheet(from, invoice)
    }
}
