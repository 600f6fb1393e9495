import QtQuick
import Sovra

// A question before a member action: Cancel, then the confirming button (in the danger
// colour when `destructive`).
MailboxDialog {
    id: dialog
    objectName: "mailboxConfirm"
    property string confirmText: ""
    property bool destructive: false

    actions: [
        SovraTextButton {
            objectName: "confirmCancel"
            Accessible.name: text
            text: I18n.l.commonCancel
            onClicked: dialog.close()
        },
        SovraTextButton {
            objectName: "confirmYes"
            Accessible.name: text
            text: dialog.confirmText
            labelColor: dialog.destructive ? AppColors.danger : Theme.textButtonForeground
            onClicked: dialog.confirm()
        }
    ]
}
