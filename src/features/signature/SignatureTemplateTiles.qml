import QtQuick
import Sovra
import Sovra.Signature

// The five templates' tiles, each drawn in the current style. Every tile whole, in as many
// rows as the width needs (a strip that scrolled sideways cut the last ones off, and the
// keyboard's focus went out of sight).
Flow {
    id: tiles
    required property SignatureEditorModel editor

    objectName: "templateStrip"
    width: parent ? parent.width : 0
    spacing: 12

    function labelOf(choice) {
        switch (choice) {
        case SignatureChoice.Pro: return "Pro"
        case SignatureChoice.Minimal: return I18n.l.sigTplMinimal
        case SignatureChoice.Card: return I18n.l.sigTplCard
        case SignatureChoice.Compact: return I18n.l.sigTplCompact
        }
        return I18n.l.sigTplClassic
    }

    Repeater {
        model: [SignatureChoice.Pro, SignatureChoice.Classic, SignatureChoice.Minimal, SignatureChoice.Card,
                SignatureChoice.Compact]
        TemplateThumb {
            required property int modelData
            objectName: "thumb_" + SignatureFormat.templateName(modelData)
            template: modelData
            style: tiles.editor.style
            label: tiles.labelOf(modelData)
            selected: tiles.editor.templateChoice === modelData
            onTap: tiles.editor.templateChoice = modelData
        }
    }
}
