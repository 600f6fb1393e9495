import QtQuick
import QtQuick.Templates as T
import Sovra

// The side drawer: surface, square corners, 292 wide.
T.Drawer {
    id: control
    AccountBound.closes: true
    // It takes the keys (Escape closes it) and gives the focus back to what opened it.
    FocusReturn.enabled: true
    focus: true
    parent: T.Overlay.overlay
    width: Theme.drawerWidth
    height: parent ? parent.height : 600
    edge: Qt.LeftEdge
    modal: true
    enter: Transition { SmoothedAnimation { velocity: 5; duration: (Theme.animate ? 250 : 0) } }
    exit: Transition { SmoothedAnimation { velocity: 5; duration: (Theme.animate ? 200 : 0) } }
    background: Rectangle { color: Theme.drawerBackground }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
}
