import QtQuick
import Sovra
import Sovra.Company

// One invoice of the hosting account as a list row: the status glyph in the status colour;
// the summary (else "Invoice #" and the number) on one line; the short date and the status
// below it, in the warning colour for an unpaid invoice; the amount with the manat sign and
// a chevron at the right. A tap, or Enter and Space, opens the invoice's sheet
// (InvoiceSheets.showInvoiceSheet).
// What is shown comes from InvoiceTexts, which the invoice list, its sheet and the dashboard share.
KeyRow {
    id: row
    property corvanaInvoice invoice
    /// The screen the row is listed on: the invoice's sheet shows its messages there.
    property Item opener: row

    readonly property bool _unpaid: InvoiceTexts.status(row.invoice) === InvoiceTexts.Unpaid
    readonly property string titleText: InvoiceTexts.title(row.invoice, I18n.l)
    readonly property string subtitleText: InvoiceTexts.subtitle(row.invoice, I18n.l)
    readonly property string amountText: InvoiceTexts.amount(row.invoice.total)
    readonly property color statusColor: InvoiceTexts.color(row.invoice, AppColors.isDark)
    readonly property color subtitleColor: row._unpaid ? AppColors.warning : AppColors.textMuted

    /// The invoice's sheet.
    function open() {
        InvoiceSheets.showInvoiceSheet(row.opener, row.invoice)
    }

    implicitWidth: 360
    implicitHeight: Math.max(64, texts.implicitHeight + 20)
    Accessible.role: Accessible.Button
    Accessible.name: row.titleText + ", " + row.amountText
    Accessible.description: row.subtitleText
    Accessible.onPressAction: row.open()
    onActivated: row.open()

    Ink {
        hovered: mouse.containsMouse
        focused: row.keyFocus
        pressed: mouse.pressed || row.keyDown
    }

    AppIcon {
        id: glyph
        objectName: "statusGlyph"
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: InvoiceTexts.glyph(row.invoice)
        size: 24
        color: row.statusColor
    }

    Column {
        id: texts
        x: glyph.x + glyph.width + 14
        width: trailing.x - x - 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        StyledText {
            objectName: "title"
            width: parent.width
            textStyle: AppTypography.rowTitle
            text: row.titleText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        StyledText {
            objectName: "subtitle"
            width: parent.width
            textStyle: AppTypography.rowSubtitle
            color: row.subtitleColor
            text: row.subtitleText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Row {
        id: trailing
        x: row.width - width - 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        StyledText {
            objectName: "amount"
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTypography.adjust(AppTypography.rowTitle, { weight: 600 })
            text: row.amountText
        }
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            size: 20
            color: AppColors.textMuted
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.open()
    }
}
