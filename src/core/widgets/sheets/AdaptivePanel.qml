import QtQuick
import QtQuick.Templates as T
import Sovra

// A small modal panel that suits the window: on a window at least 1000 logical px wide a
// centred dialog (background, radius 12, clipped, at most `maxWidth` wide), else a bottom
// sheet with a drag handle that may take the window's full height. Either way the content
// scrolls vertically when it is taller than the room it gets.
//
//   AdaptivePanel {
//       id: panel
//       maxWidth: 400                                  // 440 unless given
//       maxHeight: 640                                 // the dialog's; the window's room unless given
//       sheetHeightRatio: 0.92                         // a sheet of that share of the window's
//                                                      // height; its content's height unless given
//       content: Component { Choice { onChosen: (v) => panel.closeWith(v) } }
//       onClosedWith: (value) => use(value)            // closed with a value
//       onDismissed: cancel()                          // barrier, Escape, drag or close()
//   }
//   panel.open()
//
// The form is chosen when the panel opens and kept until it closes. The content is made
// anew on each opening (its width is the panel's, its height its own) and destroyed once
// the panel has closed; `contentItem` is it meanwhile. `isOpen` turns false as soon as a
// close starts, so late answers of work begun in the panel can tell that it is gone; an
// open() during that close opens the panel again once it has closed. Exactly one of
// closedWith and dismissed follows every opening.
Item {
    id: panel
    property Component content: null
    property real maxWidth: 440
    /// The dialog's greatest height (within the window's room).
    property real maxHeight: Infinity
    /// The sheet's height as a share of the window's height; 0: its content's height.
    property real sheetHeightRatio: 0
    /// The radius of the sheet's top corners.
    property real sheetRadius: Theme.sheetRadius
    readonly property real wideFrom: 1000
    /// PanelForm.Dialog or PanelForm.Sheet while shown, else PanelForm.None.
    readonly property int shownAs: _shownAs
    readonly property bool isOpen: _open
    readonly property Item contentItem: _shownAs === PanelForm.Dialog ? dialogLoader.item
                                        : _shownAs === PanelForm.Sheet && sheetHolder.item ? sheetHolder.item.body : null
    signal closedWith(var value)
    signal dismissed()

    property int _shownAs: PanelForm.None
    property bool _open: false
    property bool _hasResult: false
    // What the content answered: any value a caller's content gives (or undefined).
    property var _result
    property bool _openWhenClosed: false

    function open() {
        if (_open)
            return
        if (_shownAs !== PanelForm.None) {
            _openWhenClosed = true
            return
        }
        _hasResult = false
        _result = undefined
        const width = Window.window ? Window.window.width : 0
        _shownAs = width >= wideFrom ? PanelForm.Dialog : PanelForm.Sheet
        if (_shownAs === PanelForm.Sheet)
            _sheetMade = true
        _open = true
        _popup().open()
    }
    function closeWith(value) {
        if (!_open)
            return
        _result = value
        _hasResult = true
        _open = false
        _popup().close()
    }
    function close() {
        if (!_open)
            return
        _open = false
        _popup().close()
    }

    function _popup() { return _shownAs === PanelForm.Dialog ? dialog : sheetHolder.item }
    function _closed() {
        const had = _hasResult
        const value = _result
        _open = false
        _hasResult = false
        _result = undefined
        _shownAs = PanelForm.None
        Qt.callLater(function () {
            if (panel._shownAs !== PanelForm.Sheet)
                panel._sheetMade = false
        })
        if (had)
            closedWith(value)
        else
            dismissed()
        if (_openWhenClosed) {
            _openWhenClosed = false
            open()
        }
    }

    T.Dialog {
        id: dialog
        objectName: "adaptiveDialog"
        AccountBound.closes: true
        FocusReturn.enabled: true
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        width: Math.min(panel.maxWidth, parent ? parent.width - 48 : panel.maxWidth)
        height: Math.min(implicitHeight, panel.maxHeight, parent ? parent.height - 48 : implicitHeight)
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        onAboutToHide: panel._open = false
        onClosed: panel._closed()

        enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: (Theme.animate ? 150 : 0) } }
        exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: (Theme.animate ? 100 : 0) } }

        background: Rectangle {
            radius: 12
            color: AppColors.background
        }
        contentItem: Flickable {
            id: dialogFlick
            implicitHeight: dialogLoader.height
            contentWidth: width
            contentHeight: dialogLoader.height
            // The corners stay round over the content too: it keeps clear of them by its
            // own padding, and the clip keeps what scrolls inside the panel.
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            Loader {
                id: dialogLoader
                width: dialogFlick.width
                active: panel._shownAs === PanelForm.Dialog
                sourceComponent: panel.content
            }
        }
        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    }

    // A drawer is known to the window's overlay from the moment it is made, and Qt 6.4
    // can keep a stale entry of one that is destroyed with its page: the sheet exists only
    // from its opening until just after it has closed.
    property bool _sheetMade: false
    Loader {
        id: sheetHolder
        active: panel._sheetMade
        sourceComponent: Component {
            T.Drawer {
                id: sheet
                readonly property Item body: sheetLoader.item
                objectName: "adaptiveSheet"
                AccountBound.closes: true
                FocusReturn.enabled: true
                edge: Qt.BottomEdge
                parent: T.Overlay.overlay
                modal: true
                focus: true
                dragMargin: 0
                width: parent ? Math.min(parent.width, 640) : 400
                x: parent ? (parent.width - width) / 2 : 0
                // The room between the window's edges is the safe area on the desktop.
                height: panel.sheetHeightRatio > 0 && parent ? Math.round(parent.height * panel.sheetHeightRatio)
                        : Math.min(implicitHeight, parent ? parent.height : implicitHeight)
                implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
                topPadding: 28
                bottomPadding: 8
                onAboutToHide: panel._open = false
                onClosed: panel._closed()

                enter: Transition { SmoothedAnimation { velocity: 5; duration: (Theme.animate ? 250 : 0) } }
                exit: Transition { SmoothedAnimation { velocity: 5; duration: (Theme.animate ? 200 : 0) } }

                background: Item {
                    Rectangle {
                        anchors.fill: parent
                        anchors.bottomMargin: -panel.sheetRadius
                        radius: panel.sheetRadius
                        color: AppColors.background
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
                contentItem: Flickable {
                    id: sheetFlick
                    implicitHeight: sheetLoader.height
                    contentWidth: width
                    contentHeight: sheetLoader.height
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    interactive: contentHeight > height
                    Loader {
                        id: sheetLoader
                        width: sheetFlick.width
                        active: panel._shownAs === PanelForm.Sheet
                        sourceComponent: panel.content
                    }
                }
                T.Overlay.modal: SheetShade {}
            }
        }
    }
}
