import QtQuick
import Sovra
import Sovra.Company

// The overview of the staff's tasks as a page: its title and, until the overview itself is
// here, an empty state.
CompanyPageFrame {
    objectName: "companyTasksScreen"
    /// The domain whose tasks are shown; "" for the company's first.
    property string domain

    title: I18n.l.ctTitle

    EmptyState {
        objectName: "companyTasksEmpty"
        anchors.fill: parent
        icon: "fact_check_outlined"
        title: I18n.l.ctTitle
    }
}
