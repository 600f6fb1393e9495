import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Tasks

// One value among a few: on a wide window a menu just below the tapped control (its left
// edge on the control's, at least 200 wide, no title), else a bottom sheet with the title.
// Each row shows its leading mark (a dot, a flag or a dash), its label and, on the current
// value, a check mark.
//
//   chooser.choose(control, rows, current, title, done)
//     rows: [{ value, label, dot: colour, flag: colour, dash: true }] (one mark each)
//     done(picked) after a choice (a Picked of the row's value), done(undefined) when
//     dismissed; exactly one call follows every choose.
//
// The menu and the sheet exist only while shown.
Item {
    id: chooser
    // Plain objects (see above), which have no type.
    property var rows: []
    // The value of any row: a number, a colour text or undefined.
    property var current
    property string title: ""
    /// PanelForm.Menu or PanelForm.Sheet while shown, else PanelForm.None.
    readonly property int shownAs: _shownAs
    readonly property T.Popup shownItem: _shownAs === PanelForm.Menu ? menuLoader.item
                                      : _shownAs === PanelForm.Sheet ? sheetLoader.item : null

    property int _shownAs: PanelForm.None
    // The caller's function: a function has no QML type.
    property var _done: null
    // A Picked, or undefined when dismissed.
    property var _result
    property real _x: 0
    property real _y: 0

    function choose(control, rowList, currentValue, heading, done) {
        if (_done)
            dismiss()
        rows = rowList
        current = currentValue
        title = heading || ""
        _result = undefined
        _done = done || null
        const window = control ? control.Window.window : null
        if (TaskPickerLogic.isWide(window ? window.width : 0)) {
            const p = control.mapToItem(null, 0, control.height)
            _x = p.x
            _y = p.y
            _shownAs = PanelForm.Menu
        } else {
            _shownAs = PanelForm.Sheet
        }
        Qt.callLater(function () { if (chooser.shownItem) chooser.shownItem.open() })
    }
    /// Chooses the row of `value` as a tap would.
    function pick(value) {
        if (_shownAs === PanelForm.None)
            return
        _result = TaskPickerLogic.picked(value)
        if (shownItem)
            shownItem.close()
    }
    function dismiss() {
        if (_shownAs === PanelForm.None)
            return
        _result = undefined
        if (shownItem && shownItem.opened)
            shownItem.close()
        else
            _closed()
    }
    function _closed() {
        const done = _done
        const result = _result
        _done = null
        _result = undefined
        _shownAs = PanelForm.None
        if (done)
            done(result)
    }

    component Mark: Item {
        // One of the rows, a plain object.
        property var row
        width: 18
        height: 18
        TaskDot {
            visible: !!parent.row && parent.row.dot !== undefined
            anchors.centerIn: parent
            size: 12
            color: visible ? parent.row.dot : "transparent"
        }
        AppIcon {
            visible: !!parent.row && parent.row.flag !== undefined
            anchors.centerIn: parent
            name: "flag"
            size: 18
            color: visible ? parent.row.flag : "transparent"
        }
        StyledText {
            visible: !!parent.row && parent.row.dash === true
            anchors.centerIn: parent
            textStyle: AppTypography.meta
            text: "\u2014"
        }
    }
    component ChoiceRow: T.ItemDelegate {
        id: rowControl
        // One of the rows, a plain object.
        required property var modelData
        readonly property bool isCurrent: modelData.value === chooser.current
        objectName: "choice-" + modelData.value
        hoverEnabled: true
        // Tab, the arrow keys, Home and End go from row to row.
        focusPolicy: Qt.StrongFocus
        Keys.onPressed: (event) => { event.accepted = ListKeys.stepAmong(rowControl.parent, event) }
        leftPadding: 12
        rightPadding: 12
        implicitHeight: 40
        implicitWidth: leftPadding + 18 + 12 + label.implicitWidth + 12 + 18 + rightPadding
        onClicked: chooser.pick(modelData.value)
        // The keyboard starts on the current choice.
        focus: isCurrent
        Accessible.name: modelData.label
        Accessible.checked: isCurrent
        contentItem: Item {
            Mark {
                id: mark
                row: rowControl.modelData
                anchors.verticalCenter: parent.verticalCenter
            }
            StyledText {
                id: label
                x: mark.width + 12
                width: parent.width - x - 30
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.make(14.5, 500, null, 1.25, AppColors.text)
                text: rowControl.modelData.label
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            AppIcon {
                objectName: "currentMark"
                visible: rowControl.isCurrent
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "check"
                size: 18
                color: AppColors.accent
            }
        }
        background: Rectangle {
            radius: 8
            color: "transparent"
            Ink {
                radius: parent.radius
                hovered: rowControl.hovered
                pressed: rowControl.down
                focused: rowControl.visualFocus
            }
        }
    }

    Loader {
        id: menuLoader
        active: chooser._shownAs === PanelForm.Menu
        sourceComponent: T.Popup {
            id: menu
            objectName: "taskChooserMenu"
            AccountBound.closes: true
            FocusReturn.enabled: true
            parent: T.Overlay.overlay
            x: chooser._x
            y: chooser._y
            margins: 8
            padding: 6
            // Modal without a dim: a press beside the menu closes the menu alone and reaches
            // no popup under it (the detail's side panel stays open).
            modal: true
            dim: false
            focus: true
            closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
            implicitWidth: Math.max(200, column.implicitWidth + leftPadding + rightPadding)
            implicitHeight: column.implicitHeight + topPadding + bottomPadding
            onClosed: chooser._closed()
            contentItem: Column {
                id: column
                Repeater {
                    model: chooser.rows
                    ChoiceRow { width: column.width }
                }
            }
            background: Rectangle {
                radius: Theme.menuRadius
                color: Theme.menuBackground
                border.width: 1
                border.color: Theme.menuBorder
                SoftShadow {
                    z: -1
                    radius: parent.radius
                    elevation: 3
                    color: AppColors.withOpacity(AppColors.shadow, 30)
                }
            }
            enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: (Theme.animate ? 100 : 0) } }
            exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: (Theme.animate ? 80 : 0) } }
        }
    }
    Loader {
        id: sheetLoader
        active: chooser._shownAs === PanelForm.Sheet
        sourceComponent: SovraBottomSheet {
            id: sheet
            objectName: "taskChooserSheet"
            bottomPadding: 8
            height: Math.min(implicitHeight, parent ? parent.height : implicitHeight)
            onClosed: chooser._closed()
            contentItem: Column {
                StyledText {
                    objectName: "chooserTitle"
                    x: 16
                    width: parent.width - 32
                    bottomPadding: 8
                    textStyle: AppTypography.navTitle
                    text: chooser.title
                }
                ListView {
                    id: list
                    width: parent.width
                    // The sheet's keys go to the rows: the current choice has them first.
                    focus: true
                    currentIndex: chooser.rows.findIndex((row) => row.value === chooser.current)
                    // The window's height bounds it, never the sheet's own (which follows it).
                    height: Math.min(contentHeight, (sheet.parent ? sheet.parent.height : 600) - sheet.topPadding - sheet.bottomPadding - 48)
                    interactive: contentHeight > height
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: chooser.rows
                    delegate: ChoiceRow {
                        width: list.width
                        leftPadding: 16
                        rightPadding: 16
                        implicitHeight: 52
                    }
                }
                Item { width: 1; height: 8 }
            }
        }
    }
}
