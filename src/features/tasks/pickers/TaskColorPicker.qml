import QtQuick
import Sovra
import Sovra.Tasks

// The task pickers' choice of a group's colour, a dialog of swatches made on first use: pick()
// ends with exactly one call of its `done`, with the colour text or undefined when dismissed.
Loader {
    id: colorLoader
    active: false
    sourceComponent: TaskAlertDialog {
        id: colorDialog
        objectName: "groupColorDialog"
        title: I18n.l.taskUiColor
        onClosed: colorLoader._finish(colorLoader._chosen)
        body: Flow {
            width: 4 * 40 + 3 * 12
            spacing: 12
            Repeater {
                model: TaskPickerLogic.palette
                Rectangle {
                    id: swatch
                    required property string modelData
                    readonly property bool isCurrent: TaskPickerLogic.isCurrentColor(modelData, colorLoader._current)
                    objectName: "swatch-" + modelData
                    width: 40
                    height: 40
                    radius: 20
                    color: TaskTextsModel.hexColor(modelData)
                    border.width: isCurrent ? 2.5 : 0
                    border.color: AppColors.text
                    AppIcon {
                        objectName: "swatchCheck"
                        visible: swatch.isCurrent
                        anchors.centerIn: parent
                        name: "check"
                        size: 20
                        color: "#FFFFFF"
                    }
                    TaskCellButton {
                        anchors.fill: parent
                        ringRadius: 20
                        Accessible.name: swatch.modelData
                        Accessible.checked: swatch.isCurrent
                        onClicked: {
                            colorLoader._chosen = swatch.modelData
                            colorDialog.close()
                        }
                    }
                }
            }
        }
        actions: SovraTextButton {
            objectName: "colorCancel"
            text: I18n.l.taskUiCancel
            onClicked: colorDialog.close()
        }
    }

    // The caller's function: a function has no QML type.
    property var _done: null
    // A colour text, or undefined for none.
    property var _current
    // A colour text, or undefined for none.
    property var _chosen
    function pick(current, done) {
        _finish(undefined)
        _current = current
        _chosen = undefined
        _done = done
        active = true
        item.open()
    }
    /// Ends the pending call with `value`, once.
    function _finish(value) {
        const done = _done
        _done = null
        if (done)
            done(value)
    }
}
