import QtQuick
import Sovra
import Sovra.Company

// One domain: its name with the days left, its plan, and two bars (disk and mailboxes),
// drawn by DomainCardFace. Only a domain with a hosting service reacts to taps, the space
// bar, Return and Enter (its mailboxes), and is a Tab stop.
DomainCardFace {
    id: card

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
        hovered: card.hovered
        // The tint of a focused control; the card draws the ring itself.
        pressed: card.pressed || card.visualFocus
    }
}
