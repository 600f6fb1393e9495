import QtQuick
import Sovra

// A 9-pixel dot that fades to a quarter and back, without end, while it is shown.
Rectangle {
    width: 9
    height: 9
    radius: 4.5
}
