import QtQuick
import Sovra
import Sovra.Auth

// The six-box code input of the two-step screen. The typing goes into a transparent
// input over the boxes that takes digits only, at most six, and shows no cursor and no
// selection; box i shows the i-th digit. Borders: danger with an error, accent for the
// box that the next digit goes into (while the input has the focus), else the border
// colour; changes animate over 120 ms.
Item {
    id: field
    property alias text: input.text
    property bool hasError: false
    property bool inputEnabled: true
    readonly property int length: 6
    readonly property bool inputFocused: input.activeFocus
    /// The text reached six digits.
    signal completed()
    /// Enter was pressed.
    signal submitted()

    function clear() { input.clear() }
    function focusInput() { input.forceActiveFocus() }

    implicitWidth: 6 * 52 + 5 * 10
    implicitHeight: 60
    Accessible.ignored: true

    Row {
        id: boxes
        anchors.fill: parent
        spacing: 10
        Repeater {
            model: field.length
            Rectangle {
                objectName: "codeBox" + index
                readonly property bool isCurrent: input.activeFocus && index === input.text.length
                width: (boxes.width - (field.length - 1) * boxes.spacing) / field.length
                height: boxes.height
                radius: 12
                color: AppColors.surfaceSunken
                opacity: field.inputEnabled ? 1 : 0.6
                border.color: field.hasError ? AppColors.danger : isCurrent ? AppColors.accent : AppColors.border
                border.width: field.hasError || isCurrent ? 2 : 1
                Behavior on border.color { ColorAnimation { duration: Theme.animate ? 120 : 0 } }
                Behavior on border.width { NumberAnimation { duration: Theme.animate ? 120 : 0 } }
                StyledText {
                    anchors.centerIn: parent
                    textStyle: AppTypography.mono(24, AppColors.text)
                    text: index < input.text.length ? input.text.charAt(index) : ""
                }
            }
        }
    }

    TextInput {
        id: input
        objectName: "codeInput"
        anchors.fill: parent
        enabled: field.inputEnabled
        color: "transparent"
        selectionColor: "transparent"
        selectedTextColor: "transparent"
        selectByMouse: false
        cursorDelegate: Item {}
        maximumLength: field.length
        validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
        EnterKey.type: Qt.EnterKeyGo
        activeFocusOnTab: true
        Accessible.role: Accessible.EditableText
        Accessible.name: I18n.l.tfaCodeLabel
        onTextChanged: {
            if (text.length === field.length)
                field.completed()
        }
        Keys.onReturnPressed: field.submitted()
        Keys.onEnterPressed: field.submitted()
    }
}
