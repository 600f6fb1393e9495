pragma Singleton
import QtQuick
import Sovra

// The text styles of mail rows, made once for every row rather than once per row. The
// busiest texts of a row take their font, colour and line height as typed values here,
// so that a row's texts need no style object of their own.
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

    readonly property font senderReadFont: unshaped(senderRead)
    readonly property font senderUnreadFont: unshaped(senderUnread)
    readonly property int senderLine: lineOf(senderRead)
    readonly property font subjectReadFont: unshaped(subjectRead)
    readonly property font subjectUnreadFont: unshaped(subjectUnread)
    readonly property int subjectLine: lineOf(subjectRead)
    readonly property font snippetFont: unshaped(snippet)
    readonly property color snippetColor: snippet.color
    readonly property int snippetLine: lineOf(snippet)
    readonly property font timeFont: unshaped(time)
    readonly property color timeColor: time.color
    readonly property int timeLine: lineOf(time)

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
