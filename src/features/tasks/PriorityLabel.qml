import QtQuick
import Sovra
import Sovra.Tasks

// A task's priority: the flag in the priority colour with the label beside it (or, with
// `iconOnly`, the flag alone with the label as its tooltip). No priority shows "—", or
// nothing at all when icon-only.
Item {
    id: label
    property int priority: TasksModel.NoPriority // TasksModel.Priority
    property bool iconOnly: false

    readonly property bool hasPriority: priority !== TasksModel.NoPriority
    readonly property color tint: TaskTextsModel.priorityColor(priority, AppColors.isDark)
    readonly property string text: TaskTextsModel.priorityLabel(priority, I18n.l)
    readonly property bool strong: priority === TasksModel.High || priority === TasksModel.Urgent

    implicitWidth: !hasPriority ? (iconOnly ? 0 : dash.implicitWidth)
                   : iconOnly ? 15 : 15 + 4 + name.implicitWidth
    implicitHeight: !hasPriority && iconOnly ? 0 : Math.max(15, name.implicitHeight, dash.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    StyledText {
        id: dash
        visible: !label.hasPriority && !label.iconOnly
        anchors.verticalCenter: parent.verticalCenter
        textStyle: AppTypography.adjust(AppTypography.meta, { size: 13 })
        text: "\u2014"
    }
    AppIcon {
        id: flag
        objectName: "priorityFlag"
        visible: label.hasPriority
        anchors.verticalCenter: parent.verticalCenter
        name: "flag"
        size: 15
        color: label.tint
        HoverHandler { id: flagHover; enabled: label.iconOnly }
        SovraToolTip {
            visible: label.iconOnly && flagHover.hovered
            text: label.text
        }
    }
    StyledText {
        id: name
        objectName: "priorityText"
        visible: label.hasPriority && !label.iconOnly
        x: 19
        width: Math.min(implicitWidth, Math.max(0, label.width - x))
        anchors.verticalCenter: parent.verticalCenter
        textStyle: AppTypography.make(13, label.strong ? 600 : 500, null, 1.2,
                                      label.strong ? label.tint : AppColors.textSecondary)
        text: label.text
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
