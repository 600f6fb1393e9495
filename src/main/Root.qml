import QtQuick
import Sovra
import Sovra.Inbox
import Sovra.Update

// The root view: the update banner at its own height, and below it the view of the
// session's stage, cross-faded over 200 ms whenever the view's key changes. A change
// that keeps the key keeps the view and its state.
//
// The banner (and with it the update check) is made once the first stage view after the
// splash is on screen and the application's first frame with content has been shown, so
// that the check never delays that frame.
//
// Each stage's view is read from its module when it is first needed, so that a start
// reads only the views it shows.
Item {
    id: root

    SessionModel { id: session }

    /// The key of the view the session asks for (the view model changes stage and
    /// mailbox together, so no view in between is ever shown).
    readonly property string viewKey: {
        switch (session.stage) {
        case SessionModel.LoggedOut: return "login"
        case SessionModel.TwoFactor: return "2fa"
        case SessionModel.LoggedIn: return session.hasActiveMailbox ? "inbox" : "company"
        default: return "splash"
        }
    }
    /// The view shown (the one coming in during a cross-fade) and its key.
    property Item currentView: null
    readonly property string currentKey: currentView ? currentView.key : ""
    /// True once the view shown is made (or has failed to be).
    readonly property bool viewReady: currentView !== null && currentView.status !== Loader.Loading

    readonly property int fadeMs: 200

    // A JS object table of addresses keyed by view: no QML type holds it.
    readonly property var viewUrls: ({
        login: "qrc:/Sovra/Auth/LoginScreen.qml",
        "2fa": "qrc:/Sovra/Auth/TwoFactorScreen.qml",
        company: "qrc:/Sovra/Company/CompanyShell.qml",
        inbox: "qrc:/Sovra/Inbox/InboxShell.qml"
    })
    /// The views' components by key, made on first need (a Loader waits for one that is
    /// still being read).
    // A JS object table of components keyed by view, filled as they are made: no QML type holds it.
    property var components: ({})

    function componentFor(key) {
        if (!viewUrls[key])
            return splashView
        var component = components[key]
        if (!component || component.status === Component.Error) {
            component = Qt.createComponent(viewUrls[key], Component.PreferSynchronous)
            components[key] = component
        }
        return component
    }

    function show(key, animate) {
        if (currentView && currentView.key === key)
            return
        var fade = animate && currentView !== null && ThemeEnv.animationsEnabled
        var incoming = slotComponent.createObject(stageArea, {
            key: key,
            sourceComponent: componentFor(key),
            opacity: fade ? 0 : 1,
            focus: true
        })
        var outgoing = currentView
        currentView = incoming
        if (outgoing)
            outgoing.leave(fade)
        if (fade)
            incoming.enter()
    }

    /// False until the root view is complete: its size is known only then.
    property bool completed: false
    onViewKeyChanged: if (completed) show(viewKey, true)
    Component.onCompleted: {
        completed = true
        show(viewKey, false)
    }

    Component { id: splashView; SplashScreen {} }

    // One view of the cross-fade: comes in along the cubic (0.2, 0.7, 0.3, 1.0), goes
    // out linearly and is then destroyed.
    Component {
        id: slotComponent
        Loader {
            id: slot
            property string key
            property bool leaving: false
            objectName: "stageView:" + key
            // For the start-up: the splash shows nothing, the sign-in and company views are
            // content, the inbox's content follows in its list.
            FirstContent.shows: status !== Loader.Ready || key === "splash" ? FirstContent.None
                              : key === "inbox" ? FirstContent.Shell : FirstContent.Settled
            anchors.fill: parent

            function enter() {
                fadeIn.start()
            }
            function leave(fade) {
                leaving = true
                focus = false
                enabled = false
                fadeIn.stop()
                if (fade) {
                    fadeOut.from = opacity
                    fadeOut.start()
                } else {
                    drop()
                }
            }
            function drop() {
                visible = false
                parent = null
                destroy()
            }

            NumberAnimation {
                id: fadeIn
                target: slot
                property: "opacity"
                from: 0
                to: 1
                duration: root.fadeMs
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.2, 0.7, 0.3, 1.0, 1.0, 1.0]
            }
            NumberAnimation {
                id: fadeOut
                target: slot
                property: "opacity"
                to: 0
                duration: root.fadeMs
                onFinished: slot.drop()
            }
        }
    }

    FrameGate {
        id: firstFrame
        item: root.currentKey !== "" && root.currentKey !== "splash" ? root : null
    }
    StartupGateModel { id: startup }
    Loader {
        id: banner
        objectName: "updateBannerSlot"
        width: root.width
        height: item ? item.height : 0
        active: firstFrame.passed && startup.settled
        sourceComponent: UpdateBanner {
            objectName: "updateBanner"
            width: root.width
        }
    }
    Item {
        id: stageArea
        objectName: "stageArea"
        anchors.top: banner.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
    }
}
