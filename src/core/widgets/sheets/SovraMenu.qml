import QtQuick
import QtQuick.Templates as T
import Sovra

// The popup menu of the toolkit theme: surfaceRaised, radius 12, 1 px border, a soft
// shadow; items are SovraMenuItem.
T.Menu {
    id: control
    AccountBound.closes: true
    FocusReturn.enabled: true
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 6
    margins: 8
    /// The menu's width (items take it).
    property real menuWidth: 220
    delegate: SovraMenuItem {}

    contentItem: ListView {
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height : false
        clip: true
        currentIndex: control.currentIndex
    }
    background: Rectangle {
        implicitWidth: control.menuWidth
        radius: Theme.menuRadius
        color: Theme.menuBackground
        border.width: 1
        border.color: Theme.menuBorder
        SoftShadow {
            z: -1
            radius: parent.radius
            elevation: 3
            color: AppColors.withOpacity(AppColors.shadow, 30)
        }
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: (Theme.animate ? 100 : 0) } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: (Theme.animate ? 80 : 0) } }
}
