import QtQuick
import Sovra
import Sovra.People

// The dashboard's head: who is signed in for the company (avatar, name, role and address)
// and, at the right end, the hosting account's balance when there is one to show.
Item {
    id: header
    property string label: ""
    property string subtitle: ""
    property string email: ""
    /// The amount with its sign; "" shows no balance block.
    property string balance: ""
    // The name's and the balance's style.
    readonly property textStyle _strong: AppTypography.adjust(AppTypography.rowTitle, { size: 17, weight: 700 })

    implicitHeight: Math.max(48, texts.implicitHeight) + 16

    PersonAvatar {
        id: avatar
        x: 16
        y: 8
        width: 48
        height: 48
        size: 48
        name: header.label
        email: header.email
    }
    Column {
        id: texts
        x: avatar.x + avatar.width + 12
        width: (balanceBox.visible ? balanceBox.x - 12 : header.width - 16) - x
        anchors.verticalCenter: avatar.verticalCenter
        spacing: 2
        StyledText {
            objectName: "dashboardLabel"
            width: parent.width
            textStyle: header._strong
            text: header.label
            elide: Text.ElideRight
        }
        StyledText {
            objectName: "dashboardSubtitle"
            width: parent.width
            textStyle: AppTypography.rowSubtitle
            text: header.subtitle
            elide: Text.ElideRight
        }
    }
    Column {
        id: balanceBox
        objectName: "dashboardBalance"
        visible: header.balance !== ""
        x: header.width - 16 - width
        anchors.verticalCenter: avatar.verticalCenter
        spacing: 2
        StyledText {
            anchors.right: parent.right
            textStyle: AppTypography.rowSubtitle
            text: I18n.l.dashBalance
        }
        StyledText {
            anchors.right: parent.right
            textStyle: header._strong
            text: header.balance
        }
    }
}
