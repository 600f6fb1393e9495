import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Mail
import Sovra.People

// The sender and recipients of an opened message: the sender's avatar and name, the date
// with the number of recipients, which opens the recipient groups (To, Cc, Bcc, Reply-to)
// with the folder and the full date. Every name is the sender's text, shown as plain text.
Item {
    id: header
    required property MessageReaderModel reader
    property bool expanded: false
    signal personRequested(var address)

    readonly property bool canExpand: reader.recipientCount > 0

    implicitHeight: column.implicitHeight + 8

    function toggle() {
        if (canExpand)
            expanded = !expanded
    }

    // An address as a stadium chip with a small avatar; opens the person.
    component AddressChip: T.AbstractButton {
        id: chip
        required property mailAddress address
        readonly property string shown: String(address.display)
        width: chipRow.implicitWidth + 6 + 12
        height: 32
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: shown
        onClicked: header.personRequested(chip.address)
        background: Rectangle {
            radius: chip.height / 2
            color: AppColors.surfaceSunken
        }

        Row {
            id: chipRow
            x: 3
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            PersonAvatar {
                size: 28
                width: 28
                height: 28
                name: chip.shown
                email: String(chip.address.email)
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 230)
                textStyle: AppTypography.rowSubtitle
                color: AppColors.text
                text: chip.shown
                elide: Text.ElideRight
            }
        }
        Ink {
            radius: chip.height / 2
            hovered: chip.hovered
            pressed: chip.down
            focused: chip.visualFocus
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }

    // A labelled group of address chips.
    component AddressGroup: Column {
        id: group
        required property string label
        // The reader's QVariantList of mailAddress: Qt 6.4 does not turn such a list into a
        // list<mailAddress> (it arrives empty).
        required property var addresses
        width: parent ? parent.width : 0
        spacing: 6
        visible: addresses.length > 0
        StyledText {
            textStyle: AppTypography.groupLabel
            text: group.label
        }
        Flow {
            width: group.width
            spacing: 6
            Repeater {
                model: group.addresses
                AddressChip {
                    required property mailAddress modelData
                    address: modelData
                }
            }
        }
    }

    Column {
        id: column
        width: parent.width
        spacing: 12

        Row {
            width: parent.width
            spacing: 12

            PersonAvatar {
                id: avatar
                objectName: "senderAvatar"
                size: 48
                width: 48
                height: 48
                name: reader.hasSender ? reader.senderName : "?"
                email: reader.hasSender ? reader.senderEmail : "?"
                MouseArea {
                    // The pointer's shortcut: the sender's name beside it is the Tab stop.
                    objectName: "senderAvatarArea"
                    anchors.fill: parent
                    enabled: reader.hasSender
                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: header.personRequested(reader.sender)
                }
            }

            Column {
                width: parent.width - avatar.width - parent.spacing
                anchors.verticalCenter: avatar.verticalCenter
                spacing: 2

                StyledText {
                    objectName: "senderName"
                    width: Math.min(implicitWidth, parent.width)
                    textStyle: AppTypography.sender(false)
                    text: reader.senderName
                    elide: Text.ElideRight
                    // The sender's name opens the person, by the keyboard too (the avatar
                    // beside it does the same for the pointer only).
                    activeFocusOnTab: reader.hasSender
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: header.personRequested(reader.sender)
                    Keys.onSpacePressed: header.personRequested(reader.sender)
                    Keys.onReturnPressed: header.personRequested(reader.sender)
                    Keys.onEnterPressed: header.personRequested(reader.sender)
                    Rectangle {
                        visible: parent.activeFocus
                        anchors.fill: parent
                        anchors.margins: -2
                        radius: 4
                        color: "transparent"
                        border.width: Theme.focusRingWidth
                        border.color: Theme.focusRing
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: reader.hasSender
                        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: header.personRequested(reader.sender)
                    }
                }

                Item {
                    id: dateLine
                    objectName: "dateLine"
                    width: parent.width
                    height: Math.max(dateText.implicitHeight, 22)
                    Accessible.role: header.canExpand ? Accessible.Button : Accessible.StaticText
                    Accessible.name: header.canExpand ? dateText.text + ", " + I18n.l.msgRecipients(reader.recipientCount)
                                                      : dateText.text

                    Row {
                        id: dateRow
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        StyledText {
                            id: dateText
                            anchors.verticalCenter: parent.verticalCenter
                            textStyle: AppTypography.rowSubtitle
                            text: reader.headerDate
                        }
                        Row {
                            visible: header.canExpand
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "person_outline_rounded"
                                size: 16
                                color: AppColors.textMuted
                            }
                            StyledText {
                                objectName: "recipientCount"
                                anchors.verticalCenter: parent.verticalCenter
                                textStyle: AppTypography.rowSubtitle
                                text: String(reader.recipientCount)
                            }
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: header.expanded ? "expand_less_rounded" : "expand_more_rounded"
                                size: 18
                                color: AppColors.textMuted
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: header.canExpand
                        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: header.toggle()
                    }
                    Keys.onSpacePressed: header.toggle()
                    Keys.onReturnPressed: header.toggle()
                    Keys.onEnterPressed: header.toggle()
                    Accessible.onPressAction: header.toggle()
                    activeFocusOnTab: header.canExpand
                    Rectangle {
                        visible: dateLine.activeFocus
                        x: -2
                        y: -2
                        width: dateRow.width + 4
                        height: dateLine.height + 4
                        radius: 4
                        color: "transparent"
                        border.width: Theme.focusRingWidth
                        border.color: Theme.focusRing
                    }
                }
            }
        }

        Column {
            objectName: "recipientDetails"
            visible: header.expanded
            width: parent.width
            spacing: 12

            AddressGroup { label: I18n.l.msgTo; addresses: reader.toList }
            AddressGroup { label: I18n.l.msgCc; addresses: reader.ccList }
            AddressGroup { label: I18n.l.msgBcc; addresses: reader.bccList }
            AddressGroup { objectName: "replyToGroup"; label: I18n.l.msgReplyTo; addresses: reader.replyToList }

            Column {
                width: parent.width
                spacing: 4
                StyledText {
                    textStyle: AppTypography.groupLabel
                    text: I18n.l.msgFolder
                }
                StyledText {
                    textStyle: AppTypography.rowSubtitle
                    color: AppColors.text
                    text: reader.folderTitle
                }
                StyledText {
                    visible: text !== ""
                    textStyle: AppTypography.meta
                    text: reader.metaLine
                }
            }
        }
    }
}
