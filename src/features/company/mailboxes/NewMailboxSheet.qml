import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Company

// The new-mailbox form over a window: from 700 logical px of window width a dialog on the
// surface colour (radius 16, 24 from the window's edges, at most 520 wide), else a bottom
// sheet with a drag handle. The form is made anew on every opening and destroyed once it
// has closed, so each opening starts empty with a fresh password.
//
//   NewMailboxSheet { id: newMailbox; onCreated: (mailbox) => showCredentials(mailbox) }
//   newMailbox.open(page, domain.name, function (values) { return model.create(values) })
//
// `submit(values)` gets { localPart, name, position, password, quotaMb } and returns a
// QmlTask that resolves to an ActionResult: ok closes the form and then sends
// `created(values)`; an error stays in the form, at the fields it names or in the banner.
// While a submit runs nothing closes the form. Every opening ends in exactly one of
// created(values) and dismissed() (close button, Cancel, Escape, a tap outside, a drag).
Item {
    id: root

    /// From this window width the form is a dialog.
    readonly property real dialogFrom: 700
    /// PanelForm.Dialog or PanelForm.Sheet while shown, else PanelForm.None.
    readonly property int shownAs: _shownAs
    /// The form's view (NewMailboxFormView) while shown, else null.
    readonly property Item formView: _popup && _popup.formView ? _popup.formView : null

    signal created(var mailbox)
    signal dismissed()

    /// Opens the form over `control`'s window for `domain` (a name); `submit(values)` gets
    /// { localPart, name, position, password, quotaMb } and returns a QmlTask that resolves
    /// to an ActionResult: ok closes the form, an error is routed to its fields or banner.
    function open(control, domain, submit) {
        if (_shownAs !== PanelForm.None)
            return
        const win = control && control.Window.window ? control.Window.window : root.Window.window
        _overlay = control && control.T.Overlay.overlay ? control.T.Overlay.overlay : root.T.Overlay.overlay
        _domain = domain
        _submit = submit
        _result = null
        _opening += 1
        _shownAs = win && win.width >= dialogFrom ? PanelForm.Dialog : PanelForm.Sheet
        _popup.open()
    }
    /// Closes the form without a result (nothing while a submit runs).
    function close() {
        if (_popup && !_busy())
            _popup.close()
    }

    property int _shownAs: PanelForm.None
    property string _domain: ""
    // The submit function the opener handed in: QML declares no function type for a property.
    property var _submit: null
    // The form's values (a JS object of the fields) once submitted, else null.
    property var _result: null
    property int _opening: 0
    property Item _overlay: null
    readonly property T.Popup _popup: _shownAs === PanelForm.Dialog ? dialogLoader.item : _shownAs === PanelForm.Sheet ? sheetLoader.item : null

    function _busy() { return formView !== null && formView.form.busy }

    function _run() {
        const view = formView
        if (!view)
            return
        const values = view.form.begin()
        if (values === undefined || values === null)
            return
        const opening = _opening
        const settle = function (result) {
            // An answer for a form that has closed since changes nothing.
            if (opening !== root._opening || root.formView !== view)
                return
            if (result && result.ok) {
                root._result = values
                root._popup.close()
            } else {
                view.form.fail(result ? result.error : undefined)
            }
        }
        let answer
        try {
            answer = root._submit ? root._submit(values) : null
        } catch (e) {
            settle(null)
            return
        }
        if (answer && typeof answer.then === "function")
            answer.then(settle)
        else
            settle(answer)
    }

    function _closed() {
        const result = _result
        _result = null
        _submit = null
        _shownAs = PanelForm.None
        if (result)
            created(result)
        else
            dismissed()
    }

    // A drawer is known to the window's overlay from the moment it is made: each form has
    // a loader of its own, so that only the one shown is ever made.
    Loader {
        id: dialogLoader
        active: root._shownAs === PanelForm.Dialog
        sourceComponent: dialogComponent
    }
    Loader {
        id: sheetLoader
        active: root._shownAs === PanelForm.Sheet
        sourceComponent: sheetComponent
    }

    Component {
        id: dialogComponent
        T.Dialog {
            id: dialog
            objectName: "newMailboxDialog"
            AccountBound.closes: true
            readonly property Item formView: body
            parent: root._overlay
            anchors.centerIn: parent
            modal: true
            focus: true
            FocusReturn.enabled: true
            padding: 0
            closePolicy: body.form.busy ? T.Popup.NoAutoClose : (T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside)
            width: Math.min(520, parent ? parent.width - 48 : 520)
            height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)
            implicitHeight: body.implicitHeight
            onOpened: body.focusFirst()
            onClosed: Qt.callLater(root._closed)

            enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: (Theme.animate ? 150 : 0) } }
            exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: (Theme.animate ? 100 : 0) } }

            background: Rectangle {
                radius: 16
                color: AppColors.surface
            }
            contentItem: NewMailboxFormView {
                id: body
                asDialog: true
                domain: root._domain
                onSubmitRequested: root._run()
                onCloseRequested: if (!form.busy) dialog.close()
            }
            T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
        }
    }

    Component {
        id: sheetComponent
        T.Drawer {
            id: sheet
            objectName: "newMailboxSheet"
            AccountBound.closes: true
            readonly property Item formView: body
            edge: Qt.BottomEdge
            parent: root._overlay
            modal: true
            focus: true
            FocusReturn.enabled: true
            dragMargin: 0
            interactive: !body.form.busy
            closePolicy: body.form.busy ? T.Popup.NoAutoClose : (T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside)
            width: parent ? Math.min(parent.width, 640) : 400
            x: parent ? (parent.width - width) / 2 : 0
            height: Math.min(implicitHeight, parent ? parent.height : implicitHeight)
            implicitHeight: body.implicitHeight + topPadding + bottomPadding
            topPadding: 28
            bottomPadding: 0
            onOpened: body.focusFirst()
            onClosed: Qt.callLater(root._closed)

            enter: Transition { SmoothedAnimation { velocity: 5; duration: (Theme.animate ? 250 : 0) } }
            exit: Transition { SmoothedAnimation { velocity: 5; duration: (Theme.animate ? 200 : 0) } }

            background: Item {
                Rectangle {
                    anchors.fill: parent
                    anchors.bottomMargin: -Theme.sheetRadius
                    radius: Theme.sheetRadius
                    color: AppColors.surface
                }
                Rectangle {
                    objectName: "dragHandle"
                    width: 32
                    height: 4
                    radius: 2
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 12
                    color: Theme.sheetHandle
                }
            }
            contentItem: NewMailboxFormView {
                id: body
                asDialog: false
                domain: root._domain
                onSubmitRequested: root._run()
                onCloseRequested: if (!form.busy) sheet.close()
            }
            T.Overlay.modal: SheetShade {}
        }
    }
}
