import QtQuick
import Sovra
import Sovra.Signature

// The eight colour themes' swatches, the style's one selected.
Flow {
    id: swatches
    required property SignatureEditorModel editor

    width: parent ? parent.width : 0
    spacing: 12
    Repeater {
        model: SignatureFormat.themes
        Swatch {
            required property signatureTheme modelData
            objectName: "swatch_" + modelData.id
            swatchColor: modelData.hex
            name: I18n.l.sigColour + ": " + modelData.id
            selected: swatches.editor.style.themeId === modelData.id
            onTap: swatches.editor.setTheme(modelData.id)
        }
    }
}
