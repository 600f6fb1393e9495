import QtQuick
import Sovra

// A titled card around one chart of the analytics, with the received/sent legend when asked.
Rectangle {
    id: panel
    property string title: ""
    property bool legend: false
    /// The chart, under the title.
    default property alias content: body.data
    /// The height the content needs.
    property real contentHeight: 0
    readonly property real naturalHeight: 14 + head.height + 12 + contentHeight + 14

    height: naturalHeight
    radius: 14
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.border

    Item {
        id: head
        x: 14
        y: 14
        width: panel.width - 28
        height: Math.max(titleText.implicitHeight, legendRow.implicitHeight)
        StyledText {
            id: titleText
            width: parent.width - (legendRow.visible ? legendRow.width + 12 : 0)
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTypography.adjust(AppTypography.rowTitle, { weight: 600 })
            text: panel.title
            elide: Text.ElideRight
        }
        Row {
            id: legendRow
            visible: panel.legend
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Repeater {
                model: [
                    { colour: AppColors.accent, text: I18n.l.statsReceived },
                    { colour: AppColors.textMuted, text: I18n.l.statsSent }
                ]
                Row {
                    // An entry of the literal table above: a JS object, of no declared type.
                    required property var modelData
                    spacing: 6
                    Rectangle {
                        width: 8
                        height: 8
                        radius: 4
                        color: modelData.colour
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    StyledText {
                        textStyle: AppTypography.meta
                        text: modelData.text
                    }
                }
            }
        }
    }
    Item {
        id: body
        x: 14
        y: head.y + head.height + 12
        width: panel.width - 28
        height: panel.contentHeight
    }
}
