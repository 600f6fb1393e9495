import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Templates as T
import Sovra
import Sovra.Settings
import Sovra.Compose
import Sovra.Scheduled

// The compose window: a full-screen page of the application's page stack, made with one
// request (ComposeRequests.make). QML names cannot begin with "_": loadSignature,
// pickFiles, send, sendOnce (with sendDirect and sendWithUndo inside the view model),
// schedule, confirmLeave and bytes are the window's _loadSignature, _pickFiles, _send,
// _sendOnce, _sendDirect, _sendWithUndo, _schedule, _confirmLeave and _bytes.
Rectangle {
    id: screen
    objectName: "composeScreen"

    property var request
    /// Called with true after a send or schedule, else false; without it the page pops.
    property var onClose: null
    readonly property ComposeModel compose: model
    /// The header's title ("New message", "Reply", ...), for the stack's openers.
    readonly property string title: model.title
    property bool fieldsFilled: false
    property bool showBcc: false
    property bool closed: false

    color: AppColors.background
    focus: true

    ComposeModel {
        id: model
        request: screen.request
    }

    function close(result) {
        if (closed)
            return
        closed = true
        // The page may stay a while on its way out (a transition, a holder of the page):
        // a window opened meanwhile with the same arguments must not find this one's state.
        model.release()
        if (typeof onClose === "function")
            onClose(result)
        else if (T.StackView.view)
            T.StackView.view.pop()
    }

    function showSnack(text) {
        snack.show(text)
    }

    // _bytes
    function bytes(n) { return model.bytesText(n) }

    // _loadSignature
    function loadSignature() {
        model.loadSignature().then(function (r) {
            if (closed || r.kind !== "plain")
                return
            if (bodyField.text.trim().length > 0)
                return
            var text = "\n\n" + r.text
            bodyField.text = text
            model.setText(text)
        })
    }

    // _pickFiles
    function pickFiles() {
        FilePicking.pick(screen).then(function (r) {
            if (closed)
                return
            if (!r.ok) {
                showSnack(I18n.l.composePickerFailed)
                return
            }
            if (!r.value)
                return
            var refused = model.addFiles(r.value)
            if (refused.length > 0)
                showSnack(refused)
        })
    }

    // _send
    function send() {
        screen.forceActiveFocus()
        model.send().then(function (result) {
            if (result === "sent" || result === "undo")
                close(true)
        })
    }

    // _schedule
    function schedule() {
        if (model.working)
            return
        screen.forceActiveFocus()
        if (!model.validateForSend())
            return
        if (!model.beginWork())
            return
        pickerLoader.active = true
        pickerLoader.item.openPanel()
    }

    // _confirmLeave, run by every back action and by the application window's closing
    function confirmLeave() {
        var rule = model.leaveRule()
        if (rule === "block") {
            model.leaveAnswered(false)
            return
        }
        if (rule === "close") {
            close(false)
            model.leaveAnswered(true)
            return
        }
        leaveSheet.offerDraft = rule === "ask"
        leaveSheet.answered = false
        leaveSheet.open()
    }
    /// The leave question's answer: whether the window has gone.
    function leaveAnswer(left) {
        leaveSheet.answered = true
        model.leaveAnswered(left)
    }

    function fillFields() {
        if (fieldsFilled || !model.ready || model.loadingDraft || model.loadError !== undefined)
            return
        fieldsFilled = true
        subjectField.text = model.subject
        bodyField.text = model.text
        showBcc = model.bcc.length > 0
        if (model.to.length > 0)
            Qt.callLater(function () { bodyField.forceActiveFocus() })
    }

    Connections {
        target: model
        function onChanged() { screen.fillFields() }
        // The schedule decides, not its picker: an open picker closes the page itself once
        // it has shown the outcome.
        function onScheduleSucceeded() {
            if (!pickerLoader.item || !pickerLoader.item.panel.isOpen)
                screen.close(true)
        }
        function onLeaveAsked() { screen.confirmLeave() }
    }

    Component.onCompleted: {
        if (model.loadsSignature)
            loadSignature()
        fillFields()
    }

    Keys.onEscapePressed: confirmLeave()
    Keys.onBackPressed: confirmLeave()
    // By keyboard: To, Cc and Bcc while shown, the subject, the body and Send, round again.
    // The other buttons take no focus, so that a key typed on the way never reaches them.
    KeyNavigation.tab: toField.input
    // The page takes the keys when it comes on top (a field may take them from it).
    T.StackView.onActivated: if (!activeFocus && !fieldFocused()) forceActiveFocus()
    function fieldFocused() {
        return toField.input.activeFocus || ccField.input.activeFocus || bccField.input.activeFocus
            || subjectField.activeFocus || bodyField.activeFocus
    }

    SovraAppBar {
        id: header
        objectName: "composeHeader"
        width: parent.width
        title: model.title
        leadingIcon: "arrow_back"
        onLeadingClicked: {
            // A click leaves the keys with the page, not with the arrow.
            screen.forceActiveFocus()
            screen.confirmLeave()
        }

        // The bar lays its actions out in a row of its own; this one only keeps them together.
        Row {
            rightPadding: 4
            spacing: 4
            readonly property bool idle: !model.sending && !model.scheduling && !model.savingDraft && !model.loadingDraft
            SovraIconButton {
                objectName: "compose-schedule"
                iconName: "schedule_send"
                tooltip: I18n.l.composeSendLater
                enabled: model.canSend && parent.idle
                iconColor: enabled ? AppColors.textSecondary : AppColors.textMuted
                focusPolicy: Qt.NoFocus
                onClicked: screen.schedule()
            }
            SovraSpinner {
                objectName: "sendSpinner"
                visible: model.sending || model.scheduling
                width: 20
                height: 20
                strokeWidth: 2.2
                anchors.verticalCenter: parent.verticalCenter
            }
            SovraTextButton {
                id: sendButton
                objectName: "sendButton"
                visible: !model.sending && !model.scheduling
                text: I18n.l.composeSend
                font.bold: true
                labelColor: model.canSend ? AppColors.accent : AppColors.textMuted
                enabled: model.canSend && !model.savingDraft && !model.loadingDraft
                KeyNavigation.tab: toField.input
                KeyNavigation.backtab: bodyField
                Keys.onReturnPressed: screen.send()
                Keys.onEnterPressed: screen.send()
                onClicked: screen.send()
            }
        }
    }

    RowsSkeleton {
        objectName: "draftLoading"
        visible: model.loadingDraft
        anchors.top: header.bottom
        width: parent.width
        rows: 5
    }

    ErrorState {
        objectName: "draftLoadError"
        visible: model.loadError !== undefined && !model.loadingDraft
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        error: model.loadError
        onRetry: model.retryLoad()
    }

    Flickable {
        id: scroller
        objectName: "composeScroller"
        visible: !model.loadingDraft && model.loadError === undefined
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: list.height + 56
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: list
            width: scroller.width

            ErrorBanner {
                objectName: "scheduledNotice"
                visible: model.showScheduledNotice
                width: parent.width
                tone: "info"
                message: I18n.l.composeScheduledNotice
            }
            ErrorBanner {
                objectName: "errorBanner"
                visible: model.errorText.length > 0
                width: parent.width
                tone: "danger"
                message: model.errorText
            }

            RecipientField {
                id: toField
                objectName: "toField"
                label: I18n.l.composeTo
                fieldKey: "to"
                addresses: model.to
                model: model
                nextTab: model.showCc ? ccField.input : subjectField
                previousTab: sendButton
                trailing: SovraTextButton {
                    objectName: "ccToggle"
                    focusPolicy: Qt.NoFocus
                    text: model.showCc ? I18n.l.composeHide : I18n.l.composeCc
                    onClicked: {
                        if (model.showCc)
                            screen.showBcc = false
                        model.toggleCc()
                    }
                }
            }
            RecipientField {
                id: ccField
                objectName: "ccField"
                visible: model.showCc
                label: I18n.l.composeCc
                fieldKey: "cc"
                addresses: model.cc
                model: model
                nextTab: screen.showBcc ? bccField.input : subjectField
                previousTab: toField.input
                trailing: SovraTextButton {
                    objectName: "bccToggle"
                    focusPolicy: Qt.NoFocus
                    text: screen.showBcc ? I18n.l.composeHideBcc : I18n.l.composeBccToggle
                    onClicked: screen.showBcc = !screen.showBcc
                }
            }
            RecipientField {
                id: bccField
                objectName: "bccField"
                visible: model.showCc && screen.showBcc
                label: I18n.l.composeBcc
                fieldKey: "bcc"
                addresses: model.bcc
                model: model
                nextTab: subjectField
                previousTab: ccField.input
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
                    KeyNavigation.tab: bodyField
                    KeyNavigation.backtab: !model.showCc ? toField.input : screen.showBcc ? bccField.input : ccField.input
                    onAccepted: bodyField.forceActiveFocus()
                    onTextEdited: model.setSubject(text)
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
                    focusPolicy: Qt.NoFocus
                    enabled: !model.sending && !model.scheduling && !model.savingDraft
                    onClicked: screen.pickFiles()
                }
                // On the row's last whole pixel: a hairline at a half pixel is not drawn.
                AppDivider { y: parent.height - 1; width: parent.width }
            }

            Repeater {
                model: screen.compose.attachments
                delegate: Item {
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
                            text: modelData.name
                            elide: Text.ElideRight
                            color: AppColors.text
                            font.pixelSize: 14
                        }
                        Text {
                            text: modelData.sizeText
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
                        focusPolicy: Qt.NoFocus
                        onClicked: screen.compose.removeAttachment(index)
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
                // Tab leaves the body for Send instead of typing a tab.
                KeyNavigation.priority: KeyNavigation.BeforeItem
                KeyNavigation.tab: sendButton
                KeyNavigation.backtab: subjectField
                // The state follows the field; the field is never reset from the state.
                onTextChanged: if (screen.fieldsFilled && activeFocus) model.setText(text)
            }

            Item {
                objectName: "signaturePreview"
                visible: model.hasDesignedSignature
                width: parent.width
                height: visible ? Math.ceil(preview.height) + 24 : 0
                AppDivider { width: parent.width }
                SignaturePreview {
                    id: preview
                    x: 16
                    y: 12
                    width: Math.min(parent.width - 32, 560)
                    template: model.signatureTemplate
                    fields: model.hasDesignedSignature ? model.signatureFields : SignatureFormat.fields({})
                    style: model.hasDesignedSignature ? model.signatureStyle : SignatureFormat.defaultStyle()
                    photoImage: model.signaturePhoto ? model.signaturePhoto : null
                    logoImage: model.signatureLogo ? model.signatureLogo : null
                }
            }

            Column {
                id: quoteBlock
                objectName: "quoteBlock"
                visible: model.quoteText.length > 0
                width: parent.width
                property bool expanded: false
                Item {
                    width: parent.width
                    height: 44
                    AppIcon {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        name: "format_quote"
                        size: 18
                        color: AppColors.textMuted
                    }
                    Text {
                        x: 42
                        anchors.verticalCenter: parent.verticalCenter
                        text: I18n.l.composePreviousMessage
                        color: AppColors.textMuted
                        font.pixelSize: 13
                    }
                    AppIcon {
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        name: quoteBlock.expanded ? "expand_less" : "expand_more"
                        size: 20
                        color: AppColors.textMuted
                    }
                    MouseArea {
                        objectName: "quoteToggle"
                        anchors.fill: parent
                        onClicked: quoteBlock.expanded = !quoteBlock.expanded
                    }
                }
                Loader {
                    // Collapsed, the quote is not laid out at all.
                    active: quoteBlock.expanded
                    x: 16
                    width: parent.width - 32
                    sourceComponent: Rectangle {
                        objectName: "quoteBody"
                        width: parent ? parent.width : 0
                        height: quoteText.implicitHeight + 24
                        radius: 8
                        color: AppColors.surfaceSunken
                        Rectangle { width: 3; height: parent.height; color: AppColors.border; radius: 1.5 }
                        Text {
                            id: quoteText
                            x: 15
                            y: 12
                            width: parent.width - 27
                            text: model.quoteText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            lineHeight: 1.5
                            color: AppColors.textMuted
                        }
                    }
                }
            }
        }
    }

    SovraBottomSheet {
        id: leaveSheet
        objectName: "leaveSheet"
        property bool offerDraft: true
        /// Whether the question was answered; a sheet closed without an answer keeps writing.
        property bool answered: true
        onClosed: if (!answered) screen.leaveAnswer(false)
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
                    visible: leaveSheet.offerDraft
                    icon: "drafts"
                    label: I18n.l.composeSaveDraft
                    onTap: {
                        leaveSheet.answered = true
                        leaveSheet.close()
                        model.saveAndLeave().then(function (ok) {
                            if (ok)
                                screen.close(false)
                            screen.leaveAnswer(ok)
                        })
                    }
                }
                SheetOption {
                    objectName: "leaveDiscard"
                    icon: "delete_outline"
                    destructive: true
                    label: model.continuedDraft ? I18n.l.composeDiscardChanges : I18n.l.composeDiscard
                    onTap: {
                        leaveSheet.answered = true
                        leaveSheet.close()
                        screen.close(false)
                        screen.leaveAnswer(true)
                    }
                }
                SheetOption {
                    objectName: "leaveStay"
                    icon: "edit"
                    label: I18n.l.composeKeepWriting
                    onTap: {
                        leaveSheet.close()
                        screen.leaveAnswer(false)
                    }
                }
            }
        }
    }

    // The send-time picker is made when first asked for.
    Loader {
        id: pickerLoader
        active: false
        sourceComponent: SendTimePicker {
            objectName: "sendTimePicker"
            pickAction: function (time) { return model.scheduleAt(time) }
            onPicked: {
                model.endWork()
                screen.close(true)
            }
            // Closing without a time hands the page back for writing.
            onDismissed: model.endWork()
        }
    }

    SovraSnackBar { id: snack }
}
