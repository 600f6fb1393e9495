import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Compose

// The application view: the window titled "Sovra" around the root view, inside the
// palette scope of the stored theme mode, the clamped text scale and the keyboard guard.
Window {
    id: window

    /// The window draws the application's snack bar itself (pages need not).
    readonly property bool drawsSnackBar: true

    /// The platform's text scale, followed while the client runs; the interface uses it
    /// clamped to 0.9–1.6.
    property real systemTextScale: ThemeEnv.systemTextScale
    /// Theme changes cross-fade over 200 ms once the stored mode has settled at start.
    property bool animateTheme: false

    ThemeSettingsModel { id: theme }
    readonly property string storedMode: theme.mode
    /// The mode in effect; follows `storedMode`, after a snapshot of the old look when animated.
    property string appliedMode: ""

    width: 1200
    height: 800
    minimumWidth: 360
    minimumHeight: 520
    // Shown once the first stage view is complete (see `showWhenReady`), so that no frame
    // shows a view half made.
    visible: false
    title: "Sovra"
    color: AppColors.background

    Binding {
        target: ThemeEnv
        property: "textScale"
        value: window.systemTextScale
    }

    onStoredModeChanged: {
        var target = storedMode
        if (!animateTheme || !ThemeEnv.animationsEnabled || !window.visible) {
            appliedMode = target
            return
        }
        // The old look fades out over the new one.
        var grabbing = content.grabToImage(function (result) {
            themeFade.source = result.url
            themeFade.opacity = 1
            window.appliedMode = window.storedMode
            themeFadeOut.restart()
        })
        if (!grabbing)
            appliedMode = target
    }

    // A compose page with something to lose asks its leave question first; once it has
    // gone, the window closes (or the next such page asks).
    onClosing: (close) => {
        const outbox = ComposeRequests.outbox()
        if (outbox && outbox.holdWindowClose())
            close.accepted = false
    }
    Connections {
        target: ComposeRequests.outbox()
        function onWindowMayClose() { window.close() }
    }

    Component.onCompleted: {
        appliedMode = storedMode
        showWhenReady()
    }

    function showWhenReady() {
        if (!visible && rootView.viewReady)
            visible = true
    }
    Connections {
        target: rootView
        function onViewReadyChanged() { window.showWhenReady() }
    }
    // Should a view never finish (it cannot, short of a fault), the window shows anyway.
    Timer {
        interval: 2000
        running: !window.visible
        onTriggered: window.visible = true
    }

    Timer {
        interval: 400
        running: true
        onTriggered: window.animateTheme = true
    }

    AppColorsScope {
        id: palette
        objectName: "paletteScope"
        // The window's size, not its content item's: the content item is sized only once the
        // window is shown, and the first view is made at its real size before that.
        width: window.width
        height: window.height
        mode: window.appliedMode

        KeyboardGuard {
            id: content
            anchors.fill: parent
            Root {
                id: rootView
                objectName: "root"
                anchors.fill: parent
            }
        }

        // The application's snack bar, over every view and page, made when the first bar
        // opens so that a start that shows none does not pay for it.
        Item {
            id: snackLayer
            anchors.fill: parent
            z: 1000
            property Item view: null
            Component { id: snackViewComponent; SnackHostView {} }
            Connections {
                target: Snacks.host
                function onChanged() {
                    if (Snacks.host.open && !snackLayer.view)
                        snackLayer.view = snackViewComponent.createObject(snackLayer)
                }
            }
        }
    }

    Image {
        id: themeFade
        objectName: "themeFade"
        anchors.fill: parent
        visible: opacity > 0
        opacity: 0
        cache: false
        NumberAnimation on opacity {
            id: themeFadeOut
            running: false
            to: 0
            duration: 200
            onFinished: themeFade.source = ""
        }
    }
}
