import QtQuick
import Sovra
import Sovra.Company

// The new-mailbox form inside its dialog or sheet: the header, the refusal's banner, the
// fields (they scroll) and the footer with the buttons (fixed below them). What is typed,
// the checks and where a refusal's messages go are the view model's (`form`); the
// dialog or sheet that holds the form runs the submit (`submitRequested`) and closes it.
Item {
    id: view
    objectName: "newMailboxForm"

    property string domain: ""
    /// The dialog form: a close button, Cancel beside Create.
    property bool asDialog: false
    readonly property alias form: form

    signal submitRequested()
    signal closeRequested()

    readonly property real pad: 24
    implicitWidth: 520
    implicitHeight: header.height + 24 + fieldsColumn.implicitHeight + footer.height + pad

    NewMailboxFormModel {
        id: form
        domain: view.domain
    }

    function focusFirst() { nameField.forceActiveFocus() }

    // --- header ---------------------------------------------------------------------------
    Item {
        id: header
        x: view.pad
        y: view.asDialog ? view.pad : 0
        width: view.width - 2 * view.pad
        height: Math.max(40, titles.implicitHeight)
        Rectangle {
            id: badge
            width: 40
            height: 40
            radius: 12
            color: AppColors.accentSoft
            anchors.verticalCenter: parent.verticalCenter
            AppIcon {
                anchors.centerIn: parent
                name: "alternate_email"
                size: 22
                color: AppColors.accent
            }
        }
        Column {
            id: titles
            anchors.left: badge.right
            anchors.leftMargin: 12
            anchors.right: closeButton.visible ? closeButton.left : parent.right
            anchors.rightMargin: closeButton.visible ? 8 : 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            StyledText {
                objectName: "formTitle"
                width: parent.width
                textStyle: AppTypography.screenTitle
                text: I18n.l.newMbxTitle
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            StyledText {
                width: parent.width
                textStyle: AppTypography.rowSubtitle
                text: I18n.l.newMbxSubtitle(view.domain)
                wrapMode: Text.Wrap
            }
        }
        SovraIconButton {
            id: closeButton
            objectName: "closeButton"
            visible: view.asDialog
            enabled: !form.busy
            anchors.right: parent.right
            anchors.rightMargin: -10
            anchors.top: parent.top
            anchors.topMargin: -6
            iconName: "close"
            tooltip: I18n.l.commonClose
            onClicked: view.closeRequested()
        }
    }

    // --- the fields -----------------------------------------------------------------------
    Flickable {
        id: flick
        anchors.top: header.bottom
        anchors.topMargin: 24
        anchors.bottom: footer.top
        width: view.width
        contentWidth: width
        contentHeight: fieldsColumn.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: fieldsColumn
            x: view.pad
            width: view.width - 2 * view.pad
            spacing: 0
            bottomPadding: 20

            ErrorBanner {
                objectName: "formBanner"
                visible: form.bannerMessage !== ""
                tone: "danger"
                message: form.bannerMessage
            }
            Item { width: 1; height: 16; visible: form.bannerMessage !== "" }

            // Full name
            FieldLabel { text: I18n.l.mbxFullName }
            SovraTextField {
                id: nameField
                objectName: "nameField"
                Accessible.name: I18n.l.mbxFullName
                width: parent.width
                placeholderText: I18n.l.newMbxNameHint
                text: form.name
                errorText: form.nameError
                enabled: !form.busy
                inputMethodHints: Qt.ImhNoPredictiveText
                onTextEdited: form.name = text
                EnterKey.type: Qt.EnterKeyNext
                onAccepted: localField.forceActiveFocus()
            }
            Item { width: 1; height: 16 }

            // Address
            FieldLabel { text: I18n.l.newMbxAddress }
            SovraTextField {
                id: localField
                objectName: "localPartField"
                Accessible.name: I18n.l.newMbxAddress
                width: parent.width
                placeholderText: I18n.l.newMbxAddressHint
                text: form.localPart
                errorText: form.localPartError
                enabled: !form.busy
                rightPadding: Theme.fieldPaddingH + domainSuffix.width + 8
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                onTextEdited: form.localPart = text
                EnterKey.type: Qt.EnterKeyNext
                onAccepted: positionField.forceActiveFocus()
                StyledText {
                    id: domainSuffix
                    objectName: "domainSuffix"
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.fieldPaddingH
                    y: (parent.height - parent.errorHeight - height) / 2
                    width: Math.min(implicitWidth, parent.width * 0.55)
                    elide: Text.ElideLeft
                    textStyle: AppTypography.rowTitle
                    color: AppColors.textSecondary
                    text: "@" + view.domain
                }
            }
            Item { width: 1; height: 16 }

            // Position (optional)
            Row {
                spacing: 0
                height: positionLabel.implicitHeight + 6
                FieldLabel { id: positionLabel; text: I18n.l.mbxPosition + " · " }
                StyledText {
                    textStyle: AppTypography.adjust(AppTypography.meta, { weight: 400, color: AppColors.textMuted })
                    text: I18n.l.newMbxOptional
                }
            }
            SovraTextField {
                id: positionField
                objectName: "positionField"
                Accessible.name: I18n.l.mbxPosition
                width: parent.width
                placeholderText: I18n.l.mbxPositionHint
                text: form.position
                errorText: form.positionError
                enabled: !form.busy
                onTextEdited: form.position = text
                EnterKey.type: Qt.EnterKeyNext
                onAccepted: passwordField.forceActiveFocus()
            }
            Item { width: 1; height: 16 }

            // Password: in clear (it is handed to the employee), generated anew or copied.
            FieldLabel { text: I18n.l.commonPassword }
            SovraTextField {
                id: passwordField
                objectName: "passwordField"
                Accessible.name: I18n.l.commonPassword
                width: parent.width
                font: AppTypography.mono(15).font
                text: form.password
                errorText: form.passwordError
                enabled: !form.busy
                rightPadding: Theme.fieldPaddingH + passwordButtons.width
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
                onTextEdited: form.password = text
                EnterKey.type: Qt.EnterKeyDone
                onAccepted: view.submitRequested()
                Row {
                    id: passwordButtons
                    anchors.right: parent.right
                    anchors.rightMargin: 2
                    y: (parent.height - parent.errorHeight - height) / 2
                    SovraIconButton {
                        objectName: "regenerateButton"
                        width: 40
                        height: 40
                        iconName: "refresh"
                        iconSize: 20
                        iconColor: AppColors.textSecondary
                        tooltip: I18n.l.newMbxGenerate
                        enabled: !form.busy
                        onClicked: form.regenerate()
                    }
                    SovraIconButton {
                        objectName: "copyButton"
                        width: 40
                        height: 40
                        iconName: "copy"
                        iconSize: 20
                        iconColor: AppColors.textSecondary
                        tooltip: I18n.l.newMbxCopyPassword
                        onClicked: {
                            form.copyPassword()
                            Snacks.host.showText(I18n.l.mbxCopied)
                        }
                    }
                }
            }
            Item { width: 1; height: 8 }
            Row {
                width: parent.width
                spacing: 8
                AppIcon {
                    name: "info_outline"
                    size: 16
                    color: AppColors.textMuted
                }
                StyledText {
                    width: parent.width - 24
                    textStyle: AppTypography.meta
                    text: I18n.l.newMbxPasswordHint
                    wrapMode: Text.Wrap
                }
            }
            Item { width: 1; height: 16 }

            // Size
            FieldLabel { text: I18n.l.newMbxSize }
            SegmentSwitch {
                objectName: "sizeSwitch"
                width: parent.width
                values: form.sizes
                selected: form.quotaMb
                enabled: !form.busy
                labelOf: function (v) { return form.sizeLabel(v) }
                onChanged: (value) => form.quotaMb = value
            }
        }
    }

    KeepInView {
        flickable: flick
        margin: 8
    }

    // --- footer ---------------------------------------------------------------------------
    Item {
        id: footer
        anchors.bottom: parent.bottom
        width: view.width
        height: buttons.height + 16 + view.pad
        AppDivider { width: parent.width }
        Row {
            id: buttons
            x: view.pad
            y: 16
            width: parent.width - 2 * view.pad
            spacing: 12
            readonly property real share: (width - (view.asDialog ? spacing : 0)) / (view.asDialog ? 3 : 1)
            SecondaryButton {
                objectName: "cancelButton"
                visible: view.asDialog
                width: buttons.share
                anchors.verticalCenter: parent.verticalCenter
                label: I18n.l.commonCancel
                enabled: !form.busy
                onClicked: view.closeRequested()
            }
            PrimaryButton {
                objectName: "createButton"
                width: view.asDialog ? 2 * buttons.share : buttons.share
                label: I18n.l.newMbxCreate
                iconName: "add"
                busy: form.busy
                onClicked: view.submitRequested()
            }
        }
    }

    component FieldLabel: StyledText {
        bottomPadding: 6
        textStyle: AppTypography.adjust(AppTypography.meta, { weight: 600, color: AppColors.textSecondary })
    }
}
