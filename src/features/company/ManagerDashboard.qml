import QtQuick
import QtQuick.Templates as T
import Sovra

// The manager dashboard. Embedded it is the first tab of the company shell, without a
// bar of its own; as a page (the inbox rail's Manager panel row) it brings a title bar
// with a back button. The dashboard's figures come with the company work; until then it
// shows the company's name.
Rectangle {
    id: dashboard
    objectName: "managerDashboard"

    property bool embedded: false

    SessionModel { id: session }

    color: AppColors.background
    focus: true

    function close() {
        if (T.StackView.view)
            T.StackView.view.pop()
    }
    Keys.onEscapePressed: if (!embedded) close()

    SovraAppBar {
        id: bar
        objectName: "dashboardBar"
        visible: !dashboard.embedded
        height: visible ? implicitHeight : 0
        width: parent.width
        title: I18n.l.navManagerPanel
        leadingIcon: "arrow_back_rounded"
        leadingTooltip: I18n.l.commonBack
        onLeadingClicked: dashboard.close()
    }
    AppDivider {
        visible: !dashboard.embedded
        anchors.top: bar.bottom
        width: parent.width
    }
    EmptyState {
        objectName: "dashboardEmpty"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        icon: "apartment_outlined"
        title: session.hasCompany && session.company.company ? String(session.company.company) : I18n.l.navManagerPanel
        message: session.hasCompany ? session.company.email : ""
    }
}
