import QtQuick
import Sovra
import Sovra.Scheduled

// The action panel of a scheduled send: its subject (or "Draft not found") and planned
// time, then Send now, Change time and Edit (unless the draft is gone) and Cancel in the
// destructive style, none with a chevron. A dialog at most 440 wide on wide windows, else
// a bottom sheet. A tap closes the panel, then `chosen` tells the action; dismissing it
// tells nothing.
Item {
    id: actions
    signal chosen(string action, var message)

    property var message: null
    property string _pending: ""
    readonly property var head: {
        I18n.language
        return message ? Scheduling.panel(message, I18n.l, I18n.language) : ({})
    }
    readonly property bool wide: (Window.window ? Window.window.width : 0) >= 1000
    readonly property var popup: wide ? dialog : sheet

    function open(entry) {
        message = entry
        _pending = ""
        popup.open()
    }
    function _pick(action) {
        _pending = action
        popup.close()
    }
    function _closed() {
        var action = _pending
        _pending = ""
        if (action !== "" && message)
            chosen(action, message)
    }

    Component {
        id: body
        Column {
            spacing: 0
            StyledText {
                objectName: "scheduledPanelTitle"
                x: 16
                width: parent.width - 32
                textStyle: AppTypography.sectionTitle
                text: actions.head.title !== undefined ? actions.head.title : ""
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
            }
            StyledText {
                visible: text !== ""
                x: 16
                width: parent.width - 32
                topPadding: 4
                textStyle: AppTypography.meta
                text: actions.head.timeText !== undefined ? actions.head.timeText : ""
            }
            Item { width: 1; height: 12 }
            Repeater {
                model: actions.head.broken ? ["cancel"] : ["sendNow", "changeTime", "edit", "cancel"]
                delegate: SettingsRow {
                    required property string modelData
                    objectName: "scheduledAction:" + modelData
                    width: parent.width
                    title: modelData === "sendNow" ? I18n.l.schedSendNow
                         : modelData === "changeTime" ? I18n.l.schedChangeTime
                         : modelData === "edit" ? I18n.l.schedEdit : I18n.l.schedCancel
                    icon: modelData === "sendNow" ? "send_rounded"
                        : modelData === "changeTime" ? "schedule_rounded"
                        : modelData === "edit" ? "edit_outlined" : "close_rounded"
                    destructive: modelData === "cancel"
                    // An empty trailing view keeps the chevron away.
                    trailing: Component { Item {} }
                    onTap: actions._pick(modelData)
                }
            }
        }
    }

    SovraDialog {
        id: dialog
        objectName: "scheduledActionsDialog"
        width: Math.min(parent ? parent.width - 48 : 440, 440)
        padding: 8
        topPadding: 20
        contentItem: Loader {
            active: dialog.visible
            sourceComponent: body
        }
        onClosed: actions._closed()
    }
    SovraBottomSheet {
        id: sheet
        objectName: "scheduledActionsSheet"
        contentItem: Loader {
            active: sheet.visible || sheet.opened
            sourceComponent: body
        }
        onClosed: actions._closed()
    }
}
