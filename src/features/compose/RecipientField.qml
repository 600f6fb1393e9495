import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Sovra
import Sovra.People
import Sovra.Compose

// One recipient row (_RecipientField): the label, the chips, the typed address and the
// suggestions. The typed text is mirrored into the window's pending map at every
// keystroke; a comma, a blank, Enter, a suggestion or leaving the field makes a chip.
Column {
    id: field

    property string label: ""
    property string fieldKey: "to"
    // The model's QVariantList of mailAddress: Qt 6.4 does not turn such a list into a
    // list<mailAddress> (it arrives empty).
    property var addresses: []
    property ComposeModel model
    property alias trailing: trailingSlot.data


    readonly property alias input: input
    /// The keyboard went from the typed address into its suggestions: the text stays typed.
    property bool browsing: false
    readonly property string pendingText: model ? (model.pending[fieldKey] || "") : ""

    width: parent ? parent.width : 400

    // _commit: the chip also ends the field's lookup and its suggestions.
    function commitText(text) {
        if (text.trim().length === 0)
            return
        model.commit(fieldKey, text)
        input.clear()
    }

    // Cleared from outside: a send, a save or leaving the field turned the text into a chip.
    onPendingTextChanged: {
        if (pendingText.length === 0 && input.text.length > 0) {
            input.clear()
            model.endLookup(fieldKey)
        }
    }

    Item {
        width: parent.width
        height: Math.max(48, flow.height + 16)

        Text {
            id: labelText
            objectName: "recipientLabel"
            width: 46
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: field.label
            color: AppColors.textMuted
            font.pixelSize: 14
        }

        Flow {
            id: flow
            anchors.left: labelText.right
            anchors.right: trailingSlot.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Repeater {
                model: field.addresses
                delegate: Rectangle {
                    objectName: "chip"
                    height: 30
                    radius: 15
                    color: AppColors.accentSoft
                    width: chipText.implicitWidth + 40
                    Text {
                        id: chipText
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.display
                        color: AppColors.text
                        font.pixelSize: 13
                    }
                    SovraIconButton {
                        objectName: "chipRemove"
                        width: 26
                        height: 26
                        iconSize: 14
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "close"
                        Accessible.name: I18n.l.switcherRemove + " " + modelData.display
                        onClicked: field.model.removeRecipient(field.fieldKey, index)
                    }
                }
            }
            TextInput {
                id: input
                objectName: "recipientInput"
                width: Math.max(130, Math.min(260, flow.width))
                height: 30
                verticalAlignment: TextInput.AlignVCenter
                color: AppColors.text
                font.pixelSize: 14
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                clip: true
                validator: RecipientValidator {
                    // The input refused the separator; the chip comes after this frame.
                    onSeparated: function (text) { Qt.callLater(field.commitText, text) }
                }
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: field.label
                // Down goes into the suggestions.
                Keys.onDownPressed: (event) => {
                    const first = suggestions.count > 0 ? suggestions.itemAt(0) : null
                    if (first) {
                        field.browsing = true
                        first.forceActiveFocus(Qt.TabFocusReason)
                    }
                    else
                        event.accepted = false
                }
                onTextEdited: {
                    field.model.setPending(field.fieldKey, text)
                    field.model.lookup(field.fieldKey, text)
                }
                onAccepted: field.commitText(text)
                onActiveFocusChanged: {
                    if (activeFocus)
                        field.browsing = false
                    else if (text.trim().length > 0 && !field.browsing)
                        field.model.commitField(field.fieldKey)
                }
                Text {
                    anchors.fill: parent
                    verticalAlignment: Text.AlignVCenter
                    visible: input.text.length === 0
                    text: I18n.l.composeAddressHint
                    color: AppColors.textMuted
                    font.pixelSize: 14
                }
            }
        }

        Row {
            id: trailingSlot
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    // The suggestions are the model's, which drops an answer that a newer lookup or a chip
    // has left behind.
    Rectangle {
        objectName: "suggestionBox"
        visible: suggestions.count > 0
        width: parent.width - 32
        x: 16
        height: visible ? suggestionColumn.height + 2 : 0
        color: AppColors.surface
        border.color: AppColors.border
        radius: 8
        Column {
            id: suggestionColumn
            y: 1
            width: parent.width
            Repeater {
                id: suggestions
                model: field.model ? field.model.suggestionsOf(field.fieldKey) : null
                // A suggestion takes the focus from the typed address by Down; Up and Down move
                // between them, Enter or Space picks one, Escape goes back to the address.
                delegate: T.AbstractButton {
                    id: suggestion
                    required property string name
                    required property string email
                    required property int index
                    objectName: "suggestion"
                    width: suggestionColumn.width
                    height: 48
                    hoverEnabled: true
                    // A tap leaves the focus in the typed address.
                    focusPolicy: Qt.TabFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: name.trim().length > 0 ? name.trim() + ", " + email : email
                    onClicked: {
                        input.forceActiveFocus()
                        field.commitText(suggestion.email)
                    }
                    Keys.onUpPressed: index > 0 ? suggestions.itemAt(index - 1).forceActiveFocus(Qt.TabFocusReason)
                                                : input.forceActiveFocus()
                    Keys.onDownPressed: if (index + 1 < suggestions.count) suggestions.itemAt(index + 1).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onEscapePressed: input.forceActiveFocus()
                    Ink {
                        hovered: suggestion.hovered
                        pressed: suggestion.down
                        focused: suggestion.visualFocus
                    }
                    PersonAvatar {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        size: 30
                        name: suggestion.name.length > 0 ? suggestion.name : suggestion.email
                        email: suggestion.email
                    }
                    Column {
                        x: 54
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            text: suggestion.name.trim().length > 0 ? suggestion.name.trim() : suggestion.email
                            color: AppColors.text
                            font.pixelSize: 14
                        }
                        Text {
                            visible: suggestion.name.length > 0
                            text: suggestion.email
                            color: AppColors.textMuted
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }
    }

    // The hairline takes a whole pixel of the column, so that the rows below stay on whole
    // pixels and their own hairlines are drawn (one at a half pixel falls between rows).
    Item {
        width: parent.width
        height: 1
        AppDivider { width: parent.width }
    }
}
