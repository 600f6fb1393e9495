import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.People

// One contact of the address book: the avatar (48), the name (the address when the name is
// empty) and the address with the role, both on one line; a building mark for a contact the
// company shares, and a button that writes to the contact. A tap asks to edit the contact,
// except for a shared one, whose row does nothing on a tap.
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
            anchors.verticalCenter: parent.verticalCenter
            size: 48
            width: 48
            height: 48
            name: row.info ? row.info.title : ""
            email: row.info ? row.info.email : ""
        }
        Column {
            x: avatar.width + 12
            width: trailing.x - x - 8
            anchors.verticalCenter: parent.verticalCenter
            StyledText {
                objectName: "title"
                width: parent.width
                textStyle: AppTypography.rowTitle
                text: row.info ? row.info.title : ""
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StyledText {
                objectName: "subtitle"
                width: parent.width
                textStyle: AppTypography.rowSubtitle
                text: row.info ? row.info.subtitle : ""
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Row {
            id: trailing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            Item {
                objectName: "sharedMark"
                visible: row.shared
                width: 16 + 4
                height: 44
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "business"
                    size: 16
                    color: AppColors.textMuted
                }
                HoverHandler { id: markHover }
                // Made on the first hover only: a tooltip is a popup of its own.
                Loader {
                    anchors.fill: parent
                    active: markHover.hovered
                    sourceComponent: Item {
                        SovraToolTip {
                            visible: true
                            text: I18n.l.contactsFromDirectory
                        }
                    }
                }
            }
            // The icon button's look (44 by 44, radius 6, ink), with its tooltip made on the
            // first hover only: a list makes and drops many rows while the filter is typed.
            T.AbstractButton {
                id: writeButton
                objectName: "writeButton"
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
                background: Ink {
                    radius: Theme.iconButtonRadius
                    hovered: writeButton.hovered
                    focused: writeButton.visualFocus
                    pressed: writeButton.down
                }
                Loader {
                    anchors.fill: parent
                    active: writeButton.hovered
                    sourceComponent: Item {
                        SovraToolTip {
                            visible: true
                            text: I18n.l.contactsWrite
                        }
                    }
                }
            }
        }
    }
    background: Rectangle {
        color: "transparent"
        Ink {
            enabled: !row.shared
            hovered: row.hovered
            focused: row.visualFocus
            pressed: row.down && !row.shared
        }
        AppDivider {
            anchors.bottom: parent.bottom
            width: parent.width
            indent: 16 + 48 + 12
        }
    }
}
