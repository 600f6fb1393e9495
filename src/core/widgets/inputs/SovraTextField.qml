import QtQuick
import QtQuick.Templates as T
import Sovra

// The text field of the toolkit theme: filled with surfaceSunken, outlined with radius 8
// (1 px border; 1.4 px accent while focused; danger with an error), the label floating
// to the top when the field has focus or text, the hint in rowTitle/textMuted and the
// error text (12.5 px, danger) under the field.
T.TextField {
    id: control
    property string label: ""
    Accessible.name: label !== "" ? label : placeholderText
    property string errorText: ""
    property bool outlined: true
    readonly property bool hasError: errorText !== ""
    readonly property bool floating: label !== "" && (activeFocus || text.length > 0 || preeditText.length > 0)
    readonly property real errorHeight: hasError ? errorLabel.implicitHeight + 6 : 0

    implicitWidth: 280
    implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding - errorHeight) + errorHeight
    leftPadding: Theme.fieldPaddingH
    rightPadding: Theme.fieldPaddingH
    topPadding: label !== "" ? Theme.fieldPaddingV + 8 : Theme.fieldPaddingV
    bottomPadding: (label !== "" ? Theme.fieldPaddingV - 4 : Theme.fieldPaddingV) + errorHeight
    bottomInset: errorHeight
    verticalAlignment: TextInput.AlignVCenter
    hoverEnabled: true
    passwordCharacter: "\u2022"

    font: AppTypography.fieldInput.font
    color: enabled ? AppColors.text : AppColors.textMuted
    selectionColor: AppColors.withOpacity(AppColors.accent, 35)
    selectedTextColor: AppColors.text
    placeholderTextColor: AppColors.textMuted
    cursorDelegate: Rectangle {
        width: 1.5
        color: AppColors.accent
        visible: control.activeFocus && control.cursorVisible
    }

    StyledText {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height - control.topPadding - control.bottomPadding
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textStyle: AppTypography.fieldHint
        text: control.placeholderText
        visible: control.text.length === 0 && control.preeditText.length === 0
                 && (control.label === "" || control.floating)
    }

    StyledText {
        id: labelText
        visible: control.label !== ""
        x: control.leftPadding
        textStyle: control.floating ? AppTypography.fieldFloatingLabel : AppTypography.fieldLabel
        // The theme's label colour in every state: focus and errors show in the outline.
        color: AppColors.textSecondary
        text: control.label
        elide: Text.ElideRight
        width: control.width - control.leftPadding - control.rightPadding
        y: control.floating ? 6 : (control.height - control.errorHeight - height) / 2
        Behavior on y { NumberAnimation { duration: (Theme.animate ? 120 : 0) } }
    }

    StyledText {
        id: errorLabel
        visible: control.hasError
        x: Theme.fieldPaddingH
        y: control.height - control.errorHeight + 4
        width: control.width - 2 * Theme.fieldPaddingH
        wrapMode: Text.Wrap
        textStyle: AppTypography.fieldError
        text: control.errorText
    }

    background: Rectangle {
        radius: Theme.fieldRadius
        color: Theme.fieldFill
        border.width: !control.outlined ? 0 : control.activeFocus ? Theme.fieldFocusBorderWidth : Theme.fieldBorderWidth
        border.color: control.hasError ? Theme.fieldErrorBorder
                    : control.activeFocus ? Theme.fieldFocusBorder : Theme.fieldBorder
    }
}
