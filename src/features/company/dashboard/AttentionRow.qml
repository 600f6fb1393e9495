import QtQuick
import Sovra

// A domain that needs the manager's attention: a warning glyph and the domain with the
// reason, on up to two lines.
Item {
    id: row
    property string text: ""
    /// The text's style; the dashboard works it out once for all its rows.
    property textStyle textStyle: AppTypography.rowSubtitle

    implicitHeight: Math.max(28, label.implicitHeight) + 8

    AppIcon {
        id: glyph
        x: 16
        y: 4 + Math.max(0, (Math.min(label.implicitHeight, 22) - 20) / 2)
        name: "warning_amber_rounded"
        size: 20
        color: AppColors.warning
    }
    StyledText {
        id: label
        x: glyph.x + glyph.width + 10
        y: 4
        width: row.width - x - 16
        textStyle: row.textStyle
        text: row.text
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
