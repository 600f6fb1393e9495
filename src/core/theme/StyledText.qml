import QtQuick
import Sovra

// A Text drawn in one of the AppTypography styles. Plain text unless the caller says
// otherwise: texts from a service must never be read as markup.
Text {
    property textStyle textStyle: AppTypography.body

    textFormat: Text.PlainText
    font: textStyle.font
    color: textStyle.color !== undefined ? textStyle.color : AppColors.text
    lineHeightMode: textStyle.lineHeight > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: textStyle.lineHeight > 0 ? Math.round(textStyle.lineHeight * textStyle.size) : 1.0
    wrapMode: Text.NoWrap
}
