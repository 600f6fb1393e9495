import QtQuick
import Sovra
import Sovra.Company

// The hosting account's invoices as a page: the filter strip (All, Unpaid, Paid,
// Cancelled) over the invoices that pass it, each an InvoiceRow that opens the invoice's
// sheet. A skeleton while the first list loads, a failure with a retry while there is no
// list, "No invoices here." when nothing passes the filter. The list and its empty form
// always scroll, so a pull refreshes them; what shows stays until the new list is here.
CompanyPageFrame {
    id: screen
    objectName: "invoicesScreen"

    /// The StackView the page is on.
    property Item stack
    /// The filter the page starts with (an InvoiceFilter value).
    property int initialFilter: InvoiceFilter.All

    readonly property alias model: invoices
    readonly property alias list: list

    title: I18n.l.invTitle

    InvoicesModel {
        id: invoices
    }
    Component.onCompleted: invoices.filter = screen.initialFilter

    FilterControl {
        id: filters
        objectName: "invoiceFilters"
        width: parent.width
        values: invoices.filters
        selected: invoices.filter
        labelOf: function (value) {
            return [I18n.l.invFilterAll, I18n.l.invFilterOpen, I18n.l.invFilterPaid, I18n.l.invFilterCancelled][value]
        }
        onChanged: (value) => invoices.filter = value
    }

    Item {
        id: area
        anchors.top: filters.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true

        RowsSkeleton {
            objectName: "invoicesSkeleton"
            width: parent.width
            y: 8
            rows: 6
            visible: invoices.view === InvoicesModel.Loading
        }
        ErrorState {
            objectName: "invoicesError"
            anchors.fill: parent
            visible: invoices.view === InvoicesModel.Error
            error: invoices.error
            onRetry: invoices.retry()
        }
        // A reload that failed: the list stays below, and a pull tries again.
        ErrorBanner {
            id: refreshFailure
            objectName: "invoicesRefreshError"
            x: 16
            y: visible ? 8 : 0
            width: parent.width - 32
            visible: invoices.view === InvoicesModel.List && invoices.error !== undefined
            message: visible ? invoices.error.message : ""
        }
        KeepInView {
            flickable: list
            margin: 8
        }
        ListView {
            id: list
            // Every row is kept once made, in the order of the rows: Tab goes through them
            // (and their controls) in that order, and a row scrolled away keeps its place (rows
            // of a page of these run to hundreds, not thousands).
            cacheBuffer: 100000
            objectName: "invoicesList"
            anchors.fill: parent
            anchors.topMargin: refreshFailure.visible ? refreshFailure.height + 16 : 0
            visible: invoices.view === InvoicesModel.List
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.DragOverBounds
            model: invoices.rows
            header: Item {
                width: ListView.view ? ListView.view.width : 0
                height: invoices.empty ? empty.y + empty.implicitHeight : 0
                visible: invoices.empty
                EmptyState {
                    id: empty
                    objectName: "invoicesEmpty"
                    y: Math.round((screen.Window.window ? screen.Window.window.height : screen.height) * 0.15)
                    width: parent.width
                    height: implicitHeight
                    icon: "info_outline_rounded"
                    title: I18n.l.invEmpty
                }
            }
            delegate: Column {
                id: entry
                required property corvanaInvoice record
                required property int index
                width: ListView.view.width
                InvoiceRow {
                    objectName: "invoiceRow"
                    width: parent.width
                    invoice: entry.record
                    opener: screen
                }
                AppDivider {
                    visible: entry.index < invoices.rows.count - 1
                    width: parent.width
                    indent: 16
                }
            }
            footer: Item {
                width: 1
                height: 40
            }
        }
        PullToRefresh {
            objectName: "invoicesPull"
            anchors.fill: list
            target: list
            visible: list.visible
            action: function () { return invoices.refresh() }
        }
    }
}
