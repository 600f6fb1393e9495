import QtQuick
import Sovra
import Sovra.Auth

// The top bar of the sign-in screen: the logo mark and the wordmark ("MAIL" beside it
// outside the compact layout), then the language chip with its menu and the appearance
// chip. At most 1400 wide, centred.
Item {
    id: bar
    required property AuthPalette scheme
    property bool compact: false

    /// The language in use: the chosen one or, when following the system, the one the
    /// interface resolved to.
    readonly property string currentLanguage: I18n.language
    ThemeSettingsModel { id: theme }

    /// Stores an explicit language; the item's check mark keeps following the language.
    function choose(item, code) {
        I18n.setLanguage(code)
        item.checked = Qt.binding(function () { return bar.currentLanguage === code })
    }

    implicitHeight: 72

    Item {
        id: inner
        width: Math.min(bar.width, 1400)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            LogoMark {
                width: 34
                height: 34
                anchors.verticalCenter: parent.verticalCenter
            }
            StyledText {
                objectName: "wordmark"
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.make(20, 700, -0.3, 0)
                color: bar.scheme.text
                text: "Sovra"
            }
            StyledText {
                objectName: "wordmarkMail"
                visible: !bar.compact
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: 1
                textStyle: AppTypography.make(12.5, 600, 2, 0)
                color: bar.scheme.textSecondary
                text: "MAIL"
            }
        }

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            AuthChip {
                id: languageChip
                objectName: "languageChip"
                scheme: bar.scheme
                iconName: "language"
                label: bar.currentLanguage.toUpperCase()
                tooltip: I18n.l.loginLanguage
                onClicked: languageMenu.opened ? languageMenu.close() : languageMenu.popup(languageChip, 0, languageChip.height + 6)

                SovraMenu {
                    id: languageMenu
                    objectName: "languageMenu"
                    menuWidth: 200
                    SovraMenuItem {
                        id: item_az
                        objectName: "language_az"
                        text: "Azərbaycanca"
                        checkable: true
                        checked: bar.currentLanguage === "az"
                        onTriggered: bar.choose(item_az, "az")
                    }
                    SovraMenuItem {
                        id: item_tr
                        objectName: "language_tr"
                        text: "Türkçe"
                        checkable: true
                        checked: bar.currentLanguage === "tr"
                        onTriggered: bar.choose(item_tr, "tr")
                    }
                    SovraMenuItem {
                        id: item_ru
                        objectName: "language_ru"
                        text: "Русский"
                        checkable: true
                        checked: bar.currentLanguage === "ru"
                        onTriggered: bar.choose(item_ru, "ru")
                    }
                    SovraMenuItem {
                        id: item_en
                        objectName: "language_en"
                        text: "English"
                        checkable: true
                        checked: bar.currentLanguage === "en"
                        onTriggered: bar.choose(item_en, "en")
                    }
                }
            }
            AuthChip {
                objectName: "appearanceChip"
                scheme: bar.scheme
                iconName: "dark_mode_outlined"
                tooltip: I18n.l.loginAppearance
                onClicked: theme.choice = AppColors.isDark ? ThemeSettingsModel.Light : ThemeSettingsModel.Dark
            }
        }
    }
}
