pragma Singleton
import QtQuick
import Sovra

// The text styles of mail rows, made once for every row rather than once per row.
QtObject {
    readonly property var senderRead: AppTypography.listSender(false)
    readonly property var senderUnread: AppTypography.listSender(true)
    readonly property var subjectRead: AppTypography.listSubject(false)
    readonly property var subjectUnread: AppTypography.listSubject(true)
    readonly property var draftMark: AppTypography.adjust(AppTypography.listSubject(false), { weight: 600, color: AppColors.danger })
    readonly property var snippet: AppTypography.listSnippet
    readonly property var time: AppTypography.listTime
    readonly property var moreFiles: AppTypography.adjust(AppTypography.listTime, { weight: 600 })
    readonly property var chipName: AppTypography.adjust(AppTypography.rowSubtitle, { size: 12.5, lineHeight: 1.25, color: AppColors.text })
    readonly property var chipBadge: AppTypography.make(10.5, 700, 0.3, 0, "#FFFFFF")
    readonly property var dayHeader: AppTypography.dayHeader
    readonly property var swipeLabel: AppTypography.make(15, 600, null, 0, "#FFFFFF")
}
