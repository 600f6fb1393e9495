import QtQuick
import Sovra
import Sovra.Company

// One domain: its name with the days left, its plan, and two bars (disk and mailboxes).
// DomainCardFace (on the core row frame) draws the card, the bars and the focus ring, and
// styles and places the texts declared here, by their names, without bindings of their own.
// Only a domain with a hosting service reacts to taps, the space bar, Return and Enter (its
// mailboxes), and is a Tab stop.
DomainCardFace {
    id: card

    styles: DomainCardStyles
    dark: AppColors.isDark
    diskLabel: I18n.l.dashDisk
    mailLabel: I18n.l.dashMailboxes
    Accessible.role: info.tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: info.name
    Accessible.onPressAction: card.press()

    Ink {
        radius: card.radius
        enabled: card.info.tappable
        hovered: card.hovered
        // The tint of a focused control; the frame draws the ring.
        pressed: card.pressed || card.visualFocus
    }
    DomainCardText { objectName: "cardName" }
    DomainCardText { objectName: "cardDays" }
    DomainCardText { objectName: "cardPlan" }
    DomainCardText { objectName: "cardDiskLabel" }
    DomainCardText { objectName: "cardDiskValue" }
    DomainCardText { objectName: "cardMailLabel" }
    DomainCardText { objectName: "cardMailValue" }
}
