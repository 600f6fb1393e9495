import QtQuick
import Sovra
import Sovra.Company

// One domain: its name with the days left, its plan, and two bars (disk and mailboxes).
// Only a domain with a hosting service reacts to taps (its mailboxes).
Rectangle {
    id: card
    /// A DomainCardRow of the dashboard's model.
    property var info
    signal tap()

    function toneColor(tone) {
        switch (tone) {
        case DashTone.Danger: return AppColors.danger
        case DashTone.Warning: return AppColors.warning
        case DashTone.Muted: return AppColors.textMuted
        case DashTone.Accent: return AppColors.accent
        }
        return AppColors.text
    }

    implicitHeight: content.implicitHeight + 28
    radius: 14
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.border
    Accessible.role: info.tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: info.name
    Accessible.onPressAction: if (card.info.tappable) card.tap()

    Ink {
        radius: card.radius
        enabled: card.info.tappable
        hovered: mouse.containsMouse
        pressed: mouse.pressed
    }
    Column {
        id: content
        x: 16
        y: 14
        width: card.width - 32
        spacing: 10
        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, days.implicitHeight) + (plan.visible ? plan.implicitHeight + 2 : 0)
            StyledText {
                id: title
                objectName: "domainName"
                width: parent.width - (days.visible ? days.implicitWidth + 12 : 0)
                textStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 16, weight: 700 })
                text: card.info.name
                elide: Text.ElideRight
            }
            StyledText {
                id: days
                objectName: "domainDays"
                visible: text !== ""
                anchors.right: parent.right
                anchors.baseline: title.baseline
                textStyle: AppTypography.adjust(AppTypography.rowSubtitle, { weight: 600 })
                color: card.toneColor(card.info.daysTone)
                text: card.info.days
            }
            StyledText {
                id: plan
                visible: text !== ""
                y: title.implicitHeight + 2
                width: parent.width
                textStyle: AppTypography.rowSubtitle
                text: card.info.plan
                elide: Text.ElideRight
            }
        }
        UsageBar {
            objectName: "diskBar"
            label: I18n.l.dashDisk
            value: card.info.diskValue
            ratio: card.info.diskRatio
            fill: card.toneColor(card.info.diskTone)
            valueColor: AppColors.textSecondary
        }
        UsageBar {
            objectName: "mailBar"
            label: I18n.l.dashMailboxes
            value: card.info.mailValue
            ratio: card.info.mailRatio
            fill: card.toneColor(card.info.mailTone)
            valueColor: card.info.mailFull ? AppColors.danger : AppColors.textSecondary
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: card.info.tappable
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tap()
    }

    // A labelled use bar: label left, value right, and a 5 px rounded bar under them.
    component UsageBar: Item {
        id: bar
        property string label
        property string value
        property real ratio
        property color fill
        property color valueColor
        readonly property string valueText: value

        width: parent ? parent.width : 0
        height: labelText.implicitHeight + 4 + 5
        StyledText {
            id: labelText
            textStyle: AppTypography.rowSubtitle
            text: bar.label
        }
        StyledText {
            objectName: "barValue"
            anchors.right: parent.right
            textStyle: AppTypography.rowSubtitle
            color: bar.valueColor
            text: bar.value
        }
        Rectangle {
            y: labelText.implicitHeight + 4
            width: parent.width
            height: 5
            radius: 2.5
            color: AppColors.surfaceSunken
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, bar.ratio))
                height: parent.height
                radius: parent.radius
                color: bar.fill
            }
        }
    }
}
