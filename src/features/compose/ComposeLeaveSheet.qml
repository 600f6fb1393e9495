import QtQuick
import Sovra
import Sovra.Compose

// The leave question of a compose page with something to lose: save as draft (unless
// an emptied continued draft cannot be stored), discard, or keep writing. A sheet closed
// without an answer keeps writing.
SovraBottomSheet {
    id: sheet
    objectName: "leaveSheet"

    required property ComposeModel model
    property bool offerDraft: true
    /// Whether the question was answered.
    property bool answered: true

    /// "Save as draft" was chosen: resolve by saving.
    signal saveChosen()
    signal discardChosen()
    /// Keep writing, by the button or by closing the sheet.
    signal stayChosen()

    function ask(offerDraft) {
        sheet.offerDraft = offerDraft
        answered = false
        open()
    }
    function _answered() {
        answered = true
        close()
    }

    onClosed: if (!answered) { answered = true; sheet.stayChosen() }

    Column {
        width: parent ? parent.width : 400
        spacing: 12
        Text {
            x: 16
            text: I18n.l.composeLeaveTitle
            color: AppColors.text
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }
        Row {
            x: 16
            spacing: 8
            SheetOption {
                objectName: "leaveSaveDraft"
                visible: sheet.offerDraft
                icon: "drafts"
                label: I18n.l.composeSaveDraft
                onTap: { sheet._answered(); sheet.saveChosen() }
            }
            SheetOption {
                objectName: "leaveDiscard"
                icon: "delete_outline"
                destructive: true
                label: sheet.model.continuedDraft ? I18n.l.composeDiscardChanges : I18n.l.composeDiscard
                onTap: { sheet._answered(); sheet.discardChosen() }
            }
            SheetOption {
                objectName: "leaveStay"
                icon: "edit"
                label: I18n.l.composeKeepWriting
                onTap: { sheet._answered(); sheet.stayChosen() }
            }
        }
    }
}
