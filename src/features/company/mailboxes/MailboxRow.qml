import QtQuick
import Sovra
import Sovra.People
import Sovra.Company

// One person of a domain: the avatar (44), the label (semi-bold), the address and the status
// line below it; at the end the open-mailbox control (a labelled outlined button in a wide
// window, else an icon) and the menu button. A tap on the row (or Enter on it) edits the
// name and position; the context-menu key opens its menu.
KeyRow {
    id: row
    /// The row of the mailboxes model.
    property mailboxRow info
    /// The window is 1000 px wide or more: the labelled open button.
    property bool wide: false

    signal editRequested()
    signal openRequested()
    signal menuRequested(Item anchor)

    implicitWidth: 360
    implicitHeight: Math.max(72, texts.implicitHeight + 20)
    Accessible.role: Accessible.ListItem
    Accessible.name: info.label
    Accessible.onPressAction: row.editRequested()
    onActivated: row.editRequested()
    onMenuKey: row.menuRequested(menuButton)

    Ink {
        anchors.fill: parent
        hovered: tap.hovered
        focused: row.keyFocus
        pressed: tap.pressed || row.keyDown
    }
    MouseArea {
        id: tap
        property bool hovered: containsMouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.editRequested()
    }

    PersonAvatar {
        id: avatar
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        size: 44
        width: 44
        height: 44
        name: row.info.label
        email: row.info.email
    }
    Column {
        id: texts
        x: avatar.x + avatar.width + 12
        width: trailing.x - 8 - x
        anchors.verticalCenter: parent.verticalCenter
        StyledText {
            objectName: "title"
            width: parent.width
            textStyle: AppTypography.adjust(AppTypography.rowTitle, { weight: 600 })
            text: row.info.label
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        StyledText {
            objectName: "subtitle"
            width: parent.width
            textStyle: AppTypography.rowSubtitle
            text: row.info.email + "\n" + row.info.status
            elide: Text.ElideRight
            wrapMode: Text.Wrap
            maximumLineCount: 2
        }
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        SovraOutlinedButton {
            objectName: "openButton"
            Accessible.name: text
            visible: row.wide && row.info.canOpen
            anchors.verticalCenter: parent.verticalCenter
            height: 40
            leftPadding: 14
            rightPadding: 14
            topPadding: 4
            bottomPadding: 4
            iconName: "login"
            iconSize: 18
            text: I18n.l.mbxOpenMailbox
            onClicked: row.openRequested()
        }
        SovraIconButton {
            objectName: "openIcon"
            visible: !row.wide && row.info.canOpen
            anchors.verticalCenter: parent.verticalCenter
            iconName: "login"
            iconColor: AppColors.accent
            tooltip: I18n.l.mbxOpenMailbox
            onClicked: row.openRequested()
        }
        SovraIconButton {
            id: menuButton
            objectName: "menuButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "more_vert"
            iconColor: AppColors.textSecondary
            tooltip: I18n.l.navMore
            onClicked: row.menuRequested(menuButton)
        }
    }
    AppDivider {
        anchors.bottom: parent.bottom
        x: texts.x
        width: parent.width - x
    }
}
