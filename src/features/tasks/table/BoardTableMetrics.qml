import QtQuick
import Sovra
import Sovra.Tasks

// The board table's measures and group tints, which its entries share; the table sets them.
QtObject {
    property bool wide: true
    property real rowHeight: 0
    property real margin: 0
    property real hairline: 1
    property real cardWidth: 0
    /// The task's column of the wide table; the fixed columns take the rest.
    property real taskColumn: 0

    function groupColor(group, implicitGroup) {
        return implicitGroup || group.id <= 0 ? AppColors.accent : TaskTextsModel.groupColor(group, AppColors.isDark)
    }
}
