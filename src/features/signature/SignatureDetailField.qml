import QtQuick
import Sovra
import Sovra.Signature

// A person field of the signature: its icon (the app's, or a network's in the theme's
// colour) and the text field.
Item {
    id: field
    property string label: ""
    property string icon: ""
    property string sigIcon: ""
    property string value: ""
    property string hint: ""
    property int hints: Qt.ImhNone
    property color iconColor: "green"
    signal edited(string text)
    /// The text field (the page puts the keyboard on the first one).
    readonly property alias input: input
    width: parent ? parent.width : 0
    implicitHeight: input.implicitHeight + 12
    AppIcon {
        visible: field.icon !== ""
        name: field.icon
        size: 20
        color: AppColors.textMuted
        y: (input.height - height) / 2
    }
    SignatureIconWidget {
        visible: field.sigIcon !== ""
        icon: field.sigIcon !== "" ? field.sigIcon : "web"
        size: 20
        width: 20
        height: 20
        x: 12
        color: field.iconColor
        y: (input.height - height) / 2
    }
    SovraTextField {
        id: input
        objectName: field.objectName + "Input"
        x: field.icon !== "" ? 32 : 44
        width: field.width - x
        label: field.label
        Accessible.name: field.label
        placeholderText: field.hint
        text: field.value
        inputMethodHints: field.hints
        onTextEdited: field.edited(text)
    }
}
