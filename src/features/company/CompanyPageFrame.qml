import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Company

// The frame of a company page: the app bar with its title and a back button, a hairline,
// and the page's content below. Embedded in the company shell (a tab) it has no bar: the
// shell's bar shows the tab's title. Back and Escape close the page.
Rectangle {
    id: frame
    AccountBound.closes: true

    property string title: ""
    property bool embedded: false
    /// The navigation the pages this one opens go through: the shell's, else one of the
    /// stack this page stands on.
    property CompanyNavigation navigation: CompanyNavigation { stack: frame.T.StackView.view }
    /// The page's content, filling the room under the bar.
    default property alias content: body.data
    /// The bar's trailing actions.
    property alias actions: bar.actions
    readonly property alias body: body

    color: AppColors.background
    focus: true

    function close() {
        CompanyPageActions.close(frame)
    }
    Keys.onEscapePressed: (event) => {
        if (frame.embedded) {
            event.accepted = false
            return
        }
        frame.close()
    }

    SovraAppBar {
        id: bar
        objectName: "pageBar"
        visible: !frame.embedded
        width: parent.width
        height: visible ? implicitHeight : 0
        title: frame.title
        leadingIcon: "arrow_back_rounded"
        leadingTooltip: I18n.l.commonBack
        onLeadingClicked: frame.close()
    }
    AppDivider {
        id: divider
        visible: !frame.embedded
        anchors.top: bar.bottom
        width: parent.width
        height: visible ? implicitHeight : 0
    }
    Item {
        id: body
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
    }
}
