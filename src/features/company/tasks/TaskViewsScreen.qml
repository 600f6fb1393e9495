import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Company
import Sovra.Tasks

// The task views as a page titled "Tasks": the workspace while the stack it stands on (which
// fills the window) is at least 1000 pixels wide, else the narrow tasks screen, whose pages go onto
// the same stack as this page. The choice follows every change of the width.
CompanyPageFrame {
    id: page
    objectName: "taskViewsPage"

    // The stack's width is known as the page is pushed, before the page's own.
    readonly property bool wide: (page.T.StackView.view ? page.T.StackView.view.width : page.width) >= 1000

    title: I18n.l.navTasks

    Loader {
        objectName: "taskViews"
        anchors.fill: parent
        sourceComponent: page.wide ? workspace : narrow
    }
    Component {
        id: workspace
        TasksWorkspace {}
    }
    Component {
        id: narrow
        TasksScreen { stack: page.T.StackView.view }
    }
}
