import QtQuick
import Sovra

// One invoice in a panel that suits the window (a dialog on a wide window, else a bottom
// sheet): its label, its amount and its status, with a close button. Made by
// CompanyNav.invoiceSheet over the window's content, and gone once closed.
Item {
    id: host
    objectName: "invoiceSheetHost"

    /// The CorvanaInvoice shown.
    property var invoice
    readonly property alias panel: panel

    readonly property string label: {
        if (!invoice)
            return ""
        const number = invoice.number
        return I18n.l.invNumber(number !== undefined && number !== null && String(number) !== ""
                                ? String(number) : String(invoice.id))
    }
    readonly property string statusText: !invoice ? ""
        : invoice.isPaid ? I18n.l.invStatusPaid
        : invoice.isUnpaid ? I18n.l.invStatusUnpaid
        : invoice.isCancelled ? I18n.l.invStatusCancelled
        : I18n.l.invStatusOther

    function open() {
        panel.open()
    }

    AdaptivePanel {
        id: panel
        maxWidth: 420
        content: Component {
            Column {
                objectName: "invoiceSheet"
                padding: 24
                spacing: 8
                StyledText {
                    objectName: "invoiceLabel"
                    width: parent.width - 48
                    textStyle: AppTypography.dialogTitle
                    text: host.label
                    elide: Text.ElideRight
                }
                StyledText {
                    objectName: "invoiceAmount"
                    width: parent.width - 48
                    textStyle: AppTypography.adjust(AppTypography.sectionTitle, { size: 28, weight: 700 })
                    text: host.invoice ? host.invoice.total.text + " ₼" : ""
                }
                StyledText {
                    objectName: "invoiceStatus"
                    width: parent.width - 48
                    textStyle: AppTypography.rowSubtitle
                    color: host.invoice && host.invoice.isUnpaid ? AppColors.warning : AppColors.textMuted
                    text: host.statusText
                }
                Item { width: 1; height: 8 }
                SecondaryButton {
                    objectName: "invoiceClose"
                    width: parent.width - 48
                    label: I18n.l.commonClose
                    onClicked: panel.close()
                }
            }
        }
        onClosedWith: host.destroy(500)
        onDismissed: host.destroy(500)
    }
}
