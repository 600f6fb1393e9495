pragma Singleton
import QtQuick
import Sovra
import Sovra.Mail

// The text styles of mail rows, made once for every row rather than once per row. The
// busiest texts of a row take their font, colour and line height as the typed members of
// the rows' styles object (MailRowStyleSet, which MailRowFrame reads), so that a row's
// texts need no style object of their own; the rarer parts read the typed values below.
MailRowStyleSet {
    readonly property textStyle senderRead: AppTypography.listSender(false)
    readonly property textStyle senderUnread: AppTypography.listSender(true)
    readonly property textStyle subjectRead: AppTypography.listSubject(false)
    readonly property textStyle subjectUnread: AppTypography.listSubject(true)
    readonly property textStyle draftMark: AppTypography.adjust(AppTypography.listSubject(false), { weight: 600, color: AppColors.danger })
    readonly property textStyle snippet: AppTypography.listSnippet
    readonly property textStyle time: AppTypography.listTime
    readonly property textStyle moreFiles: AppTypography.adjust(AppTypography.listTime, { weight: 600 })
    readonly property textStyle chipName: AppTypography.adjust(AppTypography.rowSubtitle, { size: 12.5, lineHeight: 1.25, color: AppColors.text })
    readonly property textStyle chipBadge: AppTypography.make(10.5, 700, 0.3, 0, "#FFFFFF")
    readonly property textStyle dayHeader: AppTypography.dayHeader
    readonly property textStyle swipeLabel: AppTypography.make(15, 600, null, 0, "#FFFFFF")

    // The sender (read and unread), the subject, the snippet and the date.
    titleFont: unshaped(senderRead)
    unreadTitleFont: unshaped(senderUnread)
    titleLine: lineOf(senderRead)
    subjectFont: unshaped(subjectRead)
    unreadSubjectFont: unshaped(subjectUnread)
    subjectLine: lineOf(subjectRead)
    subtitleFont: unshaped(snippet)
    subtitleColor: snippet.color
    subtitleLine: lineOf(snippet)
    timeFont: unshaped(time)
    timeColor: time.color
    timeLine: lineOf(time)

    readonly property font moreFilesFont: unshaped(moreFiles)
    readonly property color moreFilesColor: moreFiles.color
    readonly property int moreFilesLine: lineOf(moreFiles)

    readonly property font chipNameFont: unshaped(chipName)
    readonly property int chipNameLine: lineOf(chipName)
    readonly property font chipBadgeFont: unshaped(chipBadge)


    /// The style's font, laid out without OpenType shaping where the script needs none:
    /// laying out its texts is most of a row's cost, and most of that is shaping. Such texts
    /// lose only the font's kerning pairs and ligatures; scripts that need shaping keep it.
    function unshaped(style) {
        const f = style.font
        return Qt.font({ family: f.family, pointSize: f.pointSize, weight: f.weight,
                         letterSpacing: f.letterSpacing, preferShaping: false })
    }

    /// A style's line height in whole pixels, as StyledText sets it.
    function lineOf(style) {
        return Math.round(style.lineHeight * style.size)
    }
}
