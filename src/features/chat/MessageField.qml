import QtQuick
import QtQuick.Controls.Basic as C
import Sovra

// The message field of the composer: a sunken, fully rounded box holding a plain-text
// area that grows with its text from one line to five and then scrolls. As on the desktop,
// Enter sends (`sendRequested`) and Shift+Enter makes a new line.
Rectangle {
    id: box
    objectName: "messageField"
    /// The field's text; the composer writes it back when the thread clears it.
    property alias text: area.text
    readonly property alias area: area
    /// How many lines the field shows at most before it scrolls.
    readonly property int maxLines: 5
    readonly property real lineSpacing: metrics.lineSpacing
    readonly property real verticalPadding: 10

    /// Enter was pressed without Shift.
    signal sendRequested()

    implicitWidth: 280
    implicitHeight: Math.max(44, Math.ceil(Math.min(Math.max(area.contentHeight, lineSpacing), lineSpacing * maxLines)
                                           + 2 * verticalPadding))
    radius: 24
    color: AppColors.surfaceSunken

    FontMetrics {
        id: metrics
        font: area.font
    }

    Flickable {
        id: flick
        objectName: "messageScroller"
        x: 16
        y: box.verticalPadding
        width: box.width - 32
        height: box.height - 2 * box.verticalPadding
        contentWidth: width
        contentHeight: area.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        C.TextArea.flickable: C.TextArea {
            id: area
            objectName: "messageInput"
            padding: 0
            leftPadding: 0
            rightPadding: 0
            topPadding: 0
            bottomPadding: 0
            background: null
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font: AppTypography.body.font
            color: AppColors.text
            selectionColor: AppColors.withOpacity(AppColors.accent, 35)
            selectedTextColor: AppColors.text
            placeholderText: I18n.l.chatStart
            placeholderTextColor: AppColors.textMuted
            inputMethodHints: Qt.ImhMultiLine
            // The composer's one field: the thread's page gives it the keyboard when it opens.
            focus: true
            Accessible.name: I18n.l.chatStart
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                    // Tab leaves the field as it leaves any other; no tab goes into a message.
                    const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
                    const next = area.nextItemInFocusChain(forward)
                    if (next)
                        next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                    event.accepted = true
                    return
                }
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                    return
                event.accepted = true
                if (event.modifiers & Qt.ShiftModifier) {
                    // The new line as a plain line feed, whatever the platform's text edit
                    // would make of Shift+Enter.
                    if (area.selectedText !== "")
                        area.remove(area.selectionStart, area.selectionEnd)
                    area.insert(area.cursorPosition, "\n")
                } else if (!event.isAutoRepeat) {
                    box.sendRequested()
                }
            }
        }
    }
}
