import QtQuick
import QtQuick.Templates as T
import Sovra

// The bottom sheet: surfaceRaised, top corners radius 16, a borderStrong drag handle.
T.Drawer {
    id: control
    AccountBound.closes: true
    FocusReturn.enabled: true
    focus: true
    edge: Qt.BottomEdge
    parent: T.Overlay.overlay
    width: parent ? Math.min(parent.width, 640) : 400
    x: parent ? (parent.width - width) / 2 : 0
    implicitHeight: contentHeight + topPadding + bottomPadding
    topPadding: 28
    bottomPadding: 16
    modal: true
    dragMargin: 0

    enter: Transition { SmoothedAnimation { velocity: 5; duration: (Theme.animate ? 250 : 0) } }
    exit: Transition { SmoothedAnimation { velocity: 5; duration: (Theme.animate ? 200 : 0) } }

    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.bottomMargin: -Theme.sheetRadius
            radius: Theme.sheetRadius
            color: Theme.sheetBackground
        }
        Rectangle {
            width: 32
            height: 4
            radius: 2
            anchors.horizontalCenter: parent.horizontalCenter
            y: 12
            color: Theme.sheetHandle
        }
    }
    T.Overlay.modal: SheetShade {}
}
