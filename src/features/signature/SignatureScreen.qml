import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Signature

// The signature editor as a page: the app bar with Delete and Save, the mode switch, and
// the designed signature's editor or the plain text. Save and Delete wait until the stored
// signature has filled the editor; a failed load says so with a retry. The page belongs to
// the mailbox it was opened under and goes when the session switches to another.
Item {
    id: screen
    objectName: "signatureScreen"
    AccountBound.closes: true

    // The shell's page stack, for the pages this one opens.
    property T.StackView stack: null

    readonly property alias model: editorModel
    readonly property int stackIndex: T.StackView.index

    // The page takes the keyboard when it comes, and its first field once the signature
    // has filled it; Escape leaves it.
    focus: true
    Keys.onEscapePressed: if (screen.stack) screen.stack.pop()

    SignatureEditorModel {
        id: editorModel
        onClosed: screen.leave()
        onLoadChanged: if (!editorModel.loading) Qt.callLater(screen.focusFirstField)
    }
    Component.onCompleted: if (!editorModel.loading) Qt.callLater(screen.focusFirstField)

    function focusFirstField() {
        if (editorBody.item && editorBody.item.focusFirstField)
            editorBody.item.focusFirstField()
    }

    /// Takes the page (and anything over it) off the stack; unsaved edits go.
    function leave() {
        if (logoSheet.active)
            logoSheet.active = false
        if (deleteDialog.active)
            deleteDialog.active = false
        if (!screen.stack)
            return
        const index = screen.stackIndex
        if (index > 0)
            screen.stack.pop(screen.stack.get(index - 1), T.StackView.Immediate)
        else if (screen.stack.depth > 1 && screen.stack.currentItem === screen)
            screen.stack.pop(T.StackView.Immediate)
    }
    function openLogoSheet(hasLogo) {
        logoSheet.hasLogo = hasLogo
        logoSheet.active = true
    }
    function logoChosen(choice) {
        if (choice === SignatureEditorModel.Remove)
            editorModel.removeLogo()
        else
            editorModel.pickLogo(screen, choice)
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.background
    }

    SovraAppBar {
        id: bar
        width: parent.width
        title: I18n.l.settingsSignature
        leadingIcon: "arrow_back_rounded"
        leadingTooltip: I18n.l.commonBack
        onLeadingClicked: if (screen.stack) screen.stack.pop()

        SovraIconButton {
            objectName: "deleteButton"
            visible: editorModel.hasExisting
            enabled: editorModel.canSave
            iconName: "delete_outline"
            iconColor: AppColors.danger
            tooltip: I18n.l.commonDelete
            onClicked: deleteDialog.active = true
        }
        Item {
            visible: editorModel.saving
            width: 36
            height: 44
            SovraSpinner {
                objectName: "saveSpinner"
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                strokeWidth: 2.2
            }
        }
        SovraTextButton {
            objectName: "saveButton"
            visible: !editorModel.saving
            enabled: editorModel.canSave
            text: I18n.l.commonSave
            Accessible.name: text
            onClicked: editorModel.save()
        }
    }

    SovraSpinner {
        objectName: "loadSpinner"
        visible: editorModel.loading
        anchors.centerIn: parent
        width: 32
        height: 32
    }

    Column {
        id: top
        visible: !editorModel.loading
        anchors.top: bar.bottom
        anchors.topMargin: 12
        x: 16
        width: parent.width - 32
        spacing: 12

        Row {
            objectName: "loadFailed"
            visible: editorModel.loadError !== undefined
            width: parent.width
            spacing: 8
            ErrorBanner {
                width: parent.width - retry.width - 8
                tone: "danger"
                message: editorModel.loadError !== undefined ? editorModel.loadError.message : ""
            }
            SovraTextButton {
                id: retry
                objectName: "retryButton"
                anchors.verticalCenter: parent.verticalCenter
                text: I18n.l.commonTryAgain
                onClicked: editorModel.retry()
            }
        }
        SegmentSwitch {
            objectName: "modeSwitch"
            width: parent.width
            values: [true, false]
            selected: editorModel.templateMode
            labelOf: function (v) { return v ? I18n.l.sigTemplate : I18n.l.sigPlain }
            onChanged: (value) => editorModel.templateMode = value
        }
    }

    Loader {
        id: editorBody
        objectName: "editorBody"
        visible: !editorModel.loading
        anchors.top: top.bottom
        anchors.topMargin: editorModel.templateMode ? 0 : 4
        anchors.bottom: parent.bottom
        width: parent.width
        sourceComponent: editorModel.templateMode ? templateComp : plainComp
    }
    Component {
        id: templateComp
        SignatureTemplateEditor {
            editor: editorModel
            onLogoRequested: (hasLogo) => screen.openLogoSheet(hasLogo)
        }
    }
    Component {
        id: plainComp
        Flickable {
            objectName: "plainEditor"
            contentHeight: plainField.implicitHeight
            clip: true
            T.TextArea {
                id: plainField
                objectName: "plainField"
                width: parent.width
                padding: 16
                text: editorModel.plain
                color: AppColors.text
                wrapMode: TextEdit.Wrap
                font.pixelSize: 15
                inputMethodHints: Qt.ImhMultiLine
                implicitHeight: Math.max(contentHeight, 10 * 15 * 1.55) + 32
                onTextChanged: if (text !== editorModel.plain) editorModel.plain = text
                Accessible.name: I18n.l.sigPlain
                // Tab and Shift+Tab move on, as in every other field, rather than type a tab.
                Keys.onPressed: (event) => {
                    if (event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab)
                        return
                    const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
                    const next = plainField.nextItemInFocusChain(forward)
                    if (next)
                        next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                    event.accepted = true
                }
                StyledText {
                    objectName: "plainHint"
                    x: 16
                    y: 16
                    width: parent.width - 32
                    visible: plainField.text.length === 0 && plainField.preeditText.length === 0
                    text: I18n.l.sigPlainHint
                    textStyle: AppTypography.fieldHint
                    font.pixelSize: 15
                    wrapMode: Text.Wrap
                }
                Component.onCompleted: plainField.forceActiveFocus()
            }
        }
    }

    Loader {
        id: logoSheet
        property bool hasLogo: false
        active: false
        sourceComponent: LogoSheet {
            hasLogo: logoSheet.hasLogo
            onChosen: (choice) => screen.logoChosen(choice)
            onClosed: logoSheet.active = false
            Component.onCompleted: open()
        }
    }
    Loader {
        id: deleteDialog
        active: false
        sourceComponent: T.Dialog {
            id: dialog
            objectName: "deleteDialog"
            AccountBound.closes: true
            FocusReturn.enabled: true
            focus: true
            property bool yes: false
            parent: T.Overlay.overlay
            anchors.centerIn: parent
            modal: true
            width: Math.min(parent ? parent.width - 48 : 400, 400)
            padding: 24
            closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
            background: Rectangle {
                radius: Theme.dialogRadius
                color: Theme.dialogBackground
            }
            contentItem: Column {
                spacing: 12
                StyledText {
                    width: parent.width
                    text: I18n.l.sigDeleteTitle
                    textStyle: AppTypography.dialogTitle
                    wrapMode: Text.Wrap
                }
                StyledText {
                    width: parent.width
                    text: I18n.l.sigDeleteBody
                    textStyle: AppTypography.dialogContent
                    wrapMode: Text.Wrap
                }
                Row {
                    anchors.right: parent.right
                    SovraTextButton {
                        objectName: "deleteCancel"
                        text: I18n.l.commonCancel
                        onClicked: dialog.close()
                    }
                    SovraTextButton {
                        objectName: "deleteConfirm"
                        text: I18n.l.commonDelete
                        labelColor: AppColors.danger
                        onClicked: {
                            dialog.yes = true
                            dialog.close()
                        }
                    }
                }
            }
            onClosed: {
                if (dialog.yes)
                    editorModel.remove()
                deleteDialog.active = false
            }
            Component.onCompleted: open()
        }
    }
}
