import QtQuick
import Sovra
import Sovra.Company

// One package of the catalogue: title (with the popular tag), the main price with its
// period, the yearly price under a monthly one, the disk and the mailboxes, and Order. A
// tap on the card and its button do the same. A popular package stands out: raised
// surface, accent border, filled button.
Rectangle {
    id: card

    /// A row of the catalogue's model.
    property packageCardRow info
    /// Taps are ignored (another order is on its way).
    property bool locked: false
    signal order()

    function tap() {
        if (!card.locked)
            card.order()
    }

    // At least 236; taller when the feature lines need it, so that they keep 16 px clear of
    // the order button.
    implicitHeight: Math.max(236, content.y + content.implicitHeight + 16 + orderHost.height + 16)
    radius: 12
    color: card.info.popular ? AppColors.surfaceRaised : AppColors.surface
    border.width: card.info.popular ? 1.5 : 1
    border.color: card.info.popular ? AppColors.accent : AppColors.border
    Accessible.role: Accessible.Button
    Accessible.name: card.info.title
    Accessible.onPressAction: card.tap()

    Ink {
        radius: card.radius
        enabled: !card.locked
        hovered: mouse.containsMouse
        pressed: mouse.pressed
    }
    MouseArea {
        id: mouse
        // The pointer's shortcut: the card's Order button does the same by keys.
        objectName: "packageCardArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: card.locked ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: card.tap()
    }

    Column {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 0

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, tag.visible ? tag.height : 0)
            StyledText {
                id: title
                objectName: "packageTitle"
                width: parent.width - (tag.visible ? tag.width + 8 : 0)
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 17, weight: 700 })
                text: card.info.title
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Rectangle {
                id: tag
                objectName: "popularTag"
                visible: card.info.popular
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: tagText.implicitWidth + 16
                height: tagText.implicitHeight + 6
                radius: height / 2
                color: AppColors.accentSoft
                StyledText {
                    id: tagText
                    anchors.centerIn: parent
                    textStyle: AppTypography.adjust(AppTypography.meta, { weight: 700 })
                    color: AppColors.accent
                    text: I18n.l.pkgPopular
                }
            }
        }
        Item { width: 1; height: 10 }
        Row {
            id: priceRow
            width: parent.width
            // The line shrinks to fit the card's width.
            scale: Math.min(1, width / Math.max(1, mainPrice.implicitWidth + period.implicitWidth))
            transformOrigin: Item.Left
            StyledText {
                id: mainPrice
                objectName: "packagePrice"
                textStyle: AppTypography.adjust(AppTypography.screenTitle, { size: 28, weight: 800 })
                text: card.info.price
            }
            StyledText {
                id: period
                objectName: "packagePeriod"
                anchors.baseline: mainPrice.baseline
                textStyle: AppTypography.adjust(AppTypography.rowSubtitle, { weight: 600 })
                text: card.info.period
            }
        }
        StyledText {
            objectName: "packageSecondLine"
            width: parent.width
            textStyle: AppTypography.meta
            text: card.info.secondLine
            elide: Text.ElideRight
        }
        Item { width: 1; height: 12 }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        Item { width: 1; height: 12 }
        Row {
            visible: card.info.disk !== ""
            spacing: 8
            width: parent.width
            height: visible ? implicitHeight + 6 : 0
            AppIcon { id: diskIcon; name: "storage"; size: 18; color: AppColors.textSecondary }
            StyledText {
                objectName: "packageDisk"
                width: parent.width - 26
                anchors.verticalCenter: diskIcon.verticalCenter
                textStyle: AppTypography.rowSubtitle
                text: card.info.disk
                elide: Text.ElideRight
            }
        }
        Row {
            spacing: 8
            width: parent.width
            AppIcon { id: mailIcon; name: "alternate_email"; size: 18; color: AppColors.textSecondary }
            StyledText {
                objectName: "packageMailboxes"
                width: parent.width - 26
                anchors.verticalCenter: mailIcon.verticalCenter
                textStyle: AppTypography.rowSubtitle
                text: card.info.mailboxes
                elide: Text.ElideRight
            }
        }
    }

    Loader {
        id: orderHost
        objectName: "orderButtonHost"
        x: 16
        width: card.width - 32
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        sourceComponent: card.info.popular ? filled : outlined
    }
    Component {
        id: filled
        PrimaryButton {
            objectName: "orderButton"
            label: I18n.l.pkgOrder
            onClicked: card.tap()
        }
    }
    Component {
        id: outlined
        SecondaryButton {
            objectName: "orderButton"
            label: I18n.l.pkgOrder
            onClicked: card.tap()
        }
    }
}
