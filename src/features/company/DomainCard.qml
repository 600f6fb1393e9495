import QtQuick
import Sovra
import Sovra.Company

// One domain: its name with the days left, its plan, and two bars (disk and mailboxes),
// drawn by DomainCardFace. Only a domain with a hosting service reacts to taps (its
// mailboxes).
DomainCardFace {
    id: card
    signal tap()

    dark: AppColors.isDark
    textScale: ThemeEnv.textScale
    diskLabel: I18n.l.dashDisk
    mailLabel: I18n.l.dashMailboxes
    Accessible.role: info.tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: info.name
    Accessible.onPressAction: if (card.info.tappable) card.tap()

    Ink {
        radius: card.radius
        enabled: card.info.tappable
        hovered: mouse.containsMouse
        pressed: mouse.pressed
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: card.info.tappable
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tap()
    }
}
