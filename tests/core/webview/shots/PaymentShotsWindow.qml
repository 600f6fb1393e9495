import QtQuick
import QtQuick.Window
import Sovra

// The window that payment-shots photographs: a page in the palette `mode` under the payment
// dialog, which the program opens over it.
Window {
    id: win
    property string mode: "light"

    width: 420
    height: 760
    visible: true
    title: "Sovra payment"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    Item {
        objectName: "page"
        anchors.fill: parent
        Column {
            x: 20
            y: 24
            width: parent.width - 40
            spacing: 12
            StyledText {
                width: parent.width
                textStyle: AppTypography.sectionTitle
                text: "Hesab-faktura #2024-0113"
            }
            StyledText {
                width: parent.width
                wrapMode: Text.Wrap
                textStyle: AppTypography.rowSubtitle
                text: "Biznes paketi · 1 il · 240,00 ₼"
            }
        }
    }
}
