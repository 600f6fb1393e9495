import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Accounts

// The settings page as a scrolling content view without a title bar: appearance,
// language, the notification switches, signing out (after a question) and the version.
Item {
    id: screen
    objectName: "moreScreen"

    ThemeSettings { id: theme }
    NotifySettings { id: notify }
    SessionModel { id: session }
    UpdateStatus { id: update }

    readonly property var languages: ["az", "tr", "ru", "en"]
    function languageName(code) {
        switch (code) {
        case "az": return "Azərbaycanca"
        case "tr": return "Türkçe"
        case "ru": return "Русский"
        default: return "English"
        }
    }
    function modeName(mode) {
        switch (mode) {
        case "light": return I18n.l.settingsThemeLight
        case "dark": return I18n.l.settingsThemeDark
        default: return I18n.l.settingsThemeSystem
        }
    }
    function signOut() {
        confirm.ask(I18n.l.settingsSignOutTitle, I18n.l.settingsSignOutBody, I18n.l.settingsSignOutConfirm,
                    function (yes) {
                        if (yes)
                            session.signOut()
                    })
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            // A readable column on wide windows.
            width: Math.min(scroller.width, 640)
            x: (scroller.width - width) / 2
            y: 8

            SectionHeader { width: parent.width; title: I18n.l.settingsAppearance }
            SegmentSwitch {
                objectName: "themeSwitch"
                x: 16
                width: parent.width - 32
                values: ["system", "light", "dark"]
                selected: theme.mode
                labelOf: screen.modeName
                onChanged: (value) => theme.mode = value
            }

            SectionHeader { width: parent.width; title: I18n.l.settingsLanguage }
            SettingsGroup {
                width: parent.width
                Repeater {
                    model: screen.languages
                    SettingsRow {
                        required property string modelData
                        objectName: "language_" + modelData
                        title: screen.languageName(modelData)
                        selected: I18n.language === modelData
                        icon: selected ? "check_circle" : "language"
                        onTap: I18n.setLanguage(modelData)
                        trailing: Component { Item {} }
                    }
                }
            }

            SectionHeader { width: parent.width; title: I18n.l.settingsMail }
            SettingsGroup {
                width: parent.width
                SettingsRow {
                    objectName: "notifyRow"
                    icon: "notifications_outlined"
                    title: I18n.l.settingsNewMailNotify
                    subtitle: I18n.l.settingsNewMailNotifyHint
                    onTap: notify.notify = !notify.notify
                    trailing: Component {
                        SovraSwitch {
                            checked: notify.notify
                            onToggled: notify.notify = checked
                        }
                    }
                }
                SettingsRow {
                    objectName: "soundsRow"
                    icon: "volume_up_outlined"
                    title: I18n.l.settingsMailSounds
                    onTap: notify.sounds = !notify.sounds
                    trailing: Component {
                        SovraSwitch {
                            checked: notify.sounds
                            onToggled: notify.sounds = checked
                        }
                    }
                }
            }

            SectionHeader { width: parent.width; title: I18n.l.settingsAbout }
            SettingsGroup {
                width: parent.width
                SettingsRow {
                    objectName: "versionRow"
                    icon: "info_outlined"
                    title: I18n.l.settingsVersion
                    value: update.version
                }
                SettingsRow {
                    objectName: "signOutRow"
                    icon: "logout_rounded"
                    title: I18n.l.settingsSignOut
                    destructive: true
                    onTap: screen.signOut()
                    trailing: Component { Item {} }
                }
            }
        }
    }

    ConfirmDialog { id: confirm }
}
