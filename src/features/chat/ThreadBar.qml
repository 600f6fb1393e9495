import QtQuick
import Sovra
import Sovra.People
import Sovra.Chat

// The thread's bar: back, the colleague (avatar 34, name, and "Manager", the position or
// the address below it, each on one line) and the action that writes them an e-mail.
Rectangle {
    id: bar
    objectName: "threadBar"
    /// The ChatPeer.
    property chatPeer peer
    property bool canGoBack: true

    signal backRequested()
    signal writeEmailRequested()

    readonly property bool hasPeer: peer.email !== ""
    readonly property string label: hasPeer ? peer.label : ""
    readonly property string email: hasPeer ? peer.email : ""

    implicitHeight: Theme.appBarHeight
    implicitWidth: 400
    color: Theme.appBarBackground

    SovraIconButton {
        id: back
        objectName: "backButton"
        visible: bar.canGoBack
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: "arrow_back_rounded"
        iconColor: Theme.appBarForeground
        tooltip: I18n.l.commonBack
        onClicked: bar.backRequested()
    }
    PersonAvatar {
        id: avatar
        x: back.visible ? back.x + back.width + 4 : 16
        anchors.verticalCenter: parent.verticalCenter
        size: 34
        width: 34
        height: 34
        name: bar.label
        email: bar.email
    }
    Column {
        x: avatar.x + avatar.width + 12
        width: Math.max(0, writeButton.x - x - 8)
        anchors.verticalCenter: parent.verticalCenter
        StyledText {
            objectName: "peerLabel"
            width: parent.width
            textStyle: AppTypography.navTitle
            text: bar.label
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        StyledText {
            objectName: "peerSubtitle"
            width: parent.width
            textStyle: AppTypography.meta
            text: bar.hasPeer ? ChatViews.subtitle(bar.peer, I18n.l) : ""
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    SovraIconButton {
        id: writeButton
        objectName: "writeEmailButton"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: "edit_outlined"
        tooltip: I18n.l.chatWriteEmail
        onClicked: bar.writeEmailRequested()
    }
}
