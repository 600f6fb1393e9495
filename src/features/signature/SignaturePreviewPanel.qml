import QtQuick
import Sovra
import Sovra.Signature

// The editor's preview: its title, then the signature as it is being designed in a white
// box (20 inside, corners of 12, a hairline border).
Column {
    id: panel
    required property SignatureEditorModel editor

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
            template: panel.editor.templateName
            fields: panel.editor.fields
            style: panel.editor.style
            photoImage: panel.editor.includePhoto ? panel.editor.photoBytes : null
            logoImage: panel.editor.includeLogo ? panel.editor.logoBytes : null
        }
    }
}
