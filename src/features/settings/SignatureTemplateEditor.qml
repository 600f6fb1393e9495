import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Settings

// The designed signature's controls and its live preview: side by side from 900 px (the
// controls left, the preview right, each scrolling), else one list with the preview first.
Item {
    id: root
    objectName: "templateEditor"
    required property SignatureEditorModel editor
    /// The logo button was tapped; the page asks what to do.
    signal logoRequested(bool hasLogo)

    readonly property bool wide: width >= 900
    readonly property var templateLabels: ({ pro: "Pro", classic: I18n.l.sigTplClassic, minimal: I18n.l.sigTplMinimal,
                                              card: I18n.l.sigTplCard, compact: I18n.l.sigTplCompact })
    readonly property var sizeLabels: ({ small: I18n.l.sigSizeSmall, medium: I18n.l.sigSizeMedium,
                                          large: I18n.l.sigSizeLarge })
    readonly property var fontLabels: ({ sans: "Sans", serif: "Serif", modern: "Modern" })
    readonly property var shapeLabels: ({ circle: I18n.l.sigShapeCircle, rounded: I18n.l.sigShapeRounded })

    /// The first text field (the name), once made.
    property Item firstField: null
    /// Puts the keyboard on the name field.
    function focusFirstField() {
        if (root.firstField)
            root.firstField.forceActiveFocus(Qt.TabFocusReason)
    }

    // The keyboard's focus never goes out of sight, in either layout's column.
    KeepInView { within: root }

    // ---- the preview panel -------------------------------------------------------------
    Component {
        id: previewPanel
        Column {
            spacing: 12
            StyledText {
                text: I18n.l.sigPreview
                textStyle: AppTypography.sectionTitle
            }
            Rectangle {
                objectName: "previewBox"
                width: parent.width
                height: preview.implicitHeight + 40
                color: "#FFFFFF"
                radius: 12
                border.width: 1
                border.color: AppColors.border
                SignaturePreview {
                    id: preview
                    objectName: "signaturePreview"
                    x: 20
                    y: 20
                    width: parent.width - 40
                    height: implicitHeight
                    template: root.editor.templateName
                    fields: root.editor.fields
                    style: root.editor.style
                    photoImage: root.editor.includePhoto ? root.editor.photoBytes : null
                    logoImage: root.editor.includeLogo ? root.editor.logoBytes : null
                }
            }
        }
    }

    // ---- the control rows ----------------------------------------------------------------
    component Section: StyledText {
        topPadding: 24
        bottomPadding: 12
        textStyle: AppTypography.sectionTitle
    }
    component Label: StyledText {
        bottomPadding: 8
        textStyle: AppTypography.meta
    }
    component Chips: Flow {
        id: chips
        property var values: []
        property string current: ""
        property var labels: ({})
        signal picked(string value)
        width: parent ? parent.width : 0
        spacing: 8
        Repeater {
            model: chips.values
            Chip {
                required property string modelData
                objectName: "chip_" + modelData
                label: chips.labels[modelData] || modelData
                selected: modelData === chips.current
                onTap: chips.picked(modelData)
            }
        }
    }
    Component {
        id: controls
        Column {
            Section { topPadding: 0; text: I18n.l.sigTemplate }
            // Every tile whole, in as many rows as the width needs (a strip that scrolled
            // sideways cut the last ones off, and the keyboard's focus went out of sight).
            Flow {
                objectName: "templateStrip"
                width: parent.width
                spacing: 12
                Repeater {
                    model: SignatureFormat.templates
                    TemplateThumb {
                        required property string modelData
                        objectName: "thumb_" + modelData
                        template: modelData
                        style: root.editor.style
                        label: root.templateLabels[modelData]
                        selected: root.editor.templateName === modelData
                        onTap: root.editor.templateName = modelData
                    }
                }
            }
            Section { text: I18n.l.sigDesign }
            Label { text: I18n.l.sigColour }
            Flow {
                width: parent.width
                spacing: 12
                Repeater {
                    model: SignatureFormat.themes
                    Swatch {
                        required property var modelData
                        objectName: "swatch_" + modelData.id
                        swatchColor: modelData.hex
                        name: I18n.l.sigColour + ": " + modelData.id
                        selected: root.editor.style.themeId === modelData.id
                        onTap: root.editor.setTheme(modelData.id)
                    }
                }
            }
            Item { width: 1; height: 16 }
            Label { text: I18n.l.sigSize }
            Chips {
                values: ["small", "medium", "large"]
                current: root.editor.style.size
                labels: root.sizeLabels
                onPicked: (v) => root.editor.setSize(v)
            }
            Item { width: 1; height: 16 }
            Label { text: I18n.l.sigFont }
            Chips {
                values: ["sans", "serif", "modern"]
                current: root.editor.style.font
                labels: root.fontLabels
                onPicked: (v) => root.editor.setFont(v)
            }
            Item { width: 1; height: 16 }
            Label { text: I18n.l.sigPhotoShape }
            Chips {
                values: ["circle", "rounded"]
                current: root.editor.style.photoShape
                labels: root.shapeLabels
                onPicked: (v) => root.editor.setPhotoShape(v)
            }
            Item { width: 1; height: 8 }
            SignatureSwitchRow {
                objectName: "photoSwitch"
                title: I18n.l.sigIncludePhoto
                hint: root.editor.hasPhoto ? "" : I18n.l.sigIncludePhotoHint
                enabled: root.editor.hasPhoto
                on: root.editor.includePhoto && root.editor.hasPhoto
                onToggled: (v) => root.editor.includePhoto = v
            }
            Section { text: I18n.l.sigLogo }
            Row {
                width: parent.width
                spacing: 12
                Rectangle {
                    objectName: "logoTile"
                    width: 72
                    height: 72
                    radius: 8
                    color: "#FFFFFF"
                    border.width: 1
                    border.color: AppColors.border
                    SovraSpinner {
                        objectName: "logoSpinner"
                        visible: root.editor.logoBusy
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        strokeWidth: 2
                    }
                    SignatureImage {
                        objectName: "logoImage"
                        visible: !root.editor.logoBusy && root.editor.hasLogo
                        anchors.fill: parent
                        anchors.margins: 8
                        fit: true
                        source: root.editor.hasLogo ? root.editor.logoBytes : null
                    }
                    AppIcon {
                        objectName: "logoPlaceholder"
                        visible: !root.editor.logoBusy && !root.editor.hasLogo
                        anchors.centerIn: parent
                        name: "photo_library"
                        size: 28
                        color: AppColors.textMuted
                    }
                }
                Column {
                    width: parent.width - 84
                    spacing: 8
                    StyledText {
                        objectName: "noLogoText"
                        visible: !root.editor.hasLogo
                        width: parent.width
                        text: I18n.l.sigNoLogo
                        textStyle: AppTypography.rowSubtitle
                        wrapMode: Text.Wrap
                    }
                    GradientPill {
                        objectName: "logoButton"
                        label: root.editor.hasLogo ? I18n.l.sigReplaceLogo : I18n.l.sigUploadLogo
                        enabled: !root.editor.logoBusy
                        onTap: root.logoRequested(root.editor.hasLogo)
                    }
                }
            }
            SignatureSwitchRow {
                objectName: "logoSwitch"
                title: I18n.l.sigIncludeLogo
                enabled: root.editor.hasLogo
                on: root.editor.includeLogo && root.editor.hasLogo
                onToggled: (v) => root.editor.includeLogo = v
            }
            Section { text: I18n.l.sigDetails }
            SignatureDetailField {
                objectName: "nameField"; label: I18n.l.sigFullName; icon: "person_outline"
                value: root.editor.name; hints: Qt.ImhNone
                onEdited: (t) => root.editor.name = t
                Component.onCompleted: root.firstField = input
            }
            SignatureDetailField {
                objectName: "titleField"; label: I18n.l.sigJobTitle; icon: "work_outline"
                value: root.editor.title
                onEdited: (t) => root.editor.title = t
            }
            SignatureDetailField {
                objectName: "companyField"; label: I18n.l.sigCompany; icon: "business"
                value: root.editor.company
                onEdited: (t) => root.editor.company = t
            }
            SignatureDetailField {
                objectName: "phoneField"; label: I18n.l.sigPhone; icon: "phone"
                value: root.editor.phone; hints: Qt.ImhDialableCharactersOnly
                onEdited: (t) => root.editor.phone = t
            }
            SignatureDetailField {
                objectName: "webField"; label: I18n.l.sigWebsite; icon: "public"
                value: root.editor.web; hints: Qt.ImhUrlCharactersOnly
                onEdited: (t) => root.editor.web = t
            }
            SignatureDetailField {
                objectName: "addressField"; label: I18n.l.sigAddress; icon: "location_on"
                value: root.editor.address
                onEdited: (t) => root.editor.address = t
            }
            Item { width: 1; height: 8 }
            SignatureDetailField {
                objectName: "linkedinField"; label: "LinkedIn"; sigIcon: "linkedin"; iconColor: root.editor.themeHex; hint: I18n.l.sigProfileLink
                value: root.editor.linkedin; hints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                onEdited: (t) => root.editor.linkedin = t
            }
            SignatureDetailField {
                objectName: "instagramField"; label: "Instagram"; sigIcon: "instagram"; iconColor: root.editor.themeHex; hint: I18n.l.sigProfileLink
                value: root.editor.instagram; hints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                onEdited: (t) => root.editor.instagram = t
            }
            SignatureDetailField {
                objectName: "youtubeField"; label: "YouTube"; sigIcon: "youtube"; iconColor: root.editor.themeHex; hint: I18n.l.sigProfileLink
                value: root.editor.youtube; hints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                onEdited: (t) => root.editor.youtube = t
            }
            SignatureDetailField {
                objectName: "facebookField"; label: "Facebook"; sigIcon: "facebook"; iconColor: root.editor.themeHex; hint: I18n.l.sigProfileLink
                value: root.editor.facebook; hints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                onEdited: (t) => root.editor.facebook = t
            }
        }
    }

    // ---- the two layouts -------------------------------------------------------------------
    Loader {
        anchors.fill: parent
        sourceComponent: root.wide ? wideLayout : narrowLayout
    }
    Component {
        id: wideLayout
        Row {
            objectName: "wideLayout"
            Flickable {
                objectName: "controlsColumn"
                width: parent.width * 5 / 11
                height: parent.height
                contentHeight: leftCol.height + 48
                clip: true
                T.ScrollBar.vertical: T.ScrollBar {}
                Loader {
                    id: leftCol
                    x: 16
                    y: 16
                    width: parent.width - 28
                    sourceComponent: controls
                }
            }
            Flickable {
                objectName: "previewColumn"
                width: parent.width * 6 / 11
                height: parent.height
                contentHeight: rightCol.height + 48
                clip: true
                Loader {
                    id: rightCol
                    x: 12
                    y: 16
                    width: parent.width - 28
                    sourceComponent: previewPanel
                }
            }
        }
    }
    Component {
        id: narrowLayout
        Flickable {
            objectName: "narrowLayout"
            contentHeight: col.height + 48
            clip: true
            Column {
                id: col
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 24
                Loader {
                    width: parent.width
                    sourceComponent: previewPanel
                }
                Loader {
                    width: parent.width
                    sourceComponent: controls
                }
            }
        }
    }
}
