import QtQuick
import Sovra
import Sovra.Company

// One group of the catalogue: its title and hint, then its cards in as many columns of at
// most 300 px as fit, 12 px apart.
Column {
    id: group

    property string title
    property string hint
    /// The catalogue's list model of the group's package rows.
    property QtObject rows
    property bool locked: false
    signal order(var id)

    readonly property int columns: Math.max(1, Math.ceil((width + 12) / (300 + 12)))
    readonly property real cardWidth: (width - 12 * (columns - 1)) / columns
    /// The cards' common height: 236, or the tallest card's when one needs more.
    property real cardHeight: 236

    height: visible ? implicitHeight : 0
    spacing: 4
    bottomPadding: 20

    StyledText {
        width: parent.width
        textStyle: AppTypography.sectionTitle
        text: group.title
    }
    StyledText {
        width: parent.width
        bottomPadding: 8
        textStyle: AppTypography.adjust(AppTypography.meta, { weight: 500 })
        wrapMode: Text.Wrap
        text: group.hint
    }
    Flow {
        objectName: "packageGrid"
        width: parent.width
        spacing: 12
        Repeater {
            model: group.rows
            PackageCard {
                objectName: "packageCard"
                required property packageCardRow record
                width: group.cardWidth
                // One height for the group's cards: the tallest one's.
                height: group.cardHeight
                onImplicitHeightChanged: group.cardHeight = Math.max(group.cardHeight, implicitHeight)
                Component.onCompleted: group.cardHeight = Math.max(group.cardHeight, implicitHeight)
                info: record
                locked: group.locked
                onOrder: group.order(record.id)
            }
        }
    }
}
