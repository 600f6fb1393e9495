import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Auth

// The window that signin-shots photographs: the screen of the session's stage, as the
// root view shows it, in the palette `mode`.
Window {
    id: win
    property string mode: "dark"
    /// Bumped to make the shown screen anew.
    property int generation: 0
    SessionModel { id: session }
    readonly property int stage: session.stage

    width: 1280
    height: 900
    visible: true
    title: "Sovra sign-in"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    Loader {
        id: view
        objectName: "view"
        anchors.fill: parent
        property int made: win.generation
        onMadeChanged: { active = false; active = true }
        sourceComponent: win.stage === SessionModel.LoggedOut ? loginComponent
                       : win.stage === SessionModel.TwoFactor ? twoStepComponent : null
    }
    Component { id: loginComponent; LoginScreen {} }
    Component { id: twoStepComponent; TwoFactorScreen {} }
}
