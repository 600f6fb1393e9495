import QtQuick
import Sovra
import Sovra.Company

// The analytics' number tiles: 5 columns from 900 pixels of room, 3 from 560, else 2,
// wrapping with 12 pixels between tiles both ways.
Flow {
    id: grid
    /// The tiles' figures, in order.
    property list<kpiFigure> figures
    readonly property int columns: width >= 900 ? 5 : width >= 560 ? 3 : 2
    readonly property real tileWidth: (width - (columns - 1) * spacing) / columns

    spacing: 12
    Repeater {
        model: grid.figures
        KpiTile {
            required property kpiFigure modelData
            objectName: "kpiTile"
            width: grid.tileWidth
            label: modelData.label
            value: modelData.value
            note: modelData.note
            accent: modelData.accent
        }
    }
}
