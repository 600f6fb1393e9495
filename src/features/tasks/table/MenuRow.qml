import QtQuick
import Sovra

// The content of one entry of a board's popup menus: the icon, then the label. With
// `danger` both are in the danger colour, else the icon in textSecondary and the label in
// the text colour.
Row {
    id: row
    property string iconName
    property string text
    property bool danger: false
    spacing: 12
    AppIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: row.iconName
        size: 20
        color: row.danger ? AppColors.danger : AppColors.textSecondary
    }
    StyledText {
        anchors.verticalCenter: parent.verticalCenter
        textStyle: AppTypography.menuItem
        color: row.danger ? AppColors.danger : AppColors.text
        text: row.text
    }
}
