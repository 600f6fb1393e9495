import QtQuick
import Sovra

// Asks for the password of a mailbox whose person never signed in to the app: one obscured
// field, focused; Enter signs in as the button does.
MailboxDialog {
    id: dialog
    objectName: "mailboxPasswordDialog"
    property string address: ""
    readonly property alias password: field.text

    title: I18n.l.mbxOpenMail
    body: SovraTextField {
        id: field
        objectName: "mailboxPassword"
        width: parent ? parent.width : 0
        label: I18n.l.mbxPasswordFor(dialog.address)
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData | Qt.ImhHiddenText
        onAccepted: dialog.confirm()
    }
    onOpened: field.forceActiveFocus()
    actions: [
        SovraTextButton {
            objectName: "mailboxPasswordCancel"
            Accessible.name: text
            text: I18n.l.commonCancel
            onClicked: dialog.close()
        },
        SovraTextButton {
            objectName: "mailboxSignIn"
            Accessible.name: text
            text: I18n.l.mbxSignIn
            onClicked: dialog.confirm()
        }
    ]
}
