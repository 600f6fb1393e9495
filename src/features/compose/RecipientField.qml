import QtQuick
import QtQuick.Layouts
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
    property var addresses: []
    property ComposeModel model
    property alias trailing: trailingSlot.data

    /// Where Tab and Shift+Tab go from the typed address.
    property Item nextTab: null
    property Item previousTab: null

    readonly property alias input: input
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
                        focusPolicy: Qt.NoFocus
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
                KeyNavigation.tab: field.nextTab
                KeyNavigation.backtab: field.previousTab
                onTextEdited: {
                    field.model.setPending(field.fieldKey, text)
                    field.model.lookup(field.fieldKey, text)
                }
                onAccepted: field.commitText(text)
                onActiveFocusChanged: {
                    if (!activeFocus && text.trim().length > 0)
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
                delegate: Item {
                    id: suggestion
                    required property string name
                    required property string email
                    objectName: "suggestion"
                    width: suggestionColumn.width
                    height: 48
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
                    MouseArea {
                        anchors.fill: parent
                        onClicked: field.commitText(suggestion.email)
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
