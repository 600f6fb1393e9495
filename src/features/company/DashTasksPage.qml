import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Company

// The tasks as a page of the dashboard: the workspace when the window was wide at the tap,
// else the narrow tasks screen, whose pages go onto the same stack. The choice is made
// once; a later resize keeps the page as it is.
Rectangle {
    id: page
    objectName: "dashTasksPage"
    property bool wide: false

    color: AppColors.background
    focus: true
    Keys.onEscapePressed: CompanyNav.close(page)

    SovraAppBar {
        id: bar
        width: parent.width
        title: I18n.l.navTasks
        leadingIcon: "arrow_back_rounded"
        leadingTooltip: I18n.l.commonBack
        onLeadingClicked: CompanyNav.close(page)
    }
    AppDivider {
        id: divider
        anchors.top: bar.bottom
        width: parent.width
    }
    Loader {
        objectName: "tasksBody"
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        source: page.wide ? "qrc:/Sovra/Todos/TasksWorkspace.qml" : "qrc:/Sovra/Todos/TodosScreen.qml"
        onLoaded: if (!page.wide) item.stack = page.T.StackView.view
    }
}
