import QtQuick
import Sovra
import Sovra.Scheduled

// The action panel of a scheduled send: its subject (or "Draft not found") and planned
// time, then Send now, Change time and Edit (unless the draft is gone) and Cancel in the
// destructive style, none with a chevron, in the adaptive panel. A tap closes the panel,
// then `chosen` tells the action; dismissing it tells nothing.
Item {
    id: actions
    /// `action`: a Scheduling action (Scheduling.SendNow, ...).
    signal chosen(int action, var message)

    /// The entry the panel was last opened for (hasMessage: any yet).
    property scheduledMessage message
    property bool hasMessage: false
    readonly property scheduledPanelText head: hasMessage ? Scheduling.panel(message, I18n.l, I18n.language) : _noHead
    property scheduledPanelText _noHead
    function open(entry) {
        message = entry
        hasMessage = true
        panel.open()
    }
    function _pick(action) {
        panel.closeWith(action)
    }

    Component {
        id: body
        Column {
            spacing: 0
            topPadding: 20
            bottomPadding: 8
            StyledText {
                objectName: "scheduledPanelTitle"
                x: 16
                width: parent.width - 32
                textStyle: AppTypography.sectionTitle
                text: actions.head.title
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
                text: actions.head.timeText
            }
            Item { width: 1; height: 12 }
            Repeater {
                model: actions.head.broken
                       ? [Scheduling.Cancel]
                       : [Scheduling.SendNow, Scheduling.ChangeTime, Scheduling.Edit, Scheduling.Cancel]
                delegate: SettingsRow {
                    required property int modelData
                    objectName: "scheduledAction:" + Scheduling.actionKey(modelData)
                    width: parent.width
                    title: modelData === Scheduling.SendNow ? I18n.l.schedSendNow
                         : modelData === Scheduling.ChangeTime ? I18n.l.schedChangeTime
                         : modelData === Scheduling.Edit ? I18n.l.schedEdit : I18n.l.schedCancel
                    icon: modelData === Scheduling.SendNow ? "send_rounded"
                        : modelData === Scheduling.ChangeTime ? "schedule_rounded"
                        : modelData === Scheduling.Edit ? "edit_outlined" : "close_rounded"
                    destructive: modelData === Scheduling.Cancel
                    chevron: false
                    onTap: actions._pick(modelData)
                }
            }
        }
    }

    AdaptivePanel {
        id: panel
        content: body
        onClosedWith: (action) => {
            if (actions.hasMessage)
                actions.chosen(action, actions.message)
        }
    }
}
