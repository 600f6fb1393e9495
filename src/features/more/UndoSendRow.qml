import QtQuick
import Sovra
import Sovra.More

// The undo-send delay: the row shows it once known and opens the panel of the five delays
// (a dialog on wide windows, else a bottom sheet, at most 400 wide). A different delay is
// saved; a failed save shows why on the snack bar and the old delay comes back.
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
                        objectName: "undoSendPanel"
                        bottomPadding: 12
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
                            model: vm.choices
                            SettingsRow {
                                id: choice
                                required property int modelData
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
                                onTap: panel.closeWith(choice.modelData)
                            }
                        }
                    }
                }
            }
        }
    }
}
