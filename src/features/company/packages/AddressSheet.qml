import QtQuick
import Sovra
import Sovra.Company

// The billing address the hosting API asks for once: first and last name (prefilled from
// the session's name), phone and address. Save closes it only when first name, last name
// and address are given.
SovraBottomSheet {
    id: sheet
    objectName: "addressSheet"

    property PackagesModel model
    property string first: ""
    property string last: ""
    /// Called once with (accepted, first, last, phone, address) when the sheet has closed.
    // A function the opener hands in: QML declares no function type for a property.
    property var answer: null
    property bool _yes: false

    function save() {
        if (!sheet.model.acceptAddress(firstField.text, lastField.text, addressField.text))
            return
        sheet._yes = true
        sheet.close()
    }

    focus: true
    onOpened: firstField.forceActiveFocus()
    onClosed: {
        const answer = sheet.answer
        sheet.answer = null
        if (typeof answer === "function")
            answer(sheet._yes, firstField.text, lastField.text, phoneField.text, addressField.text)
    }

    contentItem: Column {
        leftPadding: 16
        rightPadding: 16
        bottomPadding: 16 + Math.max(0, Qt.inputMethod.keyboardRectangle.height)
        spacing: 14
        readonly property real inner: width - leftPadding - rightPadding

        StyledText {
            objectName: "addressTitle"
            width: parent.inner
            textStyle: AppTypography.adjust(AppTypography.screenTitle, { size: 22 })
            text: I18n.l.orderBillingTitle
        }
        StyledText {
            width: parent.inner
            textStyle: AppTypography.bodyMuted
            wrapMode: Text.Wrap
            text: I18n.l.orderBillingHint
        }
        Row {
            width: parent.inner
            spacing: 12
            SovraTextField {
                id: firstField
                objectName: "addressFirst"
                Accessible.name: label !== "" ? label : placeholderText
                width: (parent.width - 12) / 2
                label: I18n.l.orderFirstName
                text: sheet.first
            }
            SovraTextField {
                id: lastField
                objectName: "addressLast"
                Accessible.name: label !== "" ? label : placeholderText
                width: (parent.width - 12) / 2
                label: I18n.l.orderLastName
                text: sheet.last
            }
        }
        SovraTextField {
            id: phoneField
            objectName: "addressPhone"
            Accessible.name: label !== "" ? label : placeholderText
            width: parent.inner
            label: I18n.l.orderPhone
            inputMethodHints: Qt.ImhDialableCharactersOnly
        }
        SovraTextField {
            id: addressField
            objectName: "addressLine"
            Accessible.name: label !== "" ? label : placeholderText
            width: parent.inner
            label: I18n.l.orderAddress
            onAccepted: sheet.save()
        }
        PrimaryButton {
            objectName: "addressSave"
            width: parent.inner
            label: I18n.l.commonSave
            onClicked: sheet.save()
        }
    }
}
