import QtQuick
import Sovra

// The search input: one line in rowTitle, a search icon at 20 (textMuted) in front, a
// clear button (close icon at 18, tooltip L.commonClear) while the field holds text,
// 11 above and below, a 1 px border outline (radius 8) when not focused, the focused
// outline and the fill of the text-field theme. Signals: changed(text) on every edit,
// submitted(text) on the action key, clear() from the clear button (the owner clears).
// Escape in the field drops text the user typed (`dropTyped`); any other Escape goes on (to
// the page, which leaves).
Item {
    id: control
    property alias text: input.text
    property string hint: ""
    /// The text the field was opened with (a person's "from:" query): not the user's typing,
    /// so Escape leaves it alone.
    property string openedWith: ""
    /// The field holds text the user typed.
    readonly property bool typed: input.text.length > 0 && input.text !== openedWith
    property alias input: input
    signal changed(string text)
    signal submitted(string text)
    signal clear()

    implicitWidth: 320
    // Dense: the line and 11 above and below it (the regular fields' 48 minimum does not apply).
    implicitHeight: Math.ceil(input.contentHeight) + input.topPadding + input.bottomPadding
    function forceActiveFocus() { input.forceActiveFocus() }

    /// Drops what the user typed: the field goes back to the text it was opened with
    /// (changed()), or, without one, the owner clears it (clear()). False when nothing was typed.
    function dropTyped() {
        if (!control.typed)
            return false
        if (control.openedWith === "") {
            control.clear()
        } else {
            input.text = control.openedWith
            control.changed(control.openedWith)
        }
        return true
    }

    Keys.onEscapePressed: (event) => { event.accepted = control.dropTyped() }

    SovraTextField {
        id: input
        anchors.fill: parent
        placeholderText: control.hint
        leftPadding: 40
        rightPadding: clearButton.visible ? 40 : 12
        topPadding: 11
        bottomPadding: 11
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        EnterKey.type: Qt.EnterKeySearch
        onTextEdited: control.changed(text)
        onAccepted: control.submitted(text)
    }
    Item {
        width: 40
        height: Math.max(40, parent.height)
        anchors.verticalCenter: parent.verticalCenter
        AppIcon {
            anchors.centerIn: parent
            name: "search"
            size: 20
            color: AppColors.textMuted
        }
    }
    SovraIconButton {
        id: clearButton
        visible: input.text.length > 0
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        iconName: "close"
        iconSize: 18
        iconColor: AppColors.textMuted
        tooltip: I18n.l.commonClear
        onClicked: control.clear()
    }
}
