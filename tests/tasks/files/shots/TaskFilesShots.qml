import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Tasks

// The window that task-files-shots photographs: a task's files and updates as the detail
// places them, the add sheet and the camera sheet with a photo taken, in the palette `mode`.
Window {
    id: win
    property string mode: "light"
    property var task
    property double taskId: 0

    width: 440
    height: 1100
    visible: true
    title: "Sovra task files"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    /// A picture standing for the camera's photo.
    property string photo: ""

    function show(scene) {
        if (scene === "add") {
            files.openAddSheet()
        } else if (scene === "camera") {
            files.addFrom(TaskAttachmentsModel.Camera)
            // The photo as the capture reports it: the sheet asks to confirm it.
            files.cameraSheet._saved = win.photo
        } else {
            if (files.addSheet)
                files.addSheet.close()
            if (files.cameraSheet)
                files.cameraSheet.close()
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 48
        Column {
            id: column
            y: 16
            width: win.width
            spacing: 8
            SectionHeader { width: parent.width; title: I18n.l.taskDetailFiles }
            TaskAttachmentsSection {
                id: files
                width: parent.width
                task: win.task
            }
            SectionHeader { width: parent.width; title: I18n.l.taskDetailUpdates }
            TaskUpdatesSection {
                width: parent.width
                taskId: win.taskId
            }
        }
    }
}
