import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Company

// The task views as a page titled "Tasks": the workspace when the window was at least 1000
// pixels wide as the page opened, else the narrow tasks screen, whose pages go onto the
// same stack as this page. The choice stays while the page is open.
CompanyPageFrame {
    id: page
    objectName: "taskViewsPage"

    /// Set once, when the page is made.
    property bool wide: false

    title: I18n.l.navTasks

    Loader {
        objectName: "taskViews"
        anchors.fill: parent
        source: page.wide ? "qrc:/Sovra/Todos/TasksWorkspace.qml" : "qrc:/Sovra/Todos/TodosScreen.qml"
        onLoaded: if (!page.wide) item.stack = page.T.StackView.view
    }
}
