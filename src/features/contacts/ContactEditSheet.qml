import QtQuick
import Sovra
import Sovra.Contacts

// The edit sheet of one contact, or of a new one: the title, the name, the e-mail and the
// phone field, and a row with Delete (an existing contact only) and Save. The e-mail is
// checked only when Save is tapped: a failing address keeps the sheet open with the error
// under the field. The sheet ends in exactly one of saved(…), deleted() or dismissed()
// (closed by dragging, the scrim or Escape); the screen that opened it destroys it then.
SovraBottomSheet {
    id: sheet
    objectName: "contactEditSheet"

    /// The contact to edit; none (isNew) for a new contact.
    property contact contact
    property bool isNew: true
    /// The address test of the e-mail field.
    required property ContactsModel model

    /// The error under the e-mail field after a failed Save, else "".
    property string emailError: ""
    property bool _answered: false

    signal saved(string name, string email, string phone)
    signal deleted()
    signal dismissed()

    function submit() {
        if (!sheet.model.isValidEmail(emailField.text)) {
            sheet.emailError = I18n.l.contactsBadEmail
            emailField.forceActiveFocus()
            return
        }
        sheet.emailError = ""
        sheet._answer(function () { sheet.saved(nameField.text, emailField.text, phoneField.text) })
    }
    function remove() {
        sheet._answer(function () { sheet.deleted() })
    }
    function _answer(report) {
        if (_answered)
            return
        _answered = true
        close()
        report()
    }

    onClosed: if (!_answered) { _answered = true; sheet.dismissed() }

    contentItem: Column {
        id: form
        objectName: "contactForm"
        leftPadding: 24
        rightPadding: 24
        readonly property real fieldWidth: width - leftPadding - rightPadding

        StyledText {
            objectName: "sheetTitle"
            width: form.fieldWidth
            textStyle: AppTypography.navTitle
            text: sheet.isNew ? I18n.l.contactsNew : I18n.l.contactsEdit
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { width: 1; height: 20 }
        SovraTextField {
            id: nameField
            objectName: "nameField"
            width: form.fieldWidth
            label: I18n.l.contactsName
            text: sheet.isNew ? "" : sheet.contact.name
            EnterKey.type: Qt.EnterKeyNext
            onAccepted: emailField.forceActiveFocus()
            KeyNavigation.tab: emailField
        }
        Item { width: 1; height: 16 }
        SovraTextField {
            id: emailField
            objectName: "emailField"
            width: form.fieldWidth
            label: I18n.l.contactsEmail
            text: sheet.isNew ? "" : sheet.contact.email
            errorText: sheet.emailError
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            EnterKey.type: Qt.EnterKeyNext
            onAccepted: phoneField.forceActiveFocus()
            KeyNavigation.tab: phoneField
        }
        Item { width: 1; height: 16 }
        SovraTextField {
            id: phoneField
            objectName: "phoneField"
            width: form.fieldWidth
            label: I18n.l.contactsPhone
            text: sheet.isNew || sheet.contact.phone === undefined || sheet.contact.phone === null
                  ? "" : String(sheet.contact.phone)
            inputMethodHints: Qt.ImhDialableCharactersOnly
            EnterKey.type: Qt.EnterKeyDone
            onAccepted: sheet.submit()
        }
        Item { width: 1; height: 24 }
        Item {
            width: form.fieldWidth
            height: Math.max(deleteButton.implicitHeight, saveButton.implicitHeight)
            SovraTextButton {
                id: deleteButton
                objectName: "deleteButton"
                visible: !sheet.isNew
                anchors.verticalCenter: parent.verticalCenter
                text: I18n.l.contactsDelete
                labelColor: AppColors.danger
                onClicked: sheet.remove()
            }
            PrimaryButton {
                id: saveButton
                objectName: "saveButton"
                width: implicitWidth
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                label: I18n.l.contactsSave
                onClicked: sheet.submit()
            }
        }
        Item { width: 1; height: 12 }
    }

    Component.onCompleted: if (sheet.isNew) nameField.forceActiveFocus()
}
