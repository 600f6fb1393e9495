import QtQuick
import Sovra
import Sovra.Signature

// The company logo: a 72-px tile with the logo (a spinner while it changes, a placeholder
// without one), and beside it the note that there is none and the upload or replace button.
Row {
    id: logoRow
    required property SignatureEditorModel editor
    /// The logo button was tapped.
    signal logoRequested(bool hasLogo)

    width: parent ? parent.width : 0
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
            visible: logoRow.editor.logoBusy
            anchors.centerIn: parent
            width: 20
            height: 20
            strokeWidth: 2
        }
        SignatureImage {
            objectName: "logoImage"
            visible: !logoRow.editor.logoBusy && logoRow.editor.hasLogo
            anchors.fill: parent
            anchors.margins: 8
            fit: true
            source: logoRow.editor.hasLogo ? logoRow.editor.logoBytes : null
        }
        AppIcon {
            objectName: "logoPlaceholder"
            visible: !logoRow.editor.logoBusy && !logoRow.editor.hasLogo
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
            visible: !logoRow.editor.hasLogo
            width: parent.width
            text: I18n.l.sigNoLogo
            textStyle: AppTypography.rowSubtitle
            wrapMode: Text.Wrap
        }
        GradientPill {
            objectName: "logoButton"
            label: logoRow.editor.hasLogo ? I18n.l.sigReplaceLogo : I18n.l.sigUploadLogo
            enabled: !logoRow.editor.logoBusy
            onTap: logoRow.logoRequested(logoRow.editor.hasLogo)
        }
    }
}
