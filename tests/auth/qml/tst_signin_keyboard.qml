import QtQuick
import QtTest
import Sovra
import Sovra.Auth
import SovraTest

// The sign-in screens by keys alone: signing in (and the two-step code) without one
// pointer event, ending with the requests the stand-in received; and a table of the
// screens walked by Tab: each control once, in order, named, and back to the start.
Item {
    id: root
    width: 1280
    height: 880

    AppColorsScope { id: scope }

    SessionModel { id: session }
    ThemeSettingsModel { id: theme }
    readonly property int stage: session.stage

    Loader {
        id: view
        anchors.fill: parent
        sourceComponent: root.stage === SessionModel.LoggedOut ? loginComponent
                       : root.stage === SessionModel.TwoFactor ? twoStepComponent
                       : root.stage === SessionModel.LoggedIn ? signedInComponent : null
    }
    Component { id: loginComponent; LoginScreen {} }
    Component { id: twoStepComponent; TwoFactorScreen {} }
    Component { id: signedInComponent; Item { objectName: "signedIn" } }

    TestCase {
        name: "SignInKeyboard"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"
        readonly property string leyla: "leyla@nurlan-tikinti.az"
        readonly property string password: "sovra-demo-1"

        function find(name, from) {
            var item = findChild(from || view.item, name)
            verify(item !== null, "no item " + name)
            return item
        }
        function screenOf(objectName) {
            tryVerify(function () { return view.item !== null && view.item.objectName === objectName }, 10000,
                      "the root view shows " + objectName)
            return view.item
        }
        function typeKeys(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
        }
        function freshLogin() {
            view.active = false
            view.active = true
            var screen = screenOf("loginScreen")
            tryVerify(function () { return !screen.prefillPending }, 5000, "prefill settled")
            // The address field takes the focus once the screen is shown.
            tryVerify(function () { return find("emailField").activeFocus }, 5000, "the address field has the focus")
            return screen
        }

        function init() {
            if (!root.Window.active)
                root.Window.window.requestActivate()
            tryVerify(function () { return root.Window.active }, 5000, "the test window is active")
            harness.clearScripted()
            harness.lockStore(false)
            harness.resetSession()
            tryVerify(function () { return harness.sessionIsClean() }, 10000, "clean session")
            I18n.setLanguage("en")
            theme.mode = "dark"
            tryVerify(function () { return AppColors.isDark })
            harness.rememberEmail("")
            freshLogin()
            harness.clearRequests()
        }

        // --- signing in by keys ---------------------------------------------------------------

        function test_signInByKeys_data() {
            return [
                { tag: "mailbox", email: "nurlan@nurlan-tikinti.az", twoStep: false },
                { tag: "with the two-step code", email: "leyla@nurlan-tikinti.az", twoStep: true }
            ]
        }
        function test_signInByKeys(data) {
            var email = find("emailField")
            // The address field has the focus once the screen is shown: typing starts there.
            tryVerify(function () { return email.activeFocus }, 5000, "the address field has the focus")
            typeKeys(data.email)
            keyClick(Qt.Key_Return)
            verify(find("passwordField").activeFocus, "Enter goes on to the password")
            typeKeys(password)
            keyClick(Qt.Key_Return)
            tryVerify(function () { return harness.requestsTo("/auth/login") === 1 }, 10000, "the sign-in reached the service")
            compare(harness.lastBodyValue("/auth/login", "email"), data.email)
            if (data.twoStep) {
                screenOf("twoFactorScreen")
                var input = find("codeInput")
                tryVerify(function () { return input.activeFocus }, 5000, "the code field has the focus")
                // The sixth digit sends the code.
                typeKeys(harness.totpNow())
                tryVerify(function () { return harness.requestsTo("/2fa/challenge") === 1 }, 10000, "the code reached the service")
            }
            tryVerify(function () { return root.stage === SessionModel.LoggedIn }, 10000)
            compare(session.activeEmail, data.email)
        }

        // --- Tab order -----------------------------------------------------------------------

        function test_tabOrder_data() {
            return [
                { tag: "sign-in", screen: "signIn",
                  order: ["languageChip", "appearanceChip", "mode_mailbox", "mode_corvana", "emailField", "passwordField",
                          "\"Show password\"", "submitButton", "signUpLink", "helpToggle"] },
                { tag: "adding a mailbox", screen: "adding", order: ["emailField", "passwordField", "\"Show password\"", "submitButton", "helpToggle"] },
                { tag: "registration", screen: "registration", order: ["firstNameField", "lastNameField", "registerEmailField", "termsBox", "registerSubmit", "backToSignIn"] },
                { tag: "two-step", screen: "twoStep", order: ["backButton", "codeInput", "verifyButton", "switchInput"] }
            ]
        }
        function test_tabOrder(data) {
            var scope = view.item
            if (data.screen === "adding") {
                harness.rememberEmail("")
                find("emailField").text = nurlan
                find("passwordField").text = password
                find("passwordField").forceActiveFocus()
                keyClick(Qt.Key_Return)
                tryVerify(function () { return root.stage === SessionModel.LoggedIn }, 10000)
                session.addAccount()
                scope = screenOf("loginScreen")
                verify(scope.adding)
            } else if (data.screen === "registration") {
                find("signUpLink").forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Space)
                var stack = find("loginStack")
                tryVerify(function () { return stack.depth === 2 && !stack.busy })
                scope = stack.currentItem
            } else if (data.screen === "twoStep") {
                find("emailField").text = leyla
                find("passwordField").text = password
                find("passwordField").forceActiveFocus()
                keyClick(Qt.Key_Return)
                scope = screenOf("twoFactorScreen")
                tryVerify(function () { return find("codeInput").activeFocus }, 5000)
            }
            waitForRendering(scope)
            var walk = TabWalk.walk(scope)
            compare(walk.repeated, [], "none twice")
            compare(walk.missing, [], "every control is reached")
            compare(walk.outside, [], "nothing outside")
            compare(walk.unnamed, [], "every control is named")
            verify(walk.returned, "Tab comes back to the start " + JSON.stringify(walk.visited))
            verify(walk.backwards, "Shift+Tab walks back the same way")
            // The named controls come in reading order.
            var at = -1
            for (var i = 0; i < data.order.length; ++i) {
                var next = walk.visited.indexOf(data.order[i])
                verify(next > at, data.order[i] + " after " + (i > 0 ? data.order[i - 1] : "the start") + " in " + JSON.stringify(walk.visited))
                at = next
            }
        }
    }
}
