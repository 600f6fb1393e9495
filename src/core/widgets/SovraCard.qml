import QtQuick
import Sovra

// The card of the toolkit theme: surface, radius 8, 1 px border side, no elevation.
Rectangle {
    color: Theme.cardColor
    radius: Theme.cardRadius
    border.width: 1
    border.color: Theme.cardBorder
}
