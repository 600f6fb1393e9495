import QtQuick
import Sovra

// A member's name and position in a bottom sheet: the address as its title, the two fields
// prefilled, and Save, which closes it with true.
SovraBottomSheet {
    id: sheet
    objectName: "memberEditSheet"
    property string address: ""
    property alias fullName: nameField.text
    property alias jobTitle: positionField.text
    /// Called once with true (Save) or false when the sheet has closed.
    // A function the opener hands in: QML declares no function type for a property.
    property var answer: null
    property bool _yes: false
    focus: true

    onOpened: nameField.forceActiveFocus()
    onClosed: {
        const answer = sheet.answer
        sheet.answer = null
        if (typeof answer === "function")
            answer(sheet._yes)
    }

    contentItem: Column {
        leftPadding: 20
        rightPadding: 20
        spacing: 16
        readonly property real inner: width - leftPadding - rightPadding
        StyledText {
            objectName: "editTitle"
            width: parent.inner
            textStyle: AppTypography.adjust(AppTypography.screenTitle, { size: 22 })
            text: sheet.address
            elide: Text.ElideMiddle
        }
        SovraTextField {
            id: nameField
            objectName: "editName"
            Accessible.name: label !== "" ? label : placeholderText
            width: parent.inner
            label: I18n.l.mbxFullName
            inputMethodHints: Qt.ImhNoPredictiveText
            onAccepted: positionField.forceActiveFocus()
        }
        SovraTextField {
            id: positionField
            objectName: "editPosition"
            Accessible.name: label !== "" ? label : placeholderText
            width: parent.inner
            label: I18n.l.mbxPosition
            placeholderText: I18n.l.mbxPositionHint
            onAccepted: saveButton.clicked()
        }
        PrimaryButton {
            id: saveButton
            objectName: "editSave"
            width: parent.inner
            label: I18n.l.commonSave
            onClicked: {
                sheet._yes = true
                sheet.close()
            }
        }
    }
}
