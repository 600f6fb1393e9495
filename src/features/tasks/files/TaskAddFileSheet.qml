import QtQuick
import Sovra
import Sovra.Tasks

// Where a new file of a task comes from: the camera (only where there is one), the
// picture gallery or the file dialog. Ends with exactly one `chosen`: the Source, or
// undefined when the sheet was dismissed.
SovraBottomSheet {
    id: sheet
    objectName: "taskAddFileSheet"
    /// TaskAttachmentsModel.Source values to offer, in order.
    // A list of enum values: Qt 6.4's QML declares no list of them.
    property var sources: []
    signal chosen(var source)

    // A Source, or undefined when dismissed.
    property var _answer: undefined
    function choose(source) {
        _answer = source
        close()
    }
    onAboutToShow: _answer = undefined
    onClosed: sheet.chosen(_answer)

    Column {
        width: parent ? parent.width : 400
        spacing: 20
        StyledText {
            x: 20
            textStyle: AppTypography.adjust(AppTypography.screenTitle, { size: 20 })
            text: I18n.l.todosAdd
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            Repeater {
                model: sheet.sources
                SheetOption {
                    required property int modelData
                    objectName: modelData === TaskAttachmentsModel.Camera ? "addFromCamera"
                                : modelData === TaskAttachmentsModel.Gallery ? "addFromGallery" : "addFromFile"
                    icon: modelData === TaskAttachmentsModel.Camera ? "photo_camera"
                          : modelData === TaskAttachmentsModel.Gallery ? "photo_library" : "attach_file"
                    label: modelData === TaskAttachmentsModel.Camera ? I18n.l.taskDetailCamera
                           : modelData === TaskAttachmentsModel.Gallery ? I18n.l.taskDetailGallery : I18n.l.taskDetailAddFile
                    onTap: sheet.choose(modelData)
                }
            }
        }
    }
}
