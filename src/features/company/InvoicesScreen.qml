import QtQuick
import Sovra
import Sovra.Company

// The hosting account's invoices as a page: its title and, until the list itself is here,
// an empty state.
CompanyPageFrame {
    objectName: "invoicesScreen"

    title: I18n.l.invTitle

    EmptyState {
        objectName: "invoicesEmpty"
        anchors.fill: parent
        icon: "receipt_long_outlined"
        title: I18n.l.invTitle
    }
}
