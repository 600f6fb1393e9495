import QtQuick
import Sovra
import Sovra.Auth

// The app bar of the sign-in screen while a further mailbox is being added.
Rectangle {
    id: addBar
    property AuthPalette scheme
    signal close()

    color: scheme.background
    SovraIconButton {
        id: closeButton
        objectName: "closeAddAccount"
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: "close"
        iconColor: addBar.scheme.text
        tooltip: I18n.l.commonCancel
        onClicked: addBar.close()
    }
    StyledText {
        anchors.verticalCenter: parent.verticalCenter
        x: closeButton.x + closeButton.width + 8
        width: parent.width - x - 16
        textStyle: AppTypography.appBarTitle
        color: addBar.scheme.text
        text: I18n.l.loginAddMailbox
        elide: Text.ElideRight
    }
}
