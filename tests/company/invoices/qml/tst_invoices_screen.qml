import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Company

// The invoices page and the invoice sheet against the stand-in: the filter strip and the
// empty form, a row that opens its sheet, the buttons of an unpaid sheet and of one whose
// full invoice turns out paid, the cancel question dismissed beside it, Pay answered with
// Cancel in the payment dialog, Open PDF handed to the browser, and the sheet by keys.
Item {
    id: page
    width: 420
    height: 800

    T.StackView {
        id: stack
        anchors.fill: parent
    }
    Component {
        id: screenComp
        InvoicesScreen {}
    }

    TestCase {
        name: "InvoicesScreen"
        when: windowShown

        function make(filter) {
            verify(Invoices.start("manager"), "signed in")
            stack.clear()
            var screen = stack.push(screenComp, { initialFilter: filter })
            verify(screen)
            tryVerify(function () { return screen.model.view === InvoicesModel.List }, 8000, "the list settled")
            return screen
        }
        function find(item, name) {
            var child = findChild(item, name)
            verify(child, "no " + name)
            return child
        }
        function rows(screen) {
            var list = screen.list
            list.cacheBuffer = 10000
            list.forceLayout()
            var out = []
            for (var i = 0; i < list.count; ++i) {
                var entry = list.itemAtIndex(i)
                verify(entry, "row " + i)
                out.push(find(entry, "invoiceRow"))
            }
            return out
        }
        function rowOf(screen, id) {
            var found = rows(screen).filter(function (r) { return r.invoice.id === id })
            compare(found.length, 1, "invoice " + id)
            return found[0]
        }
        function openSheet(screen, id) {
            mouseClick(rowOf(screen, id))
            var host = null
            tryVerify(function () {
                host = findChild(page.Window.window.contentItem, "invoiceSheetHost")
                return host && host.panel.contentItem
            }, 3000, "the sheet opened")
            return host
        }
        function closeSheet(host) {
            host.close()
            tryVerify(function () { return !findChild(page.Window.window.contentItem, "invoiceSheetHost") }, 3000)
        }
        function tabOf(screen, label) {
            var strip = find(screen, "invoiceFilters")
            var found = null
            function walk(item) {
                for (var i = 0; i < item.children.length; ++i) {
                    var c = item.children[i]
                    if (c.text === label && c.parent && c.parent.isSelected !== undefined)
                        found = c.parent
                    walk(c)
                }
            }
            walk(strip)
            verify(found, "tab " + label)
            // A row places its tabs when it is next polished: until then they all lie at its
            // start, and a click there reaches the last one.
            tryVerify(function () { return !isPolishScheduled(found.parent) }, 5000, "the strip laid out")
            return found
        }

        function cleanup() {
            var host = findChild(page.Window.window.contentItem, "invoiceSheetHost")
            if (host)
                closeSheet(host)
            stack.clear()
        }

        // The strip chooses what shows without loading again; Unpaid with nothing unpaid is
        // the empty form.
        function test_filters() {
            var screen = make(InvoiceFilter.All)
            compare(rows(screen).length, 8)
            var loads = Invoices.requests("/api/mobile/invoices")
            mouseClick(tabOf(screen, "Unpaid"))
            compare(screen.model.filter, InvoiceFilter.Open)
            compare(rows(screen).map(function (r) { return r.invoice.id }).sort(), [9003, 9005])
            mouseClick(tabOf(screen, "Cancelled"))
            compare(rows(screen).map(function (r) { return r.invoice.id }), [9004])
            compare(Invoices.requests("/api/mobile/invoices"), loads)

            Invoices.setStatus(9003, "paid")
            Invoices.setStatus(9005, "paid")
            var open = make(InvoiceFilter.Open)
            verify(open.model.empty)
            verify(find(open, "invoicesEmpty").visible)
            compare(find(open, "invoicesEmpty").title, "No invoices here.")
            Invoices.setStatus(9003, "unpaid")
            Invoices.setStatus(9005, "unpaid")
        }

        // An unpaid invoice offers Pay, Open PDF and Cancel invoice; one whose full invoice
        // comes back paid offers Open PDF alone. The sheet's title is the number.
        function test_sheetButtons() {
            var screen = make(InvoiceFilter.All)
            var host = openSheet(screen, 9005)
            tryVerify(function () { return host.model.hasDetail }, 5000)
            compare(find(host.panel.contentItem, "invoiceLabel").text, "Invoice #CV-2025-0063")
            verify(find(host.panel.contentItem, "invoicePay").visible)
            verify(find(host.panel.contentItem, "invoicePdf").visible)
            verify(find(host.panel.contentItem, "invoiceCancel").visible)
            closeSheet(host)

            Invoices.setStatus(9003, "paid")
            host = openSheet(screen, 9003)
            tryVerify(function () { return host.model.hasDetail }, 5000)
            verify(!find(host.panel.contentItem, "invoicePay").visible)
            verify(find(host.panel.contentItem, "invoicePdf").visible)
            verify(!find(host.panel.contentItem, "invoiceCancel").visible)
            compare(find(host.panel.contentItem, "invoiceStatus").text, "Paid")
            closeSheet(host)
            Invoices.setStatus(9003, "unpaid")
        }

        // The cancel question dismissed by a tap beside it cancels nothing.
        function test_cancelDismissed() {
            var screen = make(InvoiceFilter.All)
            var host = openSheet(screen, 9005)
            mouseClick(find(host.panel.contentItem, "invoiceCancel"))
            var dialog = null
            tryVerify(function () {
                dialog = findChild(host, "mailboxConfirm")
                return dialog && dialog.opened
            }, 3000, "the question opened")
            compare(find(dialog, "dialogMessage").text.indexOf("Əlavə poçt qutusu – 1 ay") >= 0, true)
            mouseClick(page, 4, 4)
            tryVerify(function () { return !findChild(host, "mailboxConfirm") }, 3000)
            wait(200)
            compare(Invoices.requests("/invoices/9005/cancel"), 0)
            verify(host.shown)
        }

        // Pay: the sheet closes, the payment dialog waits; its Cancel leaves the message on
        // the screen under the sheet and loads nothing.
        function test_payCancelled() {
            var screen = make(InvoiceFilter.All)
            var host = openSheet(screen, 9005)
            var loads = Invoices.requests("/api/mobile/invoices")
            mouseClick(find(host.panel.contentItem, "invoicePay"))
            var dialog = null
            tryVerify(function () {
                dialog = findChild(page.Window.window.contentItem, "paymentDialog")
                return dialog && dialog.opened
            }, 5000, "the payment dialog opened")
            verify(!findChild(page.Window.window.contentItem, "invoiceSheetHost") || !host.shown)
            compare(Invoices.opened().length, 1)
            verify(Invoices.opened()[0].indexOf("https://") === 0)
            mouseClick(find(dialog, "paymentCancelButton"))
            tryVerify(function () {
                return Invoices.snack() === "Payment cancelled. The order stays in your invoices; you can pay later."
            }, 3000)
            wait(200)
            compare(Invoices.requests("/api/mobile/invoices"), loads)
        }

        // Open PDF hands the address to the browser and the sheet stays.
        // A row opens its sheet by keys as by a tap, and Escape closes it.
        function test_sheetByKeys_data() {
            return [
                { tag: "Return", key: Qt.Key_Return },
                { tag: "Enter", key: Qt.Key_Enter },
                { tag: "Space", key: Qt.Key_Space }
            ]
        }
        function test_sheetByKeys(data) {
            var screen = make(InvoiceFilter.All)
            var row = rowOf(screen, 9005)
            waitForRendering(screen)
            row.forceActiveFocus(Qt.TabFocusReason)
            tryVerify(function () { return row.activeFocus })
            keyClick(data.key)
            var host = null
            tryVerify(function () {
                host = findChild(page.Window.window.contentItem, "invoiceSheetHost")
                return host && host.shown
            }, 3000, "the sheet opened")
            compare(host.invoice.id, 9005)
            tryVerify(function () { return host.model.hasDetail }, 5000)
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return !findChild(page.Window.window.contentItem, "invoiceSheetHost") }, 3000,
                      "Escape closed the sheet")
        }

        function test_openPdf() {
            var screen = make(InvoiceFilter.All)
            var host = openSheet(screen, 9001)
            mouseClick(find(host.panel.contentItem, "invoicePdf"))
            tryVerify(function () { return Invoices.opened().length === 1 }, 3000)
            verify(Invoices.opened()[0].indexOf("/billing/invoice-pdf/") > 0)
            tryVerify(function () { return !host.model.busy }, 3000)
            verify(host.shown)
        }
    }
}
