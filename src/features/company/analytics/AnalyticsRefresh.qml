import QtQuick
import Sovra
import Sovra.Company

// The analytics' refresh button; while a load runs a small progress circle stands in its
// place.
Item {
    id: refresh
    required property AnalyticsModel model
    width: 40
    height: 40
    SovraIconButton {
        objectName: "analyticsRefresh"
        anchors.centerIn: parent
        visible: !refresh.model.loading
        iconName: "refresh"
        tooltip: I18n.l.commonRefresh
        onClicked: refresh.model.refresh()
    }
    SovraSpinner {
        objectName: "analyticsLoading"
        anchors.centerIn: parent
        visible: refresh.model.loading
        width: 20
        height: 20
    }
}
