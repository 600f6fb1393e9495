import QtQuick
import Sovra
import Sovra.Signature

// The designed signature's controls, top to bottom: the template tiles; the design (colour,
// size, font, photo shape, the photo's switch); the logo and its switch; the details.
Column {
    id: controls
    required property SignatureEditorModel editor
    /// The name field's text input, for the first focus.
    readonly property Item firstField: details.firstField
    /// The logo button was tapped.
    signal logoRequested(bool hasLogo)

    component Section: StyledText {
        topPadding: 24
        bottomPadding: 12
        textStyle: AppTypography.sectionTitle
    }
    component Label: StyledText {
        bottomPadding: 8
        textStyle: AppTypography.meta
    }
    component Gap: Item { width: 1; height: 16 }

    Section { topPadding: 0; text: I18n.l.sigTemplate }
    SignatureTemplateTiles { editor: controls.editor }

    Section { text: I18n.l.sigDesign }
    Label { text: I18n.l.sigColour }
    SignatureThemeSwatches { editor: controls.editor }
    Gap {}
    Label { text: I18n.l.sigSize }
    SignatureChoiceChips {
        values: [SignatureChoice.Small, SignatureChoice.Medium, SignatureChoice.Large]
        current: controls.editor.style.size
        labelOf: (v) => v === SignatureChoice.Small ? I18n.l.sigSizeSmall
                      : v === SignatureChoice.Large ? I18n.l.sigSizeLarge : I18n.l.sigSizeMedium
        nameOf: (v) => SignatureFormat.sizeName(v)
        onPicked: (v) => controls.editor.setSize(v)
    }
    Gap {}
    Label { text: I18n.l.sigFont }
    SignatureChoiceChips {
        values: [SignatureChoice.Sans, SignatureChoice.Serif, SignatureChoice.Modern]
        current: controls.editor.style.font
        labelOf: (v) => v === SignatureChoice.Serif ? "Serif" : v === SignatureChoice.Modern ? "Modern" : "Sans"
        nameOf: (v) => SignatureFormat.fontName(v)
        onPicked: (v) => controls.editor.setFont(v)
    }
    Gap {}
    Label { text: I18n.l.sigPhotoShape }
    SignatureChoiceChips {
        values: [SignatureChoice.Circle, SignatureChoice.Rounded]
        current: controls.editor.style.photoShape
        labelOf: (v) => v === SignatureChoice.Circle ? I18n.l.sigShapeCircle : I18n.l.sigShapeRounded
        nameOf: (v) => SignatureFormat.shapeName(v)
        onPicked: (v) => controls.editor.setPhotoShape(v)
    }
    Item { width: 1; height: 8 }
    SignatureSwitchRow {
        objectName: "photoSwitch"
        title: I18n.l.sigIncludePhoto
        hint: controls.editor.hasPhoto ? "" : I18n.l.sigIncludePhotoHint
        enabled: controls.editor.hasPhoto
        on: controls.editor.includePhoto && controls.editor.hasPhoto
        onToggled: (v) => controls.editor.includePhoto = v
    }

    Section { text: I18n.l.sigLogo }
    SignatureLogoControls {
        editor: controls.editor
        onLogoRequested: (hasLogo) => controls.logoRequested(hasLogo)
    }
    SignatureSwitchRow {
        objectName: "logoSwitch"
        title: I18n.l.sigIncludeLogo
        enabled: controls.editor.hasLogo
        on: controls.editor.includeLogo && controls.editor.hasLogo
        onToggled: (v) => controls.editor.includeLogo = v
    }

    Section { text: I18n.l.sigDetails }
    SignatureDetailFields { id: details; editor: controls.editor }
}
