import QtQuick
import Sovra
import Sovra.Company

// A new password for a person's mailbox: the generated one in clear (monospaced), which the
// manager may type over or generate anew. Save closes with true only from 8 characters on.
MailboxDialog {
    id: dialog
    objectName: "passwordChangeDialog"
    /// The page's view model (new passwords, the length rule).
    property MailboxesModel model
    property string address: ""
    readonly property alias password: field.text

    title: I18n.l.mbxChangePassword
    body: Column {
        width: parent ? parent.width : 0
        spacing: 6
        SovraTextField {
            id: field
            objectName: "passwordField"
            Accessible.name: label !== "" ? label : placeholderText
            width: parent.width
            label: I18n.l.commonPassword
            font: AppTypography.mono(15).font
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
            rightPadding: 48
            SovraIconButton {
                objectName: "regenerate"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: Math.max(0, (parent.height - parent.errorHeight - height) / 2)
                iconName: "refresh"
                tooltip: I18n.l.commonRefresh
                onClicked: field.text = dialog.model.newPassword()
            }
            onAccepted: saveButton.clicked()
        }
        StyledText {
            objectName: "passwordAddress"
            width: parent.width
            leftPadding: 4
            textStyle: AppTypography.rowSubtitle
            text: dialog.address
            elide: Text.ElideMiddle
        }
    }
    actions: [
        SovraTextButton {
            objectName: "passwordCancel"
            Accessible.name: text
            text: I18n.l.commonCancel
            onClicked: dialog.close()
        },
        SovraTextButton {
            id: saveButton
            objectName: "passwordSave"
            Accessible.name: text
            text: I18n.l.commonSave
            onClicked: {
                if (dialog.model && dialog.model.passwordAcceptable(field.text))
                    dialog.confirm()
            }
        }
    ]
    onOpened: field.forceActiveFocus()
    Component.onCompleted: field.text = model ? model.newPassword() : ""
}
