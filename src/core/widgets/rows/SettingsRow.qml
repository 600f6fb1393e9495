import QtQuick
import Sovra

// A row of a settings list or menu: margins 8 left and right and 1 above and below, a
// block with radius 12, at least 50 high, padding 12 by 8, accentSoft when selected.
// Icon at 22 in a 28 box + 14; title (menuRow) and subtitle (rowSubtitle, two lines);
// the value after 8; then the trailing view after 8 or, with a tap action and no
// trailing view, a chevron at 20 (textMuted) after 4. Title and icon: danger when
// destructive, else accent when selected, else text / textSecondary. Handler: onTap;
// with one the row is a tab stop that Space, Enter and Return tap. `chevron: false` keeps
// a tappable row without a trailing view free of the chevron (a choice among rows).
//
// Pages show many rows at once, so the base (SettingsRowFrame on the core RowFrame: the
// properties above, `tap`, `showsChevron`, `titleColor`, `iconColor`) keeps the state, takes
// the pointer and the keys, and styles and places the parts declared here, which have no
// bindings of their own; the subtitle, value and chevron texts (SettingsRowSubtitle.qml,
// SettingsRowValue.qml, SettingsRowChevron.qml) and the trailing view are made only for a
// row that shows them.
SettingsRowFrame {
    id: row

    styles: AppTypography.rows
    block: block
    inkItem: ink
    iconText: iconText
    titleText: titleText

    Accessible.role: hasTap ? Accessible.Button : Accessible.StaticText
    Accessible.name: title
    Accessible.description: subtitle !== "" && value !== "" ? subtitle + ", " + value : subtitle + value
    Accessible.selectable: hasTap
    Accessible.selected: selected
    Accessible.focusable: hasTap
    Accessible.focused: activeFocus
    Accessible.onPressAction: row.press()

    Rectangle {
        id: block
        radius: 12
        color: "transparent"
        clip: true

        Ink {
            id: ink
            radius: 12
        }
        Text {
            id: iconText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
        Text {
            id: titleText
            textFormat: Text.PlainText
            lineHeightMode: Text.FixedHeight
            elide: Text.ElideRight
        }
    }
}
