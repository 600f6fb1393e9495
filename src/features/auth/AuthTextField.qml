import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Auth

// An input of the sign-in card in the sign-in palette (`scheme`, an AuthPalette): `field`
// fill, rounded outline (1 px `border`, 1.5 px `accent` while focused, danger with an
// error), typed text in `text`, the hint in `textMuted` and the error
// text under the field. With `revealable` an eye button at its end shows or hides the
// text (the field is then a password field).
T.TextField {
    id: control
    required property AuthPalette scheme
    property string errorText: ""
    property bool revealable: false
    property bool revealed: false
    property string showTip: ""
    property string hideTip: ""

    readonly property bool hasError: errorText !== ""
    readonly property real errorHeight: hasError ? errorLabel.implicitHeight + 6 : 0
    readonly property color dangerColor: AppColors.danger

    implicitWidth: 320
    implicitHeight: 50 + errorHeight
    leftPadding: 14
    rightPadding: revealable ? eye.width + 6 : 14
    topPadding: 0
    bottomPadding: errorHeight
    bottomInset: errorHeight
    verticalAlignment: TextInput.AlignVCenter
    hoverEnabled: true
    selectByMouse: true
    passwordCharacter: "\u2022"
    echoMode: revealable && !revealed ? TextInput.Password : TextInput.Normal

    font: AppTypography.fieldInput.font
    color: scheme.text
    selectionColor: Qt.rgba(scheme.accent.r, scheme.accent.g, scheme.accent.b, 0.35)
    selectedTextColor: scheme.text
    placeholderTextColor: scheme.textMuted
    cursorDelegate: Rectangle {
        width: 1.5
        color: control.scheme.accent
        visible: control.activeFocus && control.cursorVisible
    }

    StyledText {
        id: hint
        x: control.leftPadding
        y: 0
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height - control.errorHeight
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textStyle: AppTypography.fieldHint
        color: control.scheme.textMuted
        text: control.placeholderText
        visible: control.text.length === 0 && control.preeditText.length === 0
    }

    SovraIconButton {
        id: eye
        visible: control.revealable
        anchors.right: parent.right
        anchors.rightMargin: 3
        y: (control.height - control.errorHeight - height) / 2
        iconName: control.revealed ? "visibility_off_outlined" : "visibility_outlined"
        iconColor: control.scheme.textSecondary
        iconSize: 20
        tooltip: control.revealed ? control.hideTip : control.showTip
        onClicked: control.revealed = !control.revealed
    }

    StyledText {
        id: errorLabel
        objectName: "errorText"
        visible: control.hasError
        x: 4
        y: control.height - control.errorHeight + 5
        width: control.width - 8
        wrapMode: Text.Wrap
        textStyle: AppTypography.fieldError
        color: control.dangerColor
        text: control.errorText
    }

    background: Rectangle {
        radius: 12
        color: control.scheme.field
        border.width: control.activeFocus ? 1.5 : 1
        border.color: control.hasError ? control.dangerColor
                    : control.activeFocus ? control.scheme.accent : control.scheme.border
    }
}
