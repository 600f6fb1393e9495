import QtQuick
import QtQuick.Controls.Basic as C
import Sovra
import Sovra.Signature
import Sovra.Compose

// The compose page's form under its title bar: the notices, the recipient fields, the
// subject with the attach button, the attachments, the body, the designed signature and
// the quoted message, scrolled as one.
Flickable {
    id: scroller
    objectName: "composeScroller"

    required property ComposeModel model
    /// The page has put the state's texts into the fields; only then do edits of the body
    /// go back to the state.
    property bool filled: false
    property bool showBcc: false

    readonly property alias toField: toField
    readonly property alias ccField: ccField
    readonly property alias bccField: bccField
    readonly property alias subjectField: subjectField
    readonly property alias bodyField: bodyField

    signal attachRequested()

    function fieldFocused() {
        return toField.input.activeFocus || ccField.input.activeFocus || bccField.input.activeFocus
            || subjectField.activeFocus || bodyField.activeFocus
    }

    contentHeight: list.height + 56
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: list
        width: scroller.width

        ErrorBanner {
            objectName: "scheduledNotice"
            visible: scroller.model.showScheduledNotice
            width: parent.width
            tone: "info"
            message: I18n.l.composeScheduledNotice
        }
        ErrorBanner {
            objectName: "errorBanner"
            visible: scroller.model.errorText.length > 0
            width: parent.width
            tone: "danger"
            message: scroller.model.errorText
        }

        RecipientField {
            id: toField
            objectName: "toField"
            label: I18n.l.composeTo
            fieldKey: "to"
            addresses: scroller.model.to
            model: scroller.model
            trailing: SovraTextButton {
                objectName: "ccToggle"
                Accessible.name: text
                text: scroller.model.showCc ? I18n.l.composeHide : I18n.l.composeCc
                onClicked: {
                    if (scroller.model.showCc)
                        scroller.showBcc = false
                    scroller.model.toggleCc()
                }
            }
        }
        RecipientField {
            id: ccField
            objectName: "ccField"
            visible: scroller.model.showCc
            label: I18n.l.composeCc
            fieldKey: "cc"
            addresses: scroller.model.cc
            model: scroller.model
            trailing: SovraTextButton {
                objectName: "bccToggle"
                Accessible.name: text
                text: scroller.showBcc ? I18n.l.composeHideBcc : I18n.l.composeBccToggle
                onClicked: scroller.showBcc = !scroller.showBcc
            }
        }
        RecipientField {
            id: bccField
            objectName: "bccField"
            visible: scroller.model.showCc && scroller.showBcc
            label: I18n.l.composeBcc
            fieldKey: "bcc"
            addresses: scroller.model.bcc
            model: scroller.model
        }

        Item {
            width: parent.width
            height: 52
            TextInput {
                id: subjectField
                objectName: "subjectField"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: attachButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                color: AppColors.text
                font.pixelSize: 15
                font.weight: Font.DemiBold
                clip: true
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: I18n.l.composeSubject
                onAccepted: bodyField.forceActiveFocus()
                onTextEdited: scroller.model.setSubject(text)
                Text {
                    anchors.fill: parent
                    visible: subjectField.text.length === 0
                    text: I18n.l.composeSubject
                    color: AppColors.textMuted
                    font: subjectField.font
                }
            }
            SovraIconButton {
                id: attachButton
                objectName: "attachButton"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                iconName: "attach_file"
                tooltip: I18n.l.composeAddAttachment
                enabled: !scroller.model.sending && !scroller.model.scheduling && !scroller.model.savingDraft
                onClicked: scroller.attachRequested()
            }
            // On the row's last whole pixel: a hairline at a half pixel is not drawn.
            AppDivider { y: parent.height - 1; width: parent.width }
        }

        Repeater {
            model: scroller.model.attachments
            delegate: Item {
                id: attachment
                // The model's map of one attachment (name, sizeText): QML has no typed map.
                required property var modelData
                required property int index
                objectName: "attachmentRow"
                width: list.width
                height: 52
                AppIcon {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    name: "insert_drive_file"
                    size: 22
                    color: AppColors.textSecondary
                }
                Column {
                    x: 52
                    width: parent.width - 52 - 56
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: parent.width
                        text: attachment.modelData.name
                        elide: Text.ElideRight
                        color: AppColors.text
                        font.pixelSize: 14
                    }
                    Text {
                        text: attachment.modelData.sizeText
                        color: AppColors.textMuted
                        font.pixelSize: 12
                    }
                }
                SovraIconButton {
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    tooltip: I18n.l.composeRemoveAttachment
                    Accessible.name: I18n.l.composeRemoveAttachment + " " + attachment.modelData.name
                        onClicked: scroller.model.removeAttachment(attachment.index)
                }
            }
        }

        C.TextArea {
            id: bodyField
            objectName: "bodyField"
            width: parent.width
            leftPadding: 16
            rightPadding: 16
            topPadding: 12
            bottomPadding: 12
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font.pixelSize: 15
            color: AppColors.text
            placeholderText: I18n.l.composeBodyHint
            placeholderTextColor: AppColors.textMuted
            background: null
            // Whole pixels, so that the hairlines below fall on a row of their own.
            height: Math.ceil(Math.max(implicitHeight, 10 * 15 * 1.55 + 24))
            inputMethodHints: Qt.ImhNone
            activeFocusOnTab: true
            Accessible.name: I18n.l.composeBodyHint
            // Tab leaves the body for the next control instead of typing a tab.
            Keys.onTabPressed: (event) => {
                const forward = !(event.modifiers & Qt.ShiftModifier)
                nextItemInFocusChain(forward).forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
            }
            Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            // The state follows the field; the field is never reset from the state.
            onTextChanged: if (scroller.filled && activeFocus) scroller.model.setText(text)
        }

        Item {
            objectName: "signaturePreview"
            visible: scroller.model.hasDesignedSignature
            width: parent.width
            height: visible ? Math.ceil(preview.height) + 24 : 0
            AppDivider { width: parent.width }
            SignaturePreview {
                id: preview
                x: 16
                y: 12
                width: Math.min(parent.width - 32, 560)
                template: scroller.model.signatureTemplate
                fields: scroller.model.hasDesignedSignature ? scroller.model.signatureFields : SignatureFormat.fields({})
                style: scroller.model.hasDesignedSignature ? scroller.model.signatureStyle : SignatureFormat.defaultStyle()
                photoImage: scroller.model.signaturePhoto ? scroller.model.signaturePhoto : null
                logoImage: scroller.model.signatureLogo ? scroller.model.signatureLogo : null
            }
        }

        ComposeQuote {
            width: parent.width
            text: scroller.model.quoteText
        }
    }
}
