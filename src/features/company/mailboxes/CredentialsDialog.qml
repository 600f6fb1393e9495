import QtQuick
import Sovra
import Sovra.Company

// The sign-in details of a mailbox created or re-passworded on this page, to pass on: the
// address and the password (selectable, monospaced), a copy of both, and "Open mail", which
// signs in with them. The view model holds what is shown and drops it when this closes.
MailboxDialog {
    id: dialog
    objectName: "credentialsDialog"
    property MailboxesModel model
    /// "Open mail" was chosen: the page signs in once this has closed.
    property bool openMail: false

    title: model ? (model.shownIsChange ? I18n.l.mbxPasswordSet(model.shownAddress)
                                        : I18n.l.mbxCreated(model.shownAddress)) : ""
    body: Column {
        width: parent ? parent.width : 0
        spacing: 16
        StyledText {
            width: parent.width
            textStyle: AppTypography.rowSubtitle
            text: I18n.l.mbxTellEmployee
            wrapMode: Text.Wrap
        }
        TextEdit {
            objectName: "credentialsText"
            width: parent.width
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font: AppTypography.mono(14).font
            color: AppColors.text
            selectionColor: AppColors.withOpacity(AppColors.accent, 35)
            selectedTextColor: AppColors.text
            text: dialog.model ? I18n.l.mbxEmailAddress + ": " + dialog.model.shownAddress + "\n"
                                 + I18n.l.commonPassword + ": " + dialog.model.shownPassword : ""
        }
    }
    actions: [
        SovraTextButton {
            objectName: "copySignIn"
            Accessible.name: text
            text: I18n.l.mbxCopySignIn
            onClicked: dialog.model.copySignIn()
        },
        SovraTextButton {
            objectName: "credentialsClose"
            Accessible.name: text
            text: I18n.l.commonClose
            onClicked: dialog.close()
        },
        PrimaryButton {
            objectName: "openMail"
            width: implicitWidth
            label: I18n.l.mbxOpenMail
            onClicked: {
                dialog.openMail = true
                dialog.confirm()
            }
        }
    ]
}
