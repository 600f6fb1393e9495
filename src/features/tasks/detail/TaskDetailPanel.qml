import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Tasks

// The task detail as a side panel at the window's right edge, as high as the window and
// min(0.46 × its width, 560) px wide (taken when it opens), sliding in from the edge over a
// dimmed window; a tap beside it or Escape closes it. It has a snack bar of its own, which
// the detail's refusals reach first. Made for one opening: `closed` follows once.
T.Popup {
    id: panel
    objectName: "taskDetailPanel"
    AccountBound.closes: true
    FocusReturn.enabled: true
    property double taskId: 0
    property int kind: TasksModel.Mine
    property double boardId: 0
    /// The detail inside (for tests).
    readonly property alias detail: detail
    readonly property alias snack: snack

    // `parent`: the window's content item, given by the opener.
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    padding: 0
    y: 0
    x: parent ? parent.width - width : 0
    height: parent ? parent.height : 0

    /// Opens with the width the window has now.
    function show() {
        width = TaskDetailLogic.panelWidth(parent ? parent.width : 0)
        open()
    }

    enter: Transition {
        NumberAnimation {
            property: "x"
            from: panel.parent ? panel.parent.width : 0
            to: panel.parent ? panel.parent.width - panel.width : 0
            duration: Theme.animate ? 250 : 0
            easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "x"
            to: panel.parent ? panel.parent.width : 0
            duration: Theme.animate ? 200 : 0
            easing.type: Easing.InCubic
        }
    }

    T.Overlay.modal: Rectangle {
        color: AppColors.withOpacity(AppColors.shadow, AppColors.isDark ? 45 : 22)
        Behavior on opacity { NumberAnimation { duration: Theme.animate ? 150 : 0 } }
    }

    background: Item {
        SoftShadow {
            anchors.fill: surface
            elevation: 12
            color: AppColors.shadow
        }
        Rectangle {
            id: surface
            anchors.fill: parent
            color: AppColors.background
        }
    }

    contentItem: Item {
        id: content
        /// The snack bar the detail's pickers report to.
        TaskScope.messenger: snack

        TaskDetailScreen {
            id: detail
            anchors.fill: parent
            taskId: panel.taskId
            kind: panel.kind
            boardId: panel.boardId
            asPanel: true
            onCloseRequested: panel.close()
        }
        LazySnackBar {
            id: snack
            host: content
            barName: "panelSnackBar"
        }
    }
}
