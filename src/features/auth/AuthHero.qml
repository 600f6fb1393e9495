import QtQuick
import Sovra
import Sovra.Auth

// The hero column of the wide sign-in layout: the hero picture (aspect 1.12, rounded,
// over `heroBackdrop`) and under it the balanced caption. At most 460 wide.
Item {
    id: hero
    required property AuthPalette scheme

    implicitWidth: 460
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: Math.min(hero.width, 460)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 28

        RoundedPicture {
            objectName: "heroPicture"
            width: parent.width
            height: width / 1.12
            radius: 28
            backdrop: hero.scheme.heroBackdrop
            source: SignIn.heroSource
        }
        BalancedText {
            objectName: "heroCaption"
            width: parent.width
            maxWidth: 330
            textStyle: AppTypography.make(22, 600, -0.3, 1.3)
            color: hero.scheme.text
            text: I18n.l.loginHeroCaption
        }
    }
}
