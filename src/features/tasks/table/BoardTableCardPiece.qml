import QtQuick
import Sovra
import Sovra.Tasks

// The card behind a board table's entries: the surface with a hairline at both sides, the top
// rounded on its first entry and the bottom on its last (the add field).
Item {
    id: piece
    required property BoardTableMetrics metrics
    property bool roundTop: false
    property bool roundBottom: false
    x: metrics.margin
    width: metrics.cardWidth
    height: parent ? parent.height : 0
    clip: top !== bottom
    Rectangle {
        y: piece.roundTop || !piece.roundBottom ? 0 : -12
        width: parent.width
        height: parent.height + (piece.roundTop && piece.roundBottom ? 0 : 12) + (!piece.roundTop && !piece.roundBottom ? 12 : 0)
        radius: piece.roundTop || piece.roundBottom ? 10 : 0
        color: AppColors.surface
        border.width: 0.5
        border.color: AppColors.border
        visible: piece.roundTop || piece.roundBottom
    }
    Rectangle {
        visible: !piece.roundTop && !piece.roundBottom
        anchors.fill: parent
        color: AppColors.surface
        Rectangle { width: 0.5; height: parent.height; color: AppColors.border }
        Rectangle { x: parent.width - 0.5; width: 0.5; height: parent.height; color: AppColors.border }
    }
}
