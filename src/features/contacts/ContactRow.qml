import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.People

// One contact of the address book: the avatar (48), the name (the address when the name is
// empty) and the address with the role, both on one line; a building mark for a contact the
// company shares, and a button that writes to the contact. A tap asks to edit the contact,
// except for a shared one, whose row does nothing on a tap.
//
// A list makes and drops many rows while the filter is typed, so the row is kept to few
// items and bindings: the texts are placed without a layout, the ink is the background's own
// colour, the mark is an icon, and the one tooltip is made on the first hover only.
T.ItemDelegate {
    id: row
    /// The row (a ContactListRow).
    property var info

    readonly property bool shared: info ? info.shared : false
    signal editRequested()
    signal writeRequested()

    implicitWidth: 360
    implicitHeight: 72
    leftPadding: 16
    rightPadding: 8
    hoverEnabled: !shared
    focusPolicy: shared ? Qt.NoFocus : Qt.StrongFocus
    Accessible.role: Accessible.ListItem
    Accessible.name: info ? info.title : ""
    onClicked: if (!shared) row.editRequested()

    contentItem: Item {
        PersonAvatar {
            id: avatar
            y: (parent.height - 48) / 2
            size: 48
            width: 48
            height: 48
            name: row.info ? row.info.title : ""
            email: row.info ? row.info.email : ""
        }
        Text {
            id: title
            objectName: "title"
            x: 48 + 12
            // Centred as an anchor centres: on a whole pixel, rounded up.
            y: Math.floor((parent.height - height - subtitle.height) / 2)
            width: trailing.x - x - 8
            textFormat: Text.PlainText
            font: AppTypography.rowTitle.font
            color: AppTypography.rowTitle.color
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.round(AppTypography.rowTitle.lineHeight * AppTypography.rowTitle.size)
            text: row.info ? row.info.title : ""
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            id: subtitle
            objectName: "subtitle"
            x: title.x
            y: title.y + title.height
            width: title.width
            textFormat: Text.PlainText
            font: AppTypography.rowSubtitle.font
            color: AppTypography.rowSubtitle.color
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.round(AppTypography.rowSubtitle.lineHeight * AppTypography.rowSubtitle.size)
            text: row.info ? row.info.subtitle : ""
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item {
            id: trailing
            x: parent.width - width
            y: (parent.height - 44) / 2
            width: writeButton.x + writeButton.width
            height: 44
            AppIcon {
                id: sharedMark
                objectName: "sharedMark"
                visible: row.shared
                // The mark takes 16 + 4 beside the button, the icon in its first 16.
                width: 16 + 4
                height: 44
                rightPadding: 4
                name: "business"
                size: 16
                color: AppColors.textMuted
                HoverHandler { id: markHover }
            }
            // The icon button's look (44 by 44, radius 6, ink).
            T.AbstractButton {
                id: writeButton
                objectName: "writeButton"
                x: row.shared ? 16 + 4 : 0
                implicitWidth: Theme.iconButtonMinSize
                implicitHeight: Theme.iconButtonMinSize
                hoverEnabled: true
                Accessible.name: I18n.l.contactsWrite
                onClicked: row.writeRequested()
                contentItem: Item {
                    AppIcon {
                        anchors.centerIn: parent
                        name: "edit_outlined"
                        size: 19
                        color: Theme.iconButtonForeground
                    }
                }
                background: Rectangle {
                    radius: Theme.iconButtonRadius
                    color: writeButton.down || writeButton.visualFocus ? AppColors.pressed
                           : writeButton.hovered ? AppColors.hover : "transparent"
                }
            }
            // The tooltip of the hovered part, made on the first hover only: a tooltip is a
            // popup of its own.
            Loader {
                parent: markHover.hovered ? sharedMark : writeButton
                anchors.fill: parent
                active: markHover.hovered || writeButton.hovered
                sourceComponent: Item {
                    SovraToolTip {
                        visible: true
                        text: markHover.hovered ? I18n.l.contactsFromDirectory : I18n.l.contactsWrite
                    }
                }
            }
        }
    }
    background: Rectangle {
        color: row.shared ? "transparent"
               : row.down || row.visualFocus ? AppColors.pressed
               : row.hovered ? AppColors.hover : "transparent"
        Rectangle {
            x: 16 + 48 + 12
            y: parent.height - 0.5
            width: parent.width - x
            height: 0.5
            color: AppColors.border
        }
    }
}
