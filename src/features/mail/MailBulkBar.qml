import QtQuick
import Sovra

// The bar of a selection, on the raised surface with a thin top border: close, the count,
// then read/unread, archive, spam and delete.
Rectangle {
    id: bar
    property int count: 0
    property bool anyUnread: false
    signal closeRequested()
    signal markRequested()
    signal archiveRequested()
    signal spamRequested()
    signal deleteRequested()

    implicitWidth: 392
    implicitHeight: 56
    color: AppColors.surfaceRaised

    Rectangle {
        width: parent.width
        height: 1
        color: AppColors.border
    }
    SovraIconButton {
        id: close
        objectName: "bulkClose"
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: "close_rounded"
        tooltip: I18n.l.mailCancelSelection
        onClicked: bar.closeRequested()
    }
    StyledText {
        objectName: "bulkCount"
        x: close.x + close.width + 4
        width: Math.max(0, actions.x - x - 8)
        anchors.verticalCenter: parent.verticalCenter
        textStyle: AppTypography.adjust(AppTypography.rowTitle, { weight: 600 })
        text: I18n.l.mailSelectedCount(bar.count)
        elide: Text.ElideRight
    }
    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        SovraIconButton {
            objectName: "bulkMark"
            iconName: bar.anyUnread ? "mark_email_read_rounded" : "mark_email_unread_rounded"
            tooltip: bar.anyUnread ? I18n.l.mailMarkRead : I18n.l.mailMarkUnread
            onClicked: bar.markRequested()
        }
        SovraIconButton {
            objectName: "bulkArchive"
            iconName: "archive_rounded"
            tooltip: I18n.l.mailArchive
            onClicked: bar.archiveRequested()
        }
        SovraIconButton {
            objectName: "bulkSpam"
            iconName: "report_rounded"
            tooltip: I18n.l.folderSpam
            onClicked: bar.spamRequested()
        }
        SovraIconButton {
            objectName: "bulkDelete"
            iconName: "delete_rounded"
            iconColor: AppColors.danger
            tooltip: I18n.l.mailDelete
            onClicked: bar.deleteRequested()
        }
    }
}
