import QtQuick
import Sovra
import Sovra.Tasks

// A task's files: each with its kind and size, opened in its default application with a
// tap (a program or script is refused), removed with its cross; the last row adds one
// from the camera, the gallery or the file dialog. Failures go to the nearest snack bar.
Item {
    id: section
    objectName: "taskAttachmentsSection"
    /// The live task.
    property todoItem task
    readonly property TaskAttachmentsModel model: files
    /// The add sheet and the camera while shown (for tests).
    readonly property TaskAddFileSheet addSheet: sheetLoader.item
    readonly property CameraSheet cameraSheet: cameraLoader.item

    implicitWidth: 360
    implicitHeight: column.implicitHeight

    TaskAttachmentsModel {
        id: files
        task: section.task
    }
    TaskPickers { id: pickers }

    function _show(text) {
        const messenger = TaskScopes.messengerOf(section)
        messenger.hide()
        messenger.show(text)
    }
    function _report(result) {
        if (!result.ok)
            _show(result.error.message)
    }
    function openFile(id) {
        files.open(id).then(_report)
    }
    function removeFile(control, id) {
        pickers.runTaskActionWith(TaskScopes.messengerOf(section), files.remove(id))
    }
    function openAddSheet() {
        if (files.uploading)
            return
        sheetLoader.active = true
        sheetLoader.item.sources = files.sources()
        sheetLoader.item.open()
    }
    function addFrom(source) {
        if (source === undefined)
            return
        if (source === TaskAttachmentsModel.Camera) {
            const target = files.photoTarget()
            if (target === "") {
                section._show(I18n.l.taskDetailAttachmentFailed)
                return
            }
            cameraLoader.active = true
            cameraLoader.item.target = target
            cameraLoader.item.open()
            return
        }
        files.pick(source, section).then(_report)
    }

    Column {
        id: column
        width: section.width
        Repeater {
            model: files.rows
            delegate: TaskFileRow {
                required property taskFileRow record
                width: column.width
                name: record.name
                sizeText: record.sizeText
                iconName: record.iconName
                opening: files.openingIds.indexOf(record.id) >= 0
                onOpenRequested: section.openFile(record.id)
                onRemoveRequested: (control) => section.removeFile(control, record.id)
            }
        }
        Item {
            id: addRow
            objectName: "addFileRow"
            width: column.width
            height: 48
            Accessible.role: Accessible.Button
            Accessible.name: I18n.l.todosAdd
            activeFocusOnTab: !files.uploading
            Keys.onReturnPressed: section.openAddSheet()
            Keys.onEnterPressed: section.openAddSheet()
            Keys.onSpacePressed: section.openAddSheet()
            Accessible.onPressAction: section.openAddSheet()
            Ink {
                enabled: !files.uploading
                hovered: addMouse.containsMouse
                pressed: addMouse.pressed
                focused: addRow.activeFocus
            }
            Item {
                id: clip
                x: 16
                width: 22
                height: 22
                anchors.verticalCenter: parent.verticalCenter
                AppIcon {
                    visible: !files.uploading
                    anchors.centerIn: parent
                    name: "attach_file"
                    size: 22
                    color: AppColors.accent
                }
                SovraSpinner {
                    objectName: "uploadRing"
                    visible: files.uploading
                    anchors.fill: parent
                    strokeWidth: 2
                }
            }
            StyledText {
                x: clip.x + clip.width + 14
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.rowTitle
                color: AppColors.accent
                text: I18n.l.todosAdd
            }
            MouseArea {
                id: addMouse
                anchors.fill: parent
                enabled: !files.uploading
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: section.openAddSheet()
            }
        }
    }

    Loader {
        id: sheetLoader
        active: false
        sourceComponent: TaskAddFileSheet {
            onChosen: (source) => section.addFrom(source)
        }
    }
    // The camera's view is made only when asked for: it brings up the multimedia stack.
    Loader {
        id: cameraLoader
        active: false
        source: active ? "qrc:/Sovra/CameraSheet.qml" : ""
    }
    Connections {
        target: cameraLoader.item
        ignoreUnknownSignals: true
        function onFinished(path) {
            if (path !== "") {
                files.uploadPhoto(path).then(section._report)
                return
            }
            files.dropPhoto()
            if (cameraLoader.item.failed)
                section._show(I18n.l.taskDetailAttachmentFailed)
        }
    }
}
