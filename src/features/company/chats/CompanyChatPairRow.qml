import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.People
import Sovra.Company

// One pair of the team chats: both people's pictures overlapping, "a ↔ b", the message
// count with the last message's date, and a chevron.
T.ItemDelegate {
    id: item
    objectName: "companyChatPairRow"

    /// The row shown.
    property companyChatPairRow row

    implicitWidth: 360
    implicitHeight: Math.max(68, texts.implicitHeight + 24)
    // A Tab stop (a delegate takes no focus unless told): the list's arrows move among them.
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: row.title
    background: Ink {
        hovered: item.hovered
        pressed: item.down
        focused: item.visualFocus
    }
    contentItem: Item {}

    Item {
        id: faces
        x: 16
        width: 56
        height: 44
        anchors.verticalCenter: parent.verticalCenter
        PersonAvatar {
            width: 36
            height: 36
            size: 36
            name: item.row.aLabel
            email: item.row.aEmail
        }
        // b's picture lies over a's with a ring of the background's colour.
        Rectangle {
            x: 18
            y: 6
            width: 40
            height: 40
            radius: 20
            color: AppColors.background
            PersonAvatar {
                objectName: "pairAvatarB"
                x: 2
                y: 2
                width: 36
                height: 36
                size: 36
                name: item.row.bLabel
                email: item.row.bEmail
            }
        }
    }
    Column {
        id: texts
        x: faces.x + faces.width + 14
        width: chevron.x - 8 - x
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        StyledText {
            objectName: "pairTitle"
            width: parent.width
            textStyle: AppTypography.adjust(AppTypography.rowTitle, { weight: 600 })
            text: item.row.title
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        StyledText {
            objectName: "pairSubtitle"
            width: parent.width
            textStyle: AppTypography.rowSubtitle
            text: item.row.subtitle
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    AppIcon {
        id: chevron
        x: item.width - 16 - width
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron_right"
        size: 22
        color: AppColors.textMuted
    }
}
