import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Signature
import Sovra.Accounts as Accounts
import Sovra.App as App
import Sovra.Auth as Auth
import Sovra.Company as Company
import Sovra.Compose as Compose
import Sovra.Inbox as Inbox
import Sovra.Settings as More

Window {
    id: win
    property string sheet: "controls"
    property string mode: "light"
    readonly property var sheets: ["controls", "states", "identity", "toolkit", "menu", "dialog", "sheet", "signature"]
    readonly property int contentHeight: Math.ceil(page.height)
    readonly property int columns: width >= 1000 ? 3 : 1
    readonly property real columnWidth: (width - 32 - (columns - 1) * 24) / columns

    width: 1280
    height: 900
    visible: true
    title: "Sovra gallery"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    Item {
        id: page
        width: win.width
        height: header.height + flow.height + 48

        Rectangle { anchors.fill: parent; color: AppColors.background }
        StyledText {
            id: header
            x: 16
            y: 16
            textStyle: AppTypography.screenTitle
            text: win.sheet + " · " + win.mode + " · " + win.width
        }
        Flow {
            id: flow
            x: 16
            y: header.y + header.height + 16
            width: win.width - 32
            spacing: 24
            Loader {
                id: loader
                width: flow.width
                sourceComponent: win.sheet === "controls" ? controls
                               : win.sheet === "states" ? states
                               : win.sheet === "identity" ? identity
                               : win.sheet === "toolkit" ? toolkit
                               : win.sheet === "menu" ? menuSheet
                               : win.sheet === "dialog" ? dialogSheet
                               : win.sheet === "signature" ? signatureSheet : bottomSheet
            }
        }
    }

    // ---------------------------------------------------------------- controls
    Component {
        id: controls
        Flow {
            spacing: 24
            width: flow.width
            SampleCard {
                caption: "RailRow"
                width: win.columnWidth
                Column {
                    width: 264
                    Rectangle { width: 264; height: 4 * 44; color: AppColors.surface; z: -1
                        Column {
                            RailRow { icon: "inbox_rounded"; label: "Inbox"; selected: true; onTap: {} }
                            RailRow { icon: "send_rounded"; label: "Sent"; onTap: {} }
                            RailRow {
                                label: "Chat"
                                onTap: {}
                                iconView: Component { Avatar { size: 20; width: 20; height: 20; name: "Ali Veli"; colorKey: "ali" } }
                            }
                            RailRow { icon: "settings_outlined"; label: "A very long rail label that must end in an ellipsis"; onTap: {} }
                        }
                    }
                }
            }
            SampleCard {
                caption: "NavBarItem in the bottom bar"
                width: win.columnWidth
                Company.SovraBottomBar {
                    width: Math.min(parent.width, 420)
                    NavBarItem { icon: "mail_outline"; selectedIcon: "mail"; label: "Mail"; selected: true }
                    NavBarItem { icon: "chat_bubble_outline"; selectedIcon: "chat_bubble"; label: "Chat" }
                    NavBarItem { icon: "people_outline"; label: "Contacts" }
                    NavBarItem { icon: "task_alt"; label: "Tasks with a long name" }
                    NavBarItem { icon: "person_outline"; label: "Profile" }
                }
            }
            SampleCard {
                caption: "UnreadBadge: text, accent, neutral; 0, 7, 999, 1000"
                width: win.columnWidth
                Column {
                    spacing: 8
                    Row {
                        spacing: 16
                        UnreadBadge { count: 7; tone: "text"; active: true }
                        UnreadBadge { count: 7; tone: "text" }
                        UnreadBadge { count: 7; tone: "accent" }
                        UnreadBadge { count: 7; tone: "neutral" }
                        UnreadBadge { count: 0; tone: "accent" }
                    }
                    Row {
                        spacing: 16
                        UnreadBadge { count: 999; tone: "accent" }
                        UnreadBadge { count: 1000; tone: "accent" }
                        UnreadBadge { count: 1000; tone: "neutral" }
                        UnreadBadge { count: 42; tone: "text" }
                    }
                }
            }
            SampleCard {
                caption: "FilterControl"
                width: win.columnWidth
                FilterControl {
                    width: parent.width
                    values: ["all", "unread", "starred", "attachments", "mentions", "later"]
                    selected: "unread"
                    labelOf: function (v) { return v.charAt(0).toUpperCase() + v.slice(1) }
                }
            }
            SampleCard {
                caption: "SegmentSwitch"
                width: win.columnWidth
                Column {
                    width: parent.width
                    spacing: 12
                    More.SegmentSwitch {
                        width: parent.width
                        values: ["table", "kanban"]
                        selected: "kanban"
                        labelOf: function (v) { return v === "table" ? "Table" : "Kanban" }
                    }
                    More.SegmentSwitch {
                        width: parent.width
                        values: [0, 5, 10, 20, 30]
                        selected: 10
                        labelOf: function (v) { return v === 0 ? "Off" : v + " s" }
                        sublabelOf: function (v) { return v === 10 ? "default" : "delay" }
                    }
                }
            }
            SampleCard {
                caption: "SearchField: empty, with text"
                width: win.columnWidth
                Column {
                    width: parent.width
                    spacing: 12
                    SearchField { width: parent.width; hint: "Search mail" }
                    SearchField { width: parent.width; hint: "Search mail"; text: "invoice 2024" }
                }
            }
            SampleCard {
                caption: "PrimaryButton: label, icon, busy, no action"
                width: win.columnWidth
                Column {
                    width: parent.width
                    spacing: 12
                    PrimaryButton { label: "Sign in"; onClicked: {} }
                    PrimaryButton { label: "Send"; iconName: "send_rounded"; onClicked: {} }
                    PrimaryButton { label: "Sign in"; busy: true; onClicked: {} }
                    PrimaryButton { label: "Not available" }
                }
            }
            SampleCard {
                caption: "SecondaryButton: plain, icon, destructive"
                width: win.columnWidth
                Column {
                    width: parent.width
                    spacing: 12
                    SecondaryButton { label: "Cancel"; onClicked: {} }
                    SecondaryButton { label: "Attach file"; iconName: "attach_file"; onClicked: {} }
                    SecondaryButton { label: "Delete account"; destructive: true; iconName: "delete_outline"; onClicked: {} }
                }
            }
            SampleCard {
                caption: "CtaPill, ComposeFab"
                width: win.columnWidth
                Row {
                    spacing: 24
                    CtaPill { label: "Get started" }
                    Inbox.ComposeFab { tooltip: "New message"; iconName: "edit_outlined" }
                }
            }
            SampleCard {
                caption: "SheetOption"
                width: win.columnWidth
                Row {
                    spacing: 4
                    Compose.SheetOption { icon: "photo_camera_outlined"; label: "Camera" }
                    Compose.SheetOption { icon: "photo_library_outlined"; label: "Gallery" }
                    Compose.SheetOption { icon: "attach_file"; label: "File with a long label" }
                    Compose.SheetOption { icon: "delete_outline"; label: "Remove"; destructive: true }
                }
            }
            SampleCard {
                caption: "SectionHeader, SettingsGroup, SettingsRow, AppDivider"
                width: win.columnWidth
                Column {
                    width: parent.width
                    SectionHeader { width: parent.width; title: "Appearance"; topSpace: 8 }
                    More.SettingsGroup {
                        SettingsRow { title: "Theme"; icon: "dark_mode_outlined"; value: "Dark"; onTap: {} }
                        SettingsRow { title: "Language"; icon: "language"; subtitle: "Choose the interface language, or follow the system's preferences"; onTap: {} }
                        SettingsRow { title: "Selected row"; icon: "check_circle_outline"; selected: true; onTap: {} }
                        SettingsRow {
                            title: "New-mail notifications"; icon: "notifications_none"
                            trailing: Component { More.SovraSwitch { checked: true } }
                            onTap: {}
                        }
                        SettingsRow { title: "Version"; icon: "info_outline"; value: "1.0.0+42" }
                    }
                    AppDivider { width: parent.width; indent: 16 }
                    SectionHeader { width: parent.width; title: "Account"; topSpace: 24 }
                    More.SettingsGroup {
                        SettingsRow { title: "Sign out"; icon: "logout"; destructive: true; onTap: {} }
                        SettingsRow { title: "Destructive and selected"; icon: "delete_outline"; destructive: true; selected: true; onTap: {} }
                    }
                    AppDivider { width: parent.width; indent: 60 }
                }
            }
        }
    }

    // ---------------------------------------------------------------- states
    Component {
        id: states
        Flow {
            spacing: 24
            width: flow.width
            SampleCard {
                caption: "ErrorBanner: danger, warning, info"
                width: win.columnWidth
                Column {
                    width: parent.width
                    spacing: 12
                    ErrorBanner { tone: "danger"; message: "The server did not respond. Please try again shortly." }
                    ErrorBanner { tone: "warning"; message: "Images from outside senders are hidden. <b>Not bold</b>" }
                    ErrorBanner { tone: "info"; message: "Short note." }
                }
            }
            SampleCard {
                caption: "EmptyState: full, title only"
                width: win.columnWidth
                Column {
                    width: parent.width
                    EmptyState {
                        width: parent.width
                        height: implicitHeight
                        icon: "inbox_rounded"
                        title: "No messages"
                        message: "New mail in this folder will appear here."
                        action: Component { SecondaryButton { width: 180; label: "Refresh"; onClicked: {} } }
                    }
                    Rectangle { width: parent.width; height: 0.5; color: AppColors.border }
                    EmptyState { width: parent.width; height: implicitHeight; title: "Nothing found" }
                }
            }
            SampleCard {
                caption: "ErrorState: network, timeout"
                width: win.columnWidth
                Column {
                    width: parent.width
                    ErrorState {
                        width: parent.width
                        height: implicitHeight
                        error: ({ kind: ErrorKind.Network, message: "Check your internet connection." })
                    }
                    ErrorState {
                        width: parent.width
                        height: implicitHeight
                        error: ({ kind: ErrorKind.Timeout, message: "The server did not respond. Please try again shortly." })
                    }
                }
            }
            SampleCard {
                caption: "RowsSkeleton (4 rows)"
                width: win.columnWidth
                RowsSkeleton { width: parent.width; rows: 4 }
            }
            SampleCard {
                caption: "MailListSkeleton (9 rows in 3 rows' space)"
                width: win.columnWidth
                MailListSkeleton { width: parent.width; rows: 9; height: 3 * 69 }
            }
        }
    }

    // ---------------------------------------------------------------- identity
    Component {
        id: identity
        Flow {
            spacing: 24
            width: flow.width
            SampleCard {
                caption: "Avatar: sizes, keys, photo"
                width: win.columnWidth
                Row {
                    spacing: 12
                    Avatar { size: 28; name: "Ali Veli"; colorKey: "ali@corp.az" }
                    Avatar { size: 40; name: "john.doe"; colorKey: "john" }
                    Avatar { size: 40; name: "anna"; colorKey: "anna" }
                    Avatar { size: 40; name: ""; colorKey: "" }
                    Avatar { size: 64; name: "blue-sky team"; colorKey: "Ali" }
                    Avatar { size: 64; name: "Photo"; colorKey: "photo"; photo: galleryPhoto }
                }
            }
            SampleCard {
                caption: "LogoMark"
                width: win.columnWidth
                Row {
                    spacing: 16
                    Auth.LogoMark {}
                    Auth.LogoMark { width: 80; height: 80 }
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.adjust(AppTypography.navTitle, { weight: 700 })
                        text: "Sovra"
                    }
                }
            }
            SampleCard {
                caption: "MadeByNote: credit only, with version, update idle"
                width: win.columnWidth
                Column {
                    spacing: 8
                    Rectangle { width: 264; height: n1.height; color: AppColors.surface
                        MadeByNote { id: n1; width: 264; height: implicitHeight; update: null; version: "" } }
                    Rectangle { width: 264; height: n2.height; color: AppColors.surface
                        MadeByNote { id: n2; width: 264; height: implicitHeight; update: ({ version: "1.4.0" }); version: "1.3.2+118" } }
                }
            }
            SampleCard {
                caption: "Update button: downloading 45 %, unknown size, installing, failed"
                width: win.columnWidth
                Column {
                    spacing: 8
                    width: 232
                    MadeByUpdateButton { width: 232; update: ({ version: "1.4.0" }); stage: UpdateStatusModel.Downloading; progress: 0.456 }
                    MadeByUpdateButton { width: 232; update: ({ version: "1.4.0" }); stage: UpdateStatusModel.Downloading; progress: -1 }
                    MadeByUpdateButton { width: 232; update: ({ version: "1.4.0" }); stage: UpdateStatusModel.Installing }
                    MadeByUpdateButton { width: 232; update: ({ version: "1.4.0" }); stage: UpdateStatusModel.Failed }
                }
            }
            SampleCard {
                caption: "KeyboardGuard (content unchanged)"
                width: win.columnWidth
                App.KeyboardGuard {
                    width: parent.width
                    height: 24
                    StyledText { textStyle: AppTypography.body; text: "Inside the guard" }
                }
            }
            SampleCard {
                caption: "AppTypography"
                width: win.columnWidth
                Column {
                    width: parent.width
                    spacing: 4
                    StyledText { textStyle: AppTypography.screenTitle; text: "screenTitle 28" }
                    StyledText { textStyle: AppTypography.sectionTitle; text: "sectionTitle 20" }
                    StyledText { textStyle: AppTypography.navTitle; text: "navTitle 17" }
                    StyledText { textStyle: AppTypography.body; text: "body 15.5 — Peşəkar biznes poçtu" }
                    StyledText { textStyle: AppTypography.bodyMuted; text: "bodyMuted 14.5" }
                    StyledText { textStyle: AppTypography.rowTitle; text: "rowTitle 15.5" }
                    StyledText { textStyle: AppTypography.rowSubtitle; text: "rowSubtitle 13" }
                    StyledText { textStyle: AppTypography.meta; text: "meta 12.5" }
                    StyledText { textStyle: AppTypography.groupLabel; text: "GROUPLABEL 12" }
                    StyledText { textStyle: AppTypography.menuRow(false); text: "menuRow" }
                    StyledText { textStyle: AppTypography.menuRow(true); text: "menuRow selected" }
                    StyledText { textStyle: AppTypography.dayHeader; text: "dayHeader 15" }
                    StyledText { textStyle: AppTypography.listSender(true); text: "listSender unread" }
                    StyledText { textStyle: AppTypography.listSender(false); text: "listSender read" }
                    StyledText { textStyle: AppTypography.listSubject(true); text: "listSubject unread" }
                    StyledText { textStyle: AppTypography.listSnippet; text: "listSnippet 14" }
                    StyledText { textStyle: AppTypography.listTime; text: "listTime 13" }
                    StyledText { textStyle: AppTypography.sender(true); text: "sender unread" }
                    StyledText { textStyle: AppTypography.preview; text: "preview 12.5" }
                    StyledText { textStyle: AppTypography.mono(22, AppColors.accent); text: "482 913  00:59" }
                }
            }
        }
    }

    // ---------------------------------------------------------------- toolkit
    Component {
        id: toolkit
        Flow {
            spacing: 24
            width: flow.width
            SampleCard {
                caption: "Buttons: filled, disabled, outlined, text, icon"
                width: win.columnWidth
                Column {
                    width: parent.width
                    spacing: 12
                    Row {
                        spacing: 12
                        Inbox.SovraButton { text: "Save" }
                        Inbox.SovraButton { text: "Disabled"; enabled: false }
                    }
                    SovraOutlinedButton { width: parent.width; text: "Outlined" }
                    Row {
                        spacing: 8
                        SovraTextButton { text: "Text button" }
                        SovraIconButton { iconName: "more_vert" }
                        SovraIconButton { iconName: "star_outline" }
                        SovraIconButton { iconName: "delete_outline"; enabled: false }
                    }
                }
            }
            SampleCard {
                caption: "Text fields: hint, label, focused, error"
                width: win.columnWidth
                Column {
                    width: parent.width
                    spacing: 12
                    SovraTextField { width: parent.width; placeholderText: "name@company.az" }
                    SovraTextField { width: parent.width; label: "E-mail"; placeholderText: "name@company.az" }
                    SovraTextField { id: focusedField; width: parent.width; label: "Password"; text: "secret"; echoMode: TextInput.Password
                        Component.onCompleted: forceActiveFocus() }
                    SovraTextField { width: parent.width; label: "E-mail"; text: "bad@address"; errorText: "Enter a valid e-mail address" }
                }
            }
            SampleCard {
                caption: "Switch, check box, chips"
                width: win.columnWidth
                Column {
                    spacing: 8
                    Row { spacing: 16; More.SovraSwitch { checked: true } More.SovraSwitch { checked: false } More.SovraSwitch { checked: true; enabled: false } }
                    Row { spacing: 16; Auth.SovraCheckBox { checked: true; text: "Done" } Auth.SovraCheckBox { text: "Open" } }
                    Flow {
                        width: win.columnWidth
                        spacing: 8
                        SovraChip { text: "All"; selected: true }
                        SovraChip { text: "Unread" }
                        SovraChip { text: "With files"; iconName: "attach_file" }
                        SovraChip { text: "Disabled"; enabled: false }
                    }
                }
            }
            SampleCard {
                caption: "App bar, card, list tile"
                width: win.columnWidth
                Column {
                    width: parent.width
                    spacing: 12
                    SovraAppBar {
                        width: parent.width
                        title: "Settings"
                        leadingIcon: "arrow_back"
                        SovraIconButton { iconName: "search"; iconColor: AppColors.text }
                    }
                    SovraCard {
                        width: parent.width
                        height: tile.height
                        SovraListTile { id: tile; width: parent.width; iconName: "person_outline"; text: "Profile"; subtitle: "Name, photo and signature" }
                    }
                }
            }
            SampleCard {
                caption: "Progress: linear 40 %, indeterminate (static), spinner"
                width: win.columnWidth
                Column {
                    width: parent.width
                    spacing: 16
                    SovraProgressBar { width: parent.width; value: 0.4 }
                    SovraProgressBar { width: parent.width; indeterminate: true }
                    Row { spacing: 16; SovraSpinner {} SovraSpinner { width: 36; height: 36; strokeWidth: 3 } }
                }
            }
            SampleCard {
                caption: "Snack bar"
                width: win.columnWidth
                Item {
                    width: parent.width
                    height: 80
                    SovraSnackBar {
                        Component.onCompleted: show("Message moved to Archive — the server said <b>ok</b>", "Undo", function () {})
                    }
                }
            }
        }
    }

    // ---------------------------------------------------------------- popups
    Component {
        id: menuSheet
        Item {
            width: flow.width
            height: 320
            Inbox.SovraButton { id: menuAnchor; text: "Menu" }
            SovraMenu {
                id: menu
                y: menuAnchor.height + 4
                parent: menuAnchor
                SovraMenuItem { text: "Reply"; iconName: "reply" }
                SovraMenuItem { text: "Forward"; iconName: "forward" }
                SovraMenuItem { text: "Mark as unread"; iconName: "mark_email_unread_outlined"; checkable: true; checked: true }
                SovraMenuItem { text: "Delete"; iconName: "delete_outline"; destructive: true }
            }
            Component.onCompleted: menu.open()
        }
    }
    Component {
        id: dialogSheet
        Item {
            width: flow.width
            height: 360
            Accounts.SovraDialog {
                id: dialog
                title: "Delete this message?"
                message: "It is moved to the trash and removed after 30 days."
                footer: Row {
                    layoutDirection: Qt.RightToLeft
                    padding: 12
                    spacing: 8
                    SovraTextButton { text: "Delete"; labelColor: AppColors.danger }
                    SovraTextButton { text: "Cancel" }
                }
            }
            Component.onCompleted: dialog.open()
        }
    }
    Component {
        id: bottomSheet
        Item {
            width: flow.width
            height: 360
            SovraBottomSheet {
                id: sheet
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    Compose.SheetOption { icon: "photo_camera_outlined"; label: "Camera" }
                    Compose.SheetOption { icon: "photo_library_outlined"; label: "Gallery" }
                    Compose.SheetOption { icon: "attach_file"; label: "File" }
                    Compose.SheetOption { icon: "delete_outline"; label: "Remove"; destructive: true }
                }
            }
            Component.onCompleted: sheet.open()
        }
    }

    // ---------------------------------------------------------------- signature
    // The five templates at the three sizes with photo and logo (small: circle, coral;
    // medium: rounded, green; large: circle and a theme id that names no theme, which
    // draws green), then each template with its image flags set but no images, and the
    // painted icons.
    Component {
        id: signatureSheet
        Flow {
            id: sigFlow
            spacing: 24
            width: flow.width
            readonly property var person: SignatureFormat.fields({
                name: "Nurlan Əliyev", title: "Direktor", company: "Nurlan Tikinti MMC",
                phone: "+994 50 210 11 01", email: "nurlan@nurlan-tikinti.az", web: "nurlan-tikinti.az",
                address: "Bakı, Nizami küç. 1", linkedin: "linkedin.com/in/nurlan",
                instagram: "instagram.com/nurlan.tikinti", facebook: "facebook.com/nurlantikinti",
                photo: true, logo: true })
            readonly property var sizes: [
                { size: "small", photoShape: "circle", themeId: "coral", font: "serif" },
                { size: "medium", photoShape: "rounded", themeId: "green", font: "sans" },
                { size: "large", photoShape: "circle", themeId: "turquoise", font: "modern" }
            ]
            Repeater {
                model: SignatureFormat.templates.length * 3
                SampleCard {
                    readonly property string templateName: SignatureFormat.templates[Math.floor(index / 3)]
                    readonly property var styleValues: sigFlow.sizes[index % 3]
                    caption: templateName + " · " + styleValues.size + " · " + styleValues.photoShape + " · "
                             + styleValues.themeId + " · " + styleValues.font
                    width: win.columnWidth
                    SignaturePreview {
                        width: parent.width
                        template: parent.parent.templateName
                        fields: sigFlow.person
                        style: SignatureFormat.style(parent.parent.styleValues)
                        photoImage: galleryPhoto
                        logoImage: galleryLogo
                    }
                }
            }
            Repeater {
                model: SignatureFormat.templates
                SampleCard {
                    caption: modelData + " · flags set, no images"
                    width: win.columnWidth
                    SignaturePreview {
                        width: parent.width
                        template: modelData
                        fields: sigFlow.person
                        style: SignatureFormat.style({ themeId: "blue" })
                    }
                }
            }
            SampleCard {
                caption: "markup in texts shows as typed; empty name"
                width: win.columnWidth
                Column {
                    width: parent.width
                    spacing: 12
                    SignaturePreview {
                        width: parent.width
                        template: "compact"
                        fields: SignatureFormat.fields({ name: "<b>Ad</b> & Soyad", title: "\"Baş\" <i>mühəndis</i>", phone: "1" })
                    }
                    SignaturePreview {
                        width: parent.width
                        template: "card"
                        fields: SignatureFormat.fields({ name: "", company: "R&D <Lab>" })
                    }
                }
            }
            SampleCard {
                caption: "SignatureIconWidget at 18, 28 and 40, every theme"
                width: win.columnWidth
                Column {
                    spacing: 8
                    Repeater {
                        model: [18, 28, 40]
                        Row {
                            readonly property real side: modelData
                            spacing: 6
                            Repeater {
                                model: ["phone", "mail", "web", "address", "linkedin", "instagram", "youtube", "facebook"]
                                SignatureIconWidget {
                                    icon: modelData
                                    size: parent.side
                                    width: size
                                    height: size
                                    color: SignatureFormat.themes[index].hex
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
