import QtQuick
import Sovra
import Sovra.People
import Sovra.Company

// One person of the analytics: avatar, label and a line (address and position, or why the
// mailbox has no numbers, muted). Wide: four right-aligned cells (today, the period, unread,
// last activity), "—" each without numbers. Narrow: the period's counts with the period
// under them, only when counted.
Item {
    id: row
    /// The person's row of the analytics.
    property analyticsMemberRow info
    property bool wide: true

    implicitHeight: 64
    height: implicitHeight

    PersonAvatar {
        id: avatar
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        size: 40
        width: 40
        height: 40
        name: row.info.label
        email: row.info.email
    }
    Column {
        x: avatar.x + avatar.width + 12
        width: trailing.x - 12 - x
        anchors.verticalCenter: parent.verticalCenter
        StyledText {
            objectName: "memberLabel"
            width: parent.width
            textStyle: AppTypography.adjust(AppTypography.rowTitle, { weight: 600 })
            text: row.info.label
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        StyledText {
            objectName: "memberLine"
            width: parent.width
            textStyle: AppTypography.rowSubtitle
            color: row.info.counted ? AppColors.textSecondary : AppColors.textMuted
            text: row.info.line
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Item {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: row.wide ? cells.width : (narrowBlock.visible ? narrowBlock.width : 0)
        height: row.wide ? cells.height : narrowBlock.height

        Row {
            id: cells
            objectName: "memberCells"
            visible: row.wide
            Item {
                width: 110
                height: 22
                AnalyticsInOutText {
                    objectName: "todayCell"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    none: !row.info.counted
                    received: row.info.todayReceived
                    sent: row.info.todaySent
                }
            }
            Item {
                width: 120
                height: 22
                AnalyticsInOutText {
                    objectName: "periodCell"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    none: !row.info.counted
                    received: row.info.periodReceived
                    sent: row.info.periodSent
                }
            }
            StyledText {
                objectName: "unreadCell"
                width: 90
                horizontalAlignment: Text.AlignRight
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.rowSubtitle
                text: row.info.unread
            }
            StyledText {
                objectName: "lastCell"
                width: 120
                horizontalAlignment: Text.AlignRight
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.rowSubtitle
                text: row.info.lastActivity
                elide: Text.ElideRight
            }
        }
        Column {
            id: narrowBlock
            objectName: "memberNarrow"
            visible: !row.wide && row.info.counted
            anchors.right: parent.right
            AnalyticsInOutText {
                anchors.right: parent.right
                received: row.info.periodReceived
                sent: row.info.periodSent
            }
            StyledText {
                anchors.right: parent.right
                textStyle: AppTypography.meta
                text: row.info.periodNote
            }
        }
    }
    AppDivider {
        anchors.bottom: parent.bottom
        x: avatar.x + avatar.width + 12
        width: parent.width - x
    }
}
