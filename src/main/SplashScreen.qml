import QtQuick
import Sovra

// Shown while the session is being restored: the mark, the product name and the tagline,
// centred on the background colour.
Rectangle {
    id: splash
    color: AppColors.background

    Column {
        anchors.centerIn: parent

        Rectangle {
            objectName: "mark"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 68
            height: 68
            radius: 12
            color: AppColors.accent
            AppIcon {
                anchors.centerIn: parent
                name: "mail_outline_rounded"
                size: 34
                color: AppColors.onAccent
            }
        }
        Item { width: 1; height: 24 }
        StyledText {
            objectName: "name"
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: AppTypography.adjust(AppTypography.textTheme.headlineSmall,
                                            { letterSpacing: -0.8, color: AppColors.text })
            text: "Sovra"
        }
        Item { width: 1; height: 8 }
        StyledText {
            objectName: "tagline"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, splash.width - 32)
            horizontalAlignment: Text.AlignHCenter
            textStyle: AppTypography.adjust(AppTypography.textTheme.bodySmall, { color: AppColors.textMuted })
            text: I18n.l.splashTagline
            wrapMode: Text.Wrap
        }
    }
}
