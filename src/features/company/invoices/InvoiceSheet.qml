import QtQuick
import Sovra
import Sovra.Company

// One invoice in full in a panel that suits the window (a dialog on a wide window, else a
// bottom sheet with a drag handle that may take the window's height): the number with its
// status, the summary, the items, the dates and amounts, the total, and Pay, Open PDF and
// Cancel invoice, and a close button. Pay and Cancel invoice show only while the invoice shown is unpaid; the
// buttons wait while an action runs. Made by InvoiceSheets.showInvoiceSheet over the
// window's content, and gone once closed; what Pay and Cancel report after the sheet has
// closed shows on `opener`.
Item {
    id: host
    objectName: "invoiceSheetHost"

    /// The invoice the opener holds.
    property corvanaInvoice invoice
    /// The view that opened the sheet (the window's content when none is given).
    property Item opener: null
    readonly property alias panel: panel
    readonly property alias model: sheet
    readonly property bool shown: panel.isOpen

    /// Follows once the sheet has closed.
    signal finished()

    function open() {
        panel.open()
        sheet.loadDetail()
    }
    function close() {
        panel.close()
    }

    function _pay() {
        sheet.pay()
    }
    function _openPdf() {
        sheet.openPdf()
    }
    function _cancel() {
        const dialog = confirmComp.createObject(host, {
            title: I18n.l.invCancelInvoice,
            message: sheet.cancelQuestion,
            confirmText: I18n.l.invCancelInvoice,
            destructive: true,
            answer: function (yes) {
                if (yes && panel.isOpen)
                    sheet.cancelInvoice()
            }
        })
        dialog.closed.connect(function () {
            if (dialog && typeof dialog.destroy === "function")
                dialog.destroy()
        })
        dialog.open()
    }
    function _ended() {
        sheet.closed()
        host.finished()
        host.destroy(500)
    }

    InvoiceSheetModel {
        id: sheet
        invoice: host.invoice
        opener: host.opener ? host.opener : host.parent
        onCloseRequested: panel.close()
    }

    Component {
        id: confirmComp
        MailboxConfirmDialog {}
    }

    AdaptivePanel {
        id: panel
        maxWidth: 460
        content: Component {
            Column {
                id: body
                objectName: "invoiceSheet"
                padding: 24
                topPadding: 20
                spacing: 12
                readonly property real inner: width - leftPadding - rightPadding
                readonly property color statusColor: InvoiceTexts.color(sheet.shown, AppColors.isDark)

                // The number, the status pill and a close button.
                Item {
                    width: body.inner
                    height: Math.max(titleText.implicitHeight, pill.height, closeButton.height)
                    StyledText {
                        id: titleText
                        objectName: "invoiceLabel"
                        width: parent.width - pill.width - closeButton.width - 16
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.screenTitle
                        text: sheet.title
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        elide: Text.ElideRight
                        maximumLineCount: 2
                    }
                    Rectangle {
                        id: pill
                        objectName: "invoiceStatusPill"
                        anchors.right: closeButton.left
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        width: statusText.implicitWidth + 20
                        height: statusText.implicitHeight + 8
                        radius: height / 2
                        color: AppColors.withOpacity(body.statusColor, 15)
                        StyledText {
                            id: statusText
                            objectName: "invoiceStatus"
                            anchors.centerIn: parent
                            textStyle: AppTypography.adjust(AppTypography.meta, { weight: 600 })
                            color: body.statusColor
                            text: InvoiceTexts.statusLabel(sheet.shown, I18n.l)
                        }
                    }
                    SovraIconButton {
                        id: closeButton
                        objectName: "invoiceClose"
                        anchors.right: parent.right
                        anchors.rightMargin: -8
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "close"
                        tooltip: I18n.l.commonClose
                        onClicked: panel.close()
                    }
                }

                StyledText {
                    objectName: "invoiceSummary"
                    visible: sheet.summary !== ""
                    width: body.inner
                    textStyle: AppTypography.rowSubtitle
                    text: sheet.summary
                    wrapMode: Text.Wrap
                }

                // The items.
                Column {
                    objectName: "invoiceItems"
                    visible: sheet.items.length > 0
                    width: body.inner
                    spacing: 6
                    StyledText {
                        textStyle: AppTypography.groupLabel
                        text: I18n.l.invItems
                    }
                    Repeater {
                        model: sheet.items
                        Item {
                            required property invoiceLine modelData
                            width: body.inner
                            height: Math.max(desc.implicitHeight, amount.implicitHeight)
                            StyledText {
                                id: desc
                                width: parent.width - amount.implicitWidth - 16
                                textStyle: AppTypography.rowSubtitle
                                text: modelData.description
                                wrapMode: Text.Wrap
                            }
                            StyledText {
                                id: amount
                                anchors.right: parent.right
                                textStyle: AppTypography.rowSubtitle
                                text: modelData.amount
                            }
                        }
                    }
                    Item { width: 1; height: 4 }
                    AppDivider { width: body.inner }
                }

                // Date, subtotal, VAT, paid on, payment method.
                Repeater {
                    model: sheet.facts
                    Item {
                        required property invoiceFact modelData
                        objectName: "invoiceFact"
                        width: body.inner
                        height: Math.max(factKey.implicitHeight, factValue.implicitHeight)
                        StyledText {
                            id: factKey
                            textStyle: AppTypography.rowSubtitle
                            text: modelData.key
                        }
                        StyledText {
                            id: factValue
                            anchors.right: parent.right
                            width: Math.min(implicitWidth, parent.width - factKey.implicitWidth - 16)
                            horizontalAlignment: Text.AlignRight
                            textStyle: AppTypography.adjust(AppTypography.rowSubtitle, { color: AppColors.text })
                            text: modelData.value
                            elide: Text.ElideRight
                        }
                    }
                }

                Item {
                    width: body.inner
                    height: totalValue.implicitHeight
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.adjust(AppTypography.rowTitle, { weight: 600 })
                        text: I18n.l.invTotal
                    }
                    StyledText {
                        id: totalValue
                        objectName: "invoiceAmount"
                        anchors.right: parent.right
                        textStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 20, weight: 800 })
                        text: sheet.totalText
                    }
                }

                Item {
                    width: body.inner
                    height: 2
                    SovraProgressBar {
                        objectName: "invoiceBusy"
                        anchors.fill: parent
                        visible: sheet.busy
                        indeterminate: true
                        color: AppColors.accent
                    }
                }

                PrimaryButton {
                    objectName: "invoicePay"
                    visible: sheet.unpaid
                    width: body.inner
                    label: I18n.l.invPay
                    enabled: !sheet.busy
                    onClicked: host._pay()
                }
                SecondaryButton {
                    objectName: "invoicePdf"
                    width: body.inner
                    label: I18n.l.invOpenPdf
                    iconName: "open_in_new"
                    enabled: !sheet.busy
                    onClicked: host._openPdf()
                }
                SovraTextButton {
                    objectName: "invoiceCancel"
                    Accessible.name: text
                    visible: sheet.unpaid
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: I18n.l.invCancelInvoice
                    labelColor: AppColors.danger
                    enabled: !sheet.busy
                    onClicked: host._cancel()
                }
            }
        }
        onClosedWith: host._ended()
        onDismissed: host._ended()
    }
}
