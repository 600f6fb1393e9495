import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Accounts
import Sovra.Settings

// The settings page as a scrolling content view without a title bar: the account card with
// its photo, storage use, mail (signature, undo send), security, appearance and
// notifications, about, and signing out (after a question). Its pages go on `stack`.
Item {
    id: screen
    objectName: "moreScreen"

    /// The shell's page stack, for the pages this one opens.
    property var stack: null

    SettingsScreenModel { id: vm }
    ThemeSettingsModel { id: theme }
    NotifySettingsModel { id: notify }
    readonly property alias model: vm

    // A table by language code (a JS object): no QML type holds one.
    readonly property var languageNames: ({ az: "Azərbaycanca", tr: "Türkçe", ru: "Русский", en: "English" })

    function themeName(choice) {
        return choice === ThemeSettingsModel.Dark ? I18n.l.settingsThemeDark
             : choice === ThemeSettingsModel.Light ? I18n.l.settingsThemeLight : I18n.l.settingsThemeSystem
    }
    function languageValue(choice) {
        if (choice === "" || choice === "system")
            return I18n.l.settingsMatchSystem
        return screen.languageNames[choice] !== undefined ? screen.languageNames[choice] : choice
    }

    /// The pages this view opens, on `stack`. Two-step setup left tells the model, however
    /// it left.
    SettingsNavigation {
        id: pages
        stack: screen.stack
        onPageClosed: (kind) => {
            if (kind === SettingsNavigation.TwoStep)
                vm.twoStepClosed()
        }
    }
    readonly property alias navigation: pages
    function confirmLogout() {
        confirm.ask(I18n.l.settingsSignOutTitle, I18n.l.settingsSignOutBody, I18n.l.settingsSignOutConfirm,
                    function (yes) {
                        if (yes)
                            vm.signOut()
                    })
    }

    KeepInView { flickable: scroller }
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

            AccountCard { width: parent.width; model: vm }
            StorageRow { width: parent.width }

            SectionHeader { width: parent.width; title: I18n.l.settingsMail }
            SettingsGroup {
                width: parent.width
                SettingsRow {
                    objectName: "signatureRow"
                    icon: "edit_note"
                    title: I18n.l.settingsSignature
                    onTap: pages.open(SettingsNavigation.Signature)
                }
                UndoSendRow {}
            }

            SectionHeader { width: parent.width; title: I18n.l.settingsSecurity }
            SettingsGroup {
                width: parent.width
                SettingsRow {
                    objectName: "twoStepRow"
                    icon: "security"
                    title: I18n.l.settingsTwoStep
                    value: vm.twoStep
                    onTap: pages.open(SettingsNavigation.TwoStep)
                }
                SettingsRow {
                    objectName: "passwordDevicesRow"
                    icon: "lock"
                    title: I18n.l.settingsPasswordDevices
                    onTap: pages.open(SettingsNavigation.Security)
                }
                SettingsRow {
                    objectName: "deleteAccountRow"
                    visible: vm.canDeleteAccount
                    height: visible ? implicitHeight : 0
                    icon: "delete_outline"
                    title: I18n.l.settingsDeleteAccount
                    destructive: true
                    onTap: pages.open(SettingsNavigation.DeleteAccount, { manager: false })
                }
            }

            SectionHeader { width: parent.width; title: I18n.l.settingsAppearance }
            SettingsGroup {
                width: parent.width
                SettingsRow {
                    objectName: "themeRow"
                    icon: "nights_stay"
                    title: I18n.l.settingsAppearance
                    value: screen.themeName(theme.choice)
                    onTap: themeSheet.open()
                }
                SettingsRow {
                    objectName: "languageRow"
                    icon: "language"
                    title: I18n.l.settingsLanguage
                    value: screen.languageValue(I18n.choice)
                    onTap: languageSheet.open()
                }
            }
            Item { width: 1; height: 8 }
            SettingsGroup {
                width: parent.width
                SettingsRow {
                    objectName: "notifyRow"
                    icon: "notifications_outlined"
                    title: I18n.l.settingsNewMailNotify
                    subtitle: I18n.l.settingsNewMailNotifyHint
                    onTap: notify.notify = !notify.notify
                    // One tab stop for the setting: the row toggles it, the switch shows it.
                    Accessible.role: Accessible.CheckBox
                    Accessible.checkable: true
                    Accessible.checked: notify.notify
                    trailing: Component {
                        SovraSwitch {
                            objectName: "notifySwitch"
                            focusPolicy: Qt.NoFocus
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
                    // One tab stop for the setting: the row toggles it, the switch shows it.
                    Accessible.role: Accessible.CheckBox
                    Accessible.checkable: true
                    Accessible.checked: notify.sounds
                    trailing: Component {
                        SovraSwitch {
                            objectName: "soundsSwitch"
                            focusPolicy: Qt.NoFocus
                            checked: notify.sounds
                            onToggled: notify.sounds = checked
                        }
                    }
                }
                SettingsRow {
                    objectName: "notifyTestRow"
                    icon: "notifications_outlined"
                    title: I18n.l.settingsTestNotify
                    onTap: notify.selfTest().then(function (result) {
                        Snacks.host.hide()
                        Snacks.host.showText(result.value !== undefined ? String(result.value) : "")
                    })
                }
            }

            SectionHeader { width: parent.width; title: I18n.l.settingsAbout }
            SettingsGroup {
                width: parent.width
                SettingsRow {
                    objectName: "serverRow"
                    icon: "dns"
                    title: I18n.l.settingsServer
                    value: vm.serverHost
                }
                SettingsRow {
                    objectName: "versionRow"
                    icon: "info_outlined"
                    title: I18n.l.settingsVersion
                    value: vm.version
                }
                SettingsRow {
                    objectName: "privacyRow"
                    icon: "privacy_tip"
                    title: I18n.l.settingsPrivacy
                    onTap: vm.openPrivacy()
                }
            }
            Item { width: 1; height: 16 }
            SettingsGroup {
                width: parent.width
                SettingsRow {
                    objectName: "signOutRow"
                    icon: "logout_rounded"
                    title: I18n.l.settingsSignOut
                    destructive: true
                    onTap: if (!vm.sessionBusy) screen.confirmLogout()
                    trailing: Component { Item {} }
                }
            }
        }
    }

    // The sheets and the question are made on first use: a sheet from its opening until
    // just after it has closed (a drawer is known to the window's overlay while it exists).
    Loader {
        id: themeSheet
        active: false
        function open() {
            active = true
            item.open()
        }
        sourceComponent: Component {
            ChoiceSheet {
                objectName: "themeSheet"
                caption: I18n.l.settingsAppearance
                current: theme.choice
                choices: [
                    { key: ThemeSettingsModel.System, title: I18n.l.settingsMatchSystem },
                    { key: ThemeSettingsModel.Light, title: I18n.l.settingsThemeLight },
                    { key: ThemeSettingsModel.Dark, title: I18n.l.settingsThemeDark }
                ]
                onChosen: (key) => theme.choice = key
                onClosed: screen.dropSheet(themeSheet)
            }
        }
    }
    Loader {
        id: languageSheet
        active: false
        function open() {
            active = true
            item.open()
        }
        sourceComponent: Component {
            ChoiceSheet {
                objectName: "languageSheet"
                caption: I18n.l.settingsLanguage
                current: I18n.choice === "" ? "system" : I18n.choice
                choices: [
                    { key: "system", title: I18n.l.settingsMatchSystem },
                    { key: "az", title: "Azərbaycanca" },
                    { key: "tr", title: "Türkçe" },
                    { key: "ru", title: "Русский" },
                    { key: "en", title: "English" }
                ]
                onChosen: (key) => I18n.setLanguage(key)
                onClosed: screen.dropSheet(languageSheet)
            }
        }
    }
    function dropSheet(loader) {
        Qt.callLater(function () {
            if (loader.item && !loader.item.visible)
                loader.active = false
        })
    }

    Loader {
        id: confirm
        active: false
        function ask(title, message, confirmText, answer) {
            active = true
            item.ask(title, message, confirmText, answer)
        }
        sourceComponent: Component { ConfirmDialog {} }
    }
}
