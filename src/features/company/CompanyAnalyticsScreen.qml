import QtQuick
import Sovra
import Sovra.Company

// The company's mail analytics: the company shell's Analytics tab (embedded, without a bar
// of its own) or a page. Until the report itself is here it shows an empty state.
CompanyPageFrame {
    objectName: "companyAnalyticsScreen"
    /// The domain shown; "" for the company's first.
    property string domain

    title: I18n.l.statsTitle

    EmptyState {
        objectName: "analyticsEmpty"
        anchors.fill: parent
        icon: "insights_outlined"
        title: I18n.l.statsTitle
    }
}
