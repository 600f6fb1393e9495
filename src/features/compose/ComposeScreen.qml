import QtQuick
import QtQuick.Templates as T
import QtQuick.Window
import Sovra
import Sovra.Compose
import Sovra.Scheduled

// The compose window: a full-screen page of the application's page stack, made with one
// request (ComposeRequests.make). The page holds the title bar (ComposeHeader), the form
// (ComposeForm), the leave question (ComposeLeaveSheet) and the send-time picker; what
// it decides is the view model's (ComposeModel).
Rectangle {
    id: screen
    objectName: "composeScreen"
    AccountBound.closes: true

    // ComposeRequests.make's composeRequest, or undefined for none: the model tells the
    // two apart, and a value type cannot be undefined.
    property var request
    /// Called with true after a send or schedule, else false; without it the page pops.
    // A function (a QML property cannot be typed as one).
    property var onClose: null
    readonly property ComposeModel compose: model
    /// The header's title ("New message", "Reply", ...), for the stack's openers.
    readonly property string title: model.title
    property bool fieldsFilled: false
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
        // Released, a window asked on the application's closing has been left.
        model.release()
        if (typeof onClose === "function")
            onClose(result)
        else if (T.StackView.view)
            T.StackView.view.pop()
    }

    function showSnack(text) {
        snack.show(text)
    }

    function bytes(n) { return model.bytesText(n) }

    // A plain signature goes under an empty body; the model drops it once the page closed.
    function loadSignature() {
        model.loadSignature().then(function (r) {
            if (!r.ok || typeof r.value !== "string" || form.bodyField.text.trim().length > 0)
                return
            var text = "\n\n" + r.value
            form.bodyField.text = text
            model.setText(text)
        })
    }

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

    function send() {
        screen.forceActiveFocus()
        model.send().then(function (result) {
            // Sent, or held back under the undo bar: the page closes.
            if (result.ok)
                close(true)
        })
    }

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

    // Run by every back action and by the application window's closing.
    function confirmLeave() {
        switch (model.leaveRule()) {
        case ComposeModel.Block:
            model.stayed()
            return
        case ComposeModel.Close:
            close(false)
            return
        case ComposeModel.Ask:
            leaveSheet.ask(true)
            return
        case ComposeModel.AskNoDraft:
            leaveSheet.ask(false)
            return
        }
    }

    function fillFields() {
        if (fieldsFilled || !model.ready || model.loadingDraft || model.loadError !== undefined)
            return
        fieldsFilled = true
        form.subjectField.text = model.subject
        form.bodyField.text = model.text
        form.showBcc = model.bcc.length > 0
        if (model.to.length > 0)
            Qt.callLater(function () { form.bodyField.forceActiveFocus() })
    }

    Connections {
        target: model
        function onReadyChanged() { screen.fillFields() }
        function onDraftChanged() { screen.fillFields() }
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
        // The page opens on its first field (a reply's body once it is filled).
        Qt.callLater(function () {
            if (!screen.closed && !form.fieldFocused())
                form.toField.input.forceActiveFocus()
        })
    }

    Keys.onEscapePressed: confirmLeave()
    Keys.onBackPressed: confirmLeave()
    // Ctrl+Enter sends from anywhere in the page, as Send does.
    readonly property bool keysHere: {
        for (let f = Window.activeFocusItem; f; f = f.parent) {
            if (f === screen)
                return true
        }
        return false
    }
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: screen.keysHere && !screen.closed
        onActivated: if (header.sendButton.visible && header.sendButton.enabled) screen.send()
    }
    // The page takes the keys when it comes on top, unless they are in it already: the
    // push may end after the keyboard has gone on from the first field to a button.
    T.StackView.onActivated: if (!screen.keysHere) forceActiveFocus()

    ComposeHeader {
        id: header
        width: parent.width
        model: model
        onBackRequested: {
            // A click leaves the keys with the page, not with the arrow.
            screen.forceActiveFocus()
            screen.confirmLeave()
        }
        onScheduleRequested: screen.schedule()
        onSendRequested: screen.send()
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

    ComposeForm {
        id: form
        visible: !model.loadingDraft && model.loadError === undefined
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        model: model
        filled: screen.fieldsFilled
        onAttachRequested: screen.pickFiles()
    }

    ComposeLeaveSheet {
        id: leaveSheet
        model: model
        onSaveChosen: {
            model.saveAndLeave().then(function (r) {
                if (r.ok)
                    screen.close(false)
                else
                    model.stayed()
            })
        }
        onDiscardChosen: screen.close(false)
        onStayChosen: model.stayed()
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
