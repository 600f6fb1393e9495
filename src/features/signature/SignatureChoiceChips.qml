import QtQuick
import Sovra.Signature

// One group of choice pills, wrapping as the width needs: a pill per value, the current
// one selected; a tap tells `picked(value)`.
//
//   SignatureChoiceChips { values: [SignatureChoice.Sans, SignatureChoice.Serif]; current: style.font
//                          labelOf: (v) => ...; nameOf: SignatureFormat.fontName }
Flow {
    id: chips
    // The choices in their order: a JS array of one SignatureChoice enumeration's values.
    property var values: []
    property int current: -1
    // The label shown for a value: a function.
    property var labelOf: function (value) { return String(value) }
    // A value's name, which names its pill ("chip_" + name): a function.
    property var nameOf: function (value) { return String(value) }
    signal picked(int value)

    width: parent ? parent.width : 0
    spacing: 8
    Repeater {
        model: chips.values
        Chip {
            required property int modelData
            objectName: "chip_" + chips.nameOf(modelData)
            label: chips.labelOf(modelData)
            selected: modelData === chips.current
            onTap: chips.picked(modelData)
        }
    }
}
