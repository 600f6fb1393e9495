import QtQuick
import QtTest
import Sovra
import Sovra.Company

Item {
    id: root
    width: 420
    height: 400

    Component {
        id: rows
        Rectangle {
            width: 400
            height: column.height
            color: AppColors.background
            property alias column: column
            Column {
                id: column
                width: parent.width
                InvoiceRow { width: parent.width; invoice: invoices.paid }
                InvoiceRow { width: parent.width; invoice: invoices.unpaidBlank }
                InvoiceRow { width: parent.width; invoice: invoices.refunded }
                InvoiceRow { width: parent.width; invoice: invoices.noNumber }
            }
        }
    }

    TestCase {
        name: "InvoiceRow"
        when: windowShown

        function textOf(row, name) {
            for (let i = 0; i < row.children.length; ++i) {
                const found = findIn(row.children[i], name)
                if (found)
                    return found
            }
            return null
        }
        function findIn(item, name) {
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findIn(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function make() {
            const view = createTemporaryObject(rows, root)
            verify(view)
            waitForRendering(view)
            return view
        }

        function test_texts_and_colours_by_status() {
            const view = make()
            const paid = view.column.children[0]
            const unpaid = view.column.children[1]
            const refunded = view.column.children[2]
            const cancelled = view.column.children[3]

            compare(textOf(paid, "title").text, "Biznes Pro – 1 il")
            compare(textOf(unpaid, "title").text, I18n.l.invNumber("CV-2025-0063"), "a blank summary gives the number")
            compare(textOf(cancelled, "title").text.length > 0, true)
            verify(textOf(cancelled, "title").truncated, "a long summary is cut on one line")

            compare(textOf(paid, "amount").text, "199 \u20BC")
            compare(textOf(unpaid, "amount").text, "4.90 \u20BC")
            compare(textOf(refunded, "amount").text, "0.70 \u20BC")

            verify(textOf(unpaid, "subtitle").text.endsWith(" \u00B7 " + I18n.l.invStatusUnpaid))
            verify(textOf(refunded, "subtitle").text.endsWith(" \u00B7 " + I18n.l.invStatusRefunded), "a refund is named as such")
            compare(textOf(unpaid, "subtitle").color, AppColors.warning)
            compare(textOf(paid, "subtitle").color, AppColors.textMuted)
            compare(textOf(refunded, "subtitle").color, AppColors.textMuted)

            compare(textOf(paid, "statusGlyph").color, AppColors.accent)
            compare(textOf(unpaid, "statusGlyph").color, AppColors.warning)
            compare(textOf(refunded, "statusGlyph").color, AppColors.textMuted)
            const glyphs = [paid, unpaid, refunded, cancelled].map(r => textOf(r, "statusGlyph").text)
            verify(glyphs.every(g => g.length > 0), "every glyph is in the icon font")
            compare(new Set(glyphs).size, 4)

            mouseClick(unpaid) // opens the sheet where the shell offers one; never fails

            if (shotsDir !== "") {
                const shot = grabImage(view)
                shot.save(shotsDir + "/invoice-rows.png")
            }
        }

        function test_no_number_uses_the_id() {
            const row = createTemporaryQmlObject(
                "import Sovra.Company; InvoiceRow { width: 400 }", root)
            row.invoice = invoices.noNumber
            compare(row.titleText, "Domen köçürməsi – çox uzun bir xülasə ki, sətrə sığmır və kəsilməlidir")
            compare(InvoiceTexts.number(invoices.noNumber, I18n.l), I18n.l.invNumber("42"))
        }
    }
}
