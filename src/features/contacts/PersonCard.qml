import QtQuick
import Sovra

// A rounded group of rows on the surface colour: the rows stacked in a column and clipped
// to corners of radius 12.
Rectangle {
    id: card
    default property alias rows: column.data

    implicitHeight: column.implicitHeight
    height: implicitHeight
    radius: 12
    color: AppColors.surface
    clip: true

    Column {
        id: column
        width: parent.width
    }
}
