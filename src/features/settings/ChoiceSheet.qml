import QtQuick
import Sovra
import Sovra.Settings

// A bottom sheet of choices: a caption, then one row per choice ({ key, title }, the keys
// of one kind: ThemeSettingsModel.Mode values, language codes...) with a check mark on the
// current one (the others keep the same room empty). A tap closes the sheet with that choice
// (`chosen(key)`); closed otherwise, nothing follows. The sheet opens with the keyboard on
// the current choice; the arrow keys, Home and End move among them.
SovraBottomSheet {
    id: sheet
    property string caption: ""
    // JS objects ({ key, title }) given by the page.
    property var choices: []
    // The key of the current choice: the choices' keys are of the page's kind (a theme
    // mode, a language code), so no one type holds them.
    property var current
    signal chosen(var key)

    // The key of the choice tapped (of the choices' kind).
    property var _picked
    property bool _hasPick: false
    focus: true
    onAboutToShow: { _hasPick = false; _picked = undefined }
    onOpened: {
        const at = sheet.choices.findIndex(function (c) { return c.key === sheet.current })
        sheet.focusChoice(Math.max(0, at))
    }

    function focusChoice(index) {
        const row = rows.itemAt(Math.max(0, Math.min(index, rows.count - 1)))
        if (row)
            row.forceActiveFocus(Qt.TabFocusReason)
    }
    onClosed: if (_hasPick) sheet.chosen(_picked)

    Flickable {
        width: parent ? parent.width : 400
        implicitHeight: Math.min(column.implicitHeight, (sheet.parent ? sheet.parent.height * 0.8 : 600))
        height: implicitHeight
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: column
            width: parent.width
            StyledText {
                x: 20
                width: parent.width - 40
                textStyle: AppTypography.sectionTitle
                text: sheet.caption
                bottomPadding: 8
            }
            Repeater {
                id: rows
                model: sheet.choices
                SettingsRow {
                    id: choiceRow
                    // One of choices (a JS object).
                    required property var modelData
                    required property int index
                    width: column.width
                    objectName: "choice_" + choiceRow.modelData.key
                    title: choiceRow.modelData.title
                    selected: choiceRow.modelData.key === sheet.current
                    chevron: false
                    trailing: Component {
                        Item {
                            implicitWidth: 22
                            implicitHeight: 22
                            AppIcon {
                                objectName: "checkMark"
                                anchors.centerIn: parent
                                name: "check"
                                size: 20
                                color: AppColors.accent
                                visible: choiceRow.selected
                            }
                        }
                    }
                    Keys.onUpPressed: sheet.focusChoice(index - 1)
                    Keys.onDownPressed: sheet.focusChoice(index + 1)
                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_Home || event.key === Qt.Key_End) {
                            sheet.focusChoice(event.key === Qt.Key_Home ? 0 : rows.count - 1)
                            event.accepted = true
                        }
                    }
                    onTap: { sheet._picked = choiceRow.modelData.key; sheet._hasPick = true; sheet.close() }
                }
            }
        }
    }
}
