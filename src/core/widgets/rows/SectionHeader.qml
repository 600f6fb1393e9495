import QtQuick
import Sovra

// A group caption: the title in upper case in groupLabel, 16 left and right, 8 below
// and `topSpace` above (Item's own `top` cannot be redeclared).
Item {
    id: header
    property string title: ""
    property real topSpace: 16

    implicitWidth: 360
    implicitHeight: topSpace + label.implicitHeight + 8
    Accessible.role: Accessible.Heading
    Accessible.name: title

    // The style's values come from AppTypography.rows, read once for every caption.
    Text {
        id: label
        x: 16
        y: header.topSpace
        width: header.width - 32
        textFormat: Text.PlainText
        font: AppTypography.rows.groupFont
        color: AppColors.textMuted
        lineHeightMode: Text.FixedHeight
        lineHeight: AppTypography.rows.groupLine
        text: header.title.toUpperCase()
        elide: Text.ElideRight
    }
}
