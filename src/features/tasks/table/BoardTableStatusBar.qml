import QtQuick
import Sovra
import Sovra.Tasks

// The bar of a group's status distribution under its card in the board table: under the
// status column when wide, across the card when narrow.
Item {
    id: bar
    required property BoardTableMetrics metrics
    // A BoardTableEntry, as a copy: a property of the record's type hands out a reference
    // into this item, which follows later changes and reads nothing once the item is gone,
    // while the flows started from here keep the value.
    required property var entry
    height: 20
    StatusDistributionBar {
        objectName: "groupStatusBar"
        x: bar.metrics.wide ? bar.metrics.margin + bar.metrics.cardWidth - 238 - 148 + 8 : bar.metrics.margin
        y: 8
        width: bar.metrics.wide ? 148 - 16 : bar.metrics.cardWidth
        height: bar.metrics.wide ? 6 : 5
        tasks: bar.entry.tasks
    }
}
