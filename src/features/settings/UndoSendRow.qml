import QtQuick
import Sovra
import Sovra.Settings

// The undo-send delay: the row shows it once known and opens the panel of the five delays
// (a dialog on wide windows, else a bottom sheet, at most 400 wide). A different delay is
// saved; a failed save shows why on the snack bar and the old delay comes back. The panel
// opens with the keyboard on the current delay; the arrow keys, Home and End move among them.
SettingsRow {
    id: row
    objectName: "undoSendRow"
    UndoSendRowModel { id: vm }
    readonly property alias model: vm

    icon: "undo"
    title: I18n.l.settingsUndoSend
    value: vm.loaded ? vm.label : ""
    chevron: vm.loaded
    onTap: if (vm.loaded) row.openPanel()

    function openPanel() {
        vm.panelOpened()
        panelHolder.active = true
        panelHolder.item.open()
    }

    // Made on first use.
    Loader {
        id: panelHolder
        active: false
        sourceComponent: Component {
            AdaptivePanel {
                id: panel
                maxWidth: 400
                onClosedWith: (seconds) => vm.choose(seconds)
                content: Component {
                    Column {
                        id: panelColumn
                        objectName: "undoSendPanel"
                        bottomPadding: 12
                        function focusChoice(index) {
                            const choice = delays.itemAt(Math.max(0, Math.min(index, delays.count - 1)))
                            if (choice)
                                choice.forceActiveFocus(Qt.TabFocusReason)
                        }
                        Component.onCompleted: focusChoice(Math.max(0, vm.choices.indexOf(vm.seconds)))
                        StyledText {
                            x: 20
                            width: parent.width - 40
                            topPadding: 16
                            textStyle: AppTypography.sectionTitle
                            text: I18n.l.settingsUndoSend
                        }
                        StyledText {
                            x: 20
                            width: parent.width - 40
                            topPadding: 6
                            bottomPadding: 8
                            wrapMode: Text.Wrap
                            textStyle: AppTypography.rowSubtitle
                            text: I18n.l.settingsUndoSendHint
                        }
                        Repeater {
                            id: delays
                            model: vm.choices
                            SettingsRow {
                                id: choice
                                required property int modelData
                                required property int index
                                objectName: "undo-" + modelData
                                width: parent ? parent.width : 0
                                title: vm.labelOf(modelData)
                                selected: modelData === vm.seconds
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
                                            visible: choice.selected
                                        }
                                    }
                                }
                                Keys.onUpPressed: panelColumn.focusChoice(index - 1)
                                Keys.onDownPressed: panelColumn.focusChoice(index + 1)
                                Keys.onPressed: (event) => {
                                    if (event.key === Qt.Key_Home || event.key === Qt.Key_End) {
                                        panelColumn.focusChoice(event.key === Qt.Key_Home ? 0 : delays.count - 1)
                                        event.accepted = true
                                    }
                                }
                                onTap: panel.closeWith(choice.modelData)
                            }
                        }
                    }
                }
            }
        }
    }
}
