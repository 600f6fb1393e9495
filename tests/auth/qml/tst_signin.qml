import QtQuick
import QtTest
import Sovra
import Sovra.Auth

// The sign-in, registration and two-step screens as the root view shows them, against
// the stand-in services (see SignInHarness).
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
        id: test
        name: "SignIn"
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
        function textOf(item) {
            // The first text drawn inside an item (labels, banners).
            if (item.text !== undefined && item.textFormat !== undefined && item.text !== "")
                return item.text
            for (var i = 0; i < item.children.length; ++i) {
                var t = textOf(item.children[i])
                if (t !== "")
                    return t
            }
            return ""
        }
        function plainTextItemOf(item, text) {
            if (item.text === text && item.textFormat !== undefined)
                return item
            for (var i = 0; i < item.children.length; ++i) {
                var found = plainTextItemOf(item.children[i], text)
                if (found)
                    return found
            }
            return null
        }
        /// True when the keyboard focus lies inside the item.
        function focusWithin(item) {
            for (var f = root.Window.activeFocusItem; f; f = f.parent)
                if (f === item)
                    return true
            return false
        }
        /// Waits until keys typed now reach the item: the window is active and the focus
        /// lies inside it (focus is set from the event loop after a view is made).
        function awaitKeys(item) {
            tryVerify(function () { return root.Window.active && focusWithin(item) }, 5000,
                      "keys reach " + item.objectName)
        }
        function waitIdle() {
            tryVerify(function () { return !session.busy }, 10000, "controller idle")
        }
        function type(field, text) {
            field.forceActiveFocus()
            for (var i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
        }
        function signInForm(email, pass) {
            var screen = screenOf("loginScreen")
            find("emailField").text = email
            find("passwordField").text = pass
            mouseClick(find("submitButton"))
            return screen
        }
        function freshLogin() {
            view.active = false
            view.active = true
            var screen = screenOf("loginScreen")
            // The remembered address replaces whatever was typed before it arrived.
            tryVerify(function () { return !screen.prefillPending }, 5000, "prefill settled")
            // The address field takes the focus once the screen is shown.
            tryVerify(function () { return find("emailField").activeFocus }, 5000, "the address field has the focus")
            return screen
        }

        function initTestCase() {
            tryVerify(function () { return root.stage === SessionModel.LoggedOut }, 10000)
        }

        function init() {
            // Keys go to the active window only.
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
            freshLogin()
            harness.clearRequests()
        }

        // --- stored accounts that cannot be read ----------------------------------------

        function test_storedAccountsUnreadable() {
            harness.lockStore(true)
            harness.restartSession()
            tryVerify(function () { return session.restoreFailed }, 10000, "the restore failed")
            var screen = freshLogin()
            var notice = find("restoreFailedNotice")
            verify(notice.visible)
            // A sign-in meanwhile reaches no service and stores nothing; the notice says why.
            harness.lockStore(false)
            signInForm(nurlan, password)
            tryVerify(function () { return session.hasError })
            compare(harness.requestsTo("/auth/login"), 0)
            compare(harness.storedValue("sovra.accounts"), "")
            verify(!find("errorBanner").visible)
            // Once the store answers again, the retry reads it and the notice goes.
            mouseClick(find("restoreRetry"))
            tryVerify(function () { return !session.restoreFailed }, 10000)
            verify(!notice.visible)
        }

        // --- sign-in ------------------------------------------------------------------

        function test_mailboxSignInSucceeds() {
            var screen = signInForm("  " + nurlan + " ", password)
            // Busy while the request runs: the button shows its spinner.
            tryVerify(function () { return root.stage === SessionModel.LoggedIn }, 10000)
            compare(harness.lastBodyValue("/auth/login", "email"), nurlan, "sent without the blanks")
            compare(harness.lastBodyValue("/auth/login", "password"), password)
            compare(session.activeEmail, nurlan)
            screenOf("signedIn")
        }

        function test_refusedSignInShowsTheFieldError() {
            var screen = signInForm(nurlan, "wrong-password")
            waitIdle()
            tryVerify(function () { return session.hasError })
            compare(root.stage, SessionModel.LoggedOut)
            // A validation error naming "email" stands under the field, not in the banner.
            compare(find("emailField").errorText, "These credentials do not match our records.")
            compare(find("errorBanner").visible, false)
            compare(find("passwordField").text, "", "the password is emptied after the attempt")
            compare(find("emailField").text, nurlan)
            verify(plainTextItemOf(find("emailField"), "These credentials do not match our records.") !== null)
        }

        function test_localChecks_data() {
            return [
                { tag: "empty address", email: "", pass: "x", emailError: "Enter your email address.", passError: "", sent: false },
                { tag: "one-letter ending", email: "a@b.c", pass: "x", emailError: "Enter a valid email address.", passError: "", sent: false },
                { tag: "empty password", email: "a@b.az", pass: "", emailError: "", passError: "Enter your password.", sent: false },
                { tag: "blank password is sent", email: "a@b.az", pass: "   ", emailError: "", passError: "", sent: true }
            ]
        }
        function test_localChecks(data) {
            signInForm(data.email, data.pass)
            waitIdle()
            if (!data.sent) {
                compare(find("emailField").errorText, data.emailError)
                compare(find("passwordField").errorText, data.passError)
                compare(harness.requestsTo("/auth/login"), 0, "nothing reaches the service")
            } else {
                tryVerify(function () { return harness.requestsTo("/auth/login") === 1 })
                compare(harness.lastBodyValue("/auth/login", "password"), data.pass)
            }
        }

        function test_bannerForErrorsNotAtTheFields() {
            // An answer whose message is markup is shown as it stands.
            harness.scriptJson(500, '{"message": "<b>Down</b> for <i>maintenance</i>"}')
            signInForm(nurlan, password)
            waitIdle()
            var banner = find("errorBanner")
            verify(banner.visible)
            compare(banner.message, "<b>Down</b> for <i>maintenance</i>")
            var shown = plainTextItemOf(banner, banner.message)
            verify(shown !== null)
            compare(shown.textFormat, Text.PlainText)
            compare(find("emailField").errorText, "")
        }

        function test_modeSwitch() {
            var screen = screenOf("loginScreen")
            signInForm(nurlan, "wrong-password")
            waitIdle()
            verify(session.hasError)
            find("emailField").text = nurlan
            find("passwordField").text = "typed"
            // The selected mode changes nothing and keeps the error.
            mouseClick(find("mode_mailbox"))
            verify(session.hasError)
            compare(find("passwordField").placeholderText, "Your mailbox password")
            // The other mode drops the error and keeps both texts.
            mouseClick(find("mode_corvana"))
            verify(!session.hasError)
            compare(screen.mode, SignIn.Corvana)
            compare(find("emailField").text, nurlan)
            compare(find("passwordField").text, "typed")
            compare(find("passwordField").placeholderText, "Your Corvana password")
            compare(find("cardSubtitle").text, "For the manager: your Corvana e-mail and password.")
            // The hosting account refuses: its message stands in the banner.
            mouseClick(find("submitButton"))
            waitIdle()
            tryVerify(function () { return harness.requestsTo("/api/mobile/login") === 1 })
            verify(find("errorBanner").visible)
            compare(root.stage, SessionModel.LoggedOut)
        }

        function test_hostingSignIn() {
            mouseClick(find("mode_corvana"))
            signInForm(nurlan, "corvana-demo-1")
            tryVerify(function () { return root.stage === SessionModel.LoggedIn }, 10000)
            verify(session.hasCompany)
        }

        function test_busyButtonIgnoresTaps() {
            // The answer is held back for a while, so the busy state can be looked at.
            harness.scriptJson(422, '{"message": "No.", "errors": {"email": ["No."]}}', "", 2000)
            var screen = screenOf("loginScreen")
            find("emailField").text = nurlan
            find("passwordField").text = password
            mouseClick(find("submitButton"))
            verify(session.busy)
            verify(find("submitSpinner").visible)
            mouseClick(find("submitButton"))
            keyClick(Qt.Key_Return)
            waitIdle()
            compare(harness.requestsTo("/auth/login"), 1)
        }

        function test_prefillWithTheRememberedAddress() {
            harness.rememberEmail("aysel@nurlan-tikinti.az")
            freshLogin()
            tryCompare(find("emailField"), "text", "aysel@nurlan-tikinti.az", 5000)
        }

        function test_addingAMailbox() {
            signInForm(nurlan, password)
            tryVerify(function () { return root.stage === SessionModel.LoggedIn }, 10000)
            session.addAccount()
            var screen = screenOf("loginScreen")
            verify(screen.adding)
            compare(find("cardTitle").text, "New mailbox")
            compare(find("cardSubtitle").text, "With another mailbox's address and password.")
            compare(find("modeSwitch").visible, false)
            compare(find("topBar").visible, false)
            compare(find("footer").visible, false)
            compare(find("signUpLine").visible, false)
            verify(find("addAccountBar").visible)
            // No prefill while adding: the remembered address is never asked for.
            verify(!screen.prefillPending)
            compare(screen.remembered, null)
            compare(find("emailField").text, "")
            // Escape leaves like the close button does, also from inside a field.
            var email = find("emailField")
            email.forceActiveFocus()
            awaitKeys(email)
            keyClick(Qt.Key_A)
            compare(email.text, "a")
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return root.stage === SessionModel.LoggedIn })
            // Escape with the focus on the screen itself.
            session.addAccount()
            screen = screenOf("loginScreen")
            awaitKeys(screen)
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return root.stage === SessionModel.LoggedIn })
            // And a second mailbox signs in from the same screen.
            session.addAccount()
            screenOf("loginScreen")
            signInForm("aysel@nurlan-tikinti.az", password)
            tryVerify(function () { return root.stage === SessionModel.LoggedIn }, 10000)
            compare(session.accounts.count, 2)
            compare(session.activeEmail, "aysel@nurlan-tikinti.az")
        }

        // --- keyboard ----------------------------------------------------------------------

        function test_keyboard() {
            var screen = screenOf("loginScreen")
            var email = find("emailField")
            var pass = find("passwordField")
            // The address field has the focus once the screen is shown; Tab goes on to the password.
            tryVerify(function () { return email.activeFocus }, 5000, "the address field has the focus")
            keyClick(Qt.Key_Tab)
            verify(pass.activeFocus, "then the password field")
            // Enter in the e-mail field goes on to the password; Enter there submits.
            email.forceActiveFocus()
            type(email, nurlan)
            keyClick(Qt.Key_Return)
            verify(pass.activeFocus)
            type(pass, password)
            keyClick(Qt.Key_Return)
            tryVerify(function () { return root.stage === SessionModel.LoggedIn }, 10000)
        }

        // --- language and appearance ------------------------------------------------------

        function test_languageMenu() {
            var screen = screenOf("loginScreen")
            var chip = find("languageChip")
            compare(chip.label, "EN")
            compare(find("cardTitle").text, "Sign in")
            mouseClick(chip)
            var menu = find("languageMenu", chip)
            tryVerify(function () { return menu.opened })
            var russian = menu.itemAt(2)
            compare(russian.text, "Русский")
            verify(menu.itemAt(3).checked, "English is checked")
            mouseClick(russian)
            tryCompare(find("cardTitle"), "text", "Вход")
            compare(chip.label, "RU")
            compare(find("submitButton").label, "Войти")
            compare(find("passwordField").placeholderText, "Пароль от ящика")
            verify(menu.itemAt(2).checked)
            verify(!menu.itemAt(3).checked)
            compare(I18n.choice, "ru", "an explicit choice is stored")
            // Following the system: the chip shows the language the interface resolved to.
            I18n.setLanguage("system")
            tryVerify(function () { return I18n.choice === "system" })
            compare(chip.label, I18n.language.toUpperCase())
        }

        function test_appearanceToggle() {
            var screen = screenOf("loginScreen")
            var page = find("signInPage")
            compare(page.color, "#07120b")
            mouseClick(find("appearanceChip"))
            tryVerify(function () { return !AppColors.isDark })
            compare(theme.mode, "light")
            compare(page.color, "#f3f8ef")
            mouseClick(find("appearanceChip"))
            tryVerify(function () { return AppColors.isDark })
            compare(theme.mode, "dark")
        }

        function test_footerLinks() {
            var screen = screenOf("loginScreen")
            var before = harness.openedUrls().length
            var links = []
            var flow = find("footLinks")
            for (var i = 0; i < flow.children.length; ++i)
                if (flow.children[i].objectName === "footLink")
                    links.push(flow.children[i])
            compare(links.length, 3)
            compare(links[0].text, SignIn.siteHomeLabel)
            mouseClick(links[2])
            compare(harness.openedUrls().length, before + 1)
            compare(harness.openedUrls()[before], SignIn.privacyUrl)
        }

        function test_helpToggle() {
            var toggle = find("helpToggle")
            compare(find("helpSign").text, "+")
            compare(find("helpText").visible, false)
            mouseClick(toggle)
            compare(find("helpSign").text, "\u2212")
            verify(find("helpText").visible)
            compare(toggle.Accessible.checked, true)
        }

        function test_layouts_data() {
            return [
                { tag: "wide", width: 1280, hero: true, mail: true, footRow: true },
                { tag: "medium", width: 800, hero: false, mail: true, footRow: false },
                { tag: "compact", width: 420, hero: false, mail: false, footRow: false }
            ]
        }
        function test_layouts(data) {
            root.width = data.width
            var screen = freshLogin()
            compare(find("hero").visible, data.hero)
            compare(find("wordmarkMail").visible, data.mail)
            compare(find("footer").oneRow, data.footRow)
            verify(find("signInCard").width <= 440)
            root.width = 1280
        }

        // The page that names an ended session fits a window 800 high, footer and all, in
        // every language.
        function test_sessionEndedFitsTheWindow_data() {
            return [ { tag: "az", lang: "az" }, { tag: "ru", lang: "ru" }, { tag: "tr", lang: "tr" }, { tag: "en", lang: "en" } ]
        }
        function test_sessionEndedFitsTheWindow(data) {
            root.width = 1200
            root.height = 800
            I18n.setLanguage(data.lang)
            signInForm(nurlan, password)
            tryVerify(function () { return root.stage === SessionModel.LoggedIn }, 10000)
            harness.endSession()
            var screen = screenOf("loginScreen")
            tryVerify(function () { return find("noticeBanner").visible }, 5000, "the notice shows")
            waitForRendering(screen)
            var scroller = find("signInScroller")
            var foot = find("footer")
            var help = find("helpToggle", screen)
            var footTop = foot.mapToItem(scroller, 0, 0).y
            var footBottom = footTop + foot.height
            var room = scroller.height
            var helpBottom = help.mapToItem(scroller, 0, help.height).y
            root.width = 1280
            root.height = 880
            verify(footBottom <= room + 0.5, "the footer ends at " + footBottom + " of " + room)
            verify(helpBottom <= footTop, "the help row ends at " + helpBottom + ", above the footer at " + footTop)
        }

        // --- two-step verification ----------------------------------------------------------

        function test_twoStepWrongThenRightCode() {
            signInForm(leyla, password)
            var screen = screenOf("twoFactorScreen")
            verify(find("tfaCountdown").visible)
            verify(find("tfaClock").text.indexOf("Code expires in 0") === 0, find("tfaClock").text)
            var input = find("codeInput")
            tryVerify(function () { return input.activeFocus }, 5000, "the code input takes the focus")
            // Letters cannot be typed; the sixth digit sends the code.
            type(input, "12a345")
            compare(input.text, "12345")
            compare(harness.requestsTo("/2fa/challenge"), 0, "five digits send nothing")
            keyClick(Qt.Key_Return)
            compare(harness.requestsTo("/2fa/challenge"), 0, "Enter with five digits does nothing")
            var wrong = harness.totpNow() === "000000" ? "111111" : "000000"
            input.text = ""
            type(input, wrong)
            waitIdle()
            tryVerify(function () { return session.hasError })
            compare(root.stage, SessionModel.TwoFactor)
            verify(find("tfaError").visible)
            compare(find("tfaError").message, "The code is not valid.")
            compare(find("codeField").hasError, true)
            compare(input.text, "", "emptied for the next try")
            verify(input.activeFocus)
            type(input, harness.totpNow())
            tryVerify(function () { return root.stage === SessionModel.LoggedIn }, 10000)
            compare(session.activeEmail, leyla)
        }

        function test_twoStepEscapeGoesBack() {
            signInForm(leyla, password)
            var screen = screenOf("twoFactorScreen")
            awaitKeys(screen)
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return root.stage === SessionModel.LoggedOut })
            screenOf("loginScreen")
        }

        function test_twoStepRecoveryCode() {
            signInForm(leyla, password)
            var screen = screenOf("twoFactorScreen")
            var switcher = find("switchInput")
            compare(switcher.text, "Use a recovery code")
            // A wrong code leaves an error; switching the input clears it and both inputs.
            var input = find("codeInput")
            input.text = harness.totpNow() === "000000" ? "111111" : "000000"
            waitIdle()
            tryVerify(function () { return session.hasError })
            input.text = "12"
            mouseClick(switcher)
            verify(screen.recoveryMode)
            verify(!session.hasError)
            compare(input.text, "")
            find("recoveryField").text = "AB"
            mouseClick(switcher)
            verify(!screen.recoveryMode)
            compare(find("recoveryField").text, "")
            tryVerify(function () { return input.activeFocus }, 5000, "the code input takes the focus")
            compare(switcher.text, "Use a recovery code")
            mouseClick(switcher)
            verify(screen.recoveryMode)
            compare(find("tfaInstruction").text, "Enter one of your recovery codes. Each code works only once.")
            var field = find("recoveryField")
            verify(field.visible)
            // Blanks only send nothing.
            var sent = harness.requestsTo("/2fa/challenge")
            type(field, "   ")
            keyClick(Qt.Key_Return)
            compare(harness.requestsTo("/2fa/challenge"), sent)
            field.text = ""
            type(field, "n5zm-6jra")
            compare(field.text, "N5ZM-6JRA", "letters are written in capitals")
            mouseClick(find("verifyButton"))
            tryVerify(function () { return root.stage === SessionModel.LoggedIn }, 10000)
            compare(harness.lastBodyValue("/2fa/challenge", "recovery_code"), "N5ZM-6JRA")
        }

        function test_twoStepTooManyAttempts() {
            signInForm(leyla, password)
            var screen = screenOf("twoFactorScreen")
            var input = find("codeInput")
            var wrong = harness.totpNow() === "000000" ? "111111" : "000000"
            for (var i = 0; i < 6; ++i) {
                waitIdle()
                input.text = wrong
                waitIdle()
            }
            tryCompare(find("tfaError"), "message", "Too many wrong codes. Wait 30 seconds.")
            compare(root.stage, SessionModel.TwoFactor)
        }

        function test_twoStepNetworkFailureKeepsTheBoxes() {
            signInForm(leyla, password)
            screenOf("twoFactorScreen")
            harness.scriptDrop()
            find("codeInput").text = "123456"
            waitIdle()
            tryVerify(function () { return session.hasError })
            compare(session.error.kind, ErrorKind.Network)
            verify(find("tfaError").visible)
            compare(find("codeField").hasError, false)
        }

        function test_twoStepCountdown_data() {
            return [
                { tag: "expires in 90, no time", expiresIn: 90, atOffset: NaN, clock: "Code expires in 01:30", expired: false },
                { tag: "time wins over seconds", expiresIn: 90, atOffset: 600.5, clock: "Code expires in 10:00", expired: false },
                { tag: "no lifetime", expiresIn: 0, atOffset: NaN, clock: "", expired: true },
                { tag: "time passed", expiresIn: 300, atOffset: -5, clock: "", expired: true }
            ]
        }
        function test_twoStepCountdown(data) {
            harness.scriptChallenge(data.expiresIn, data.atOffset, false)
            signInForm(leyla, password)
            var screen = screenOf("twoFactorScreen")
            compare(screen.expired, data.expired)
            compare(find("tfaExpired").visible, data.expired)
            compare(find("tfaCountdown").visible, !data.expired)
            if (!data.expired)
                compare(find("tfaClock").text, data.clock)
            compare(find("codeField").inputEnabled, !data.expired)
            compare(find("verifyButton").enabled, !data.expired)
            compare(find("switchInput").visible, false, "no recovery offered")
            if (data.expired) {
                find("codeInput").text = "123456"
                compare(harness.requestsTo("/2fa/challenge"), 0)
            }
            screen.back()
            tryVerify(function () { return root.stage === SessionModel.LoggedOut })
        }

        // --- registration -------------------------------------------------------------------

        function openRegistration() {
            mouseClick(find("signUpLink"))
            var stack = find("loginStack")
            tryVerify(function () { return stack.depth === 2 && !stack.busy })
            return stack.currentItem
        }

        function test_registrationChecks() {
            var page = openRegistration()
            compare(page.objectName, "registerScreen")
            mouseClick(find("registerSubmit", page))
            compare(find("firstNameField", page).errorText, "This field is required.")
            compare(find("lastNameField", page).errorText, "This field is required.")
            compare(find("registerEmailField", page).errorText, "Enter your email address.")
            compare(find("registerPasswordField", page).errorText, "At least 8 characters")
            verify(!find("registerSnack", page).open, "the terms are looked at only after the fields")
            // Valid fields without the terms: the snack bar, no request.
            find("firstNameField", page).text = "Aynur"
            find("lastNameField", page).text = "Rzayeva"
            find("registerEmailField", page).text = "aynur@example.az"
            find("registerPasswordField", page).text = "        "
            mouseClick(find("registerSubmit", page))
            compare(find("registerPasswordField", page).errorText, "", "eight blanks pass")
            verify(find("registerSnack", page).open)
            compare(find("registerSnack", page).message, "I accept the Corvana terms of use")
            compare(harness.requestsTo("/register"), 0)
            // The service refuses an address that is taken: shown at the field, no banner.
            find("registerEmailField", page).text = "  " + nurlan + " "
            find("phoneField", page).text = " +994 50 123 45 67 "
            mouseClick(find("termsBox", page))
            mouseClick(find("registerSubmit", page))
            waitIdle()
            tryVerify(function () { return session.hasError })
            compare(find("registerEmailField", page).errorText, "The email has already been taken.")
            compare(find("registerError", page).visible, false)
            compare(harness.lastBodyValue("/register", "email"), nurlan)
            compare(harness.lastBodyValue("/register", "phone"), "+994 50 123 45 67")
            compare(find("firstNameField", page).text, "Aynur", "the values stay for a correction")
            // Back to the sign-in screen with the sign-in button.
            mouseClick(find("backToSignIn", page))
            tryVerify(function () { return find("loginStack").depth === 1 })
        }

        function test_registrationErrorPlacement_data() {
            return [
                { tag: "surname at its field", name: "surname", field: "lastNameField", banner: false },
                { tag: "phone at its field", name: "phone", field: "phoneField", banner: false },
                { tag: "company only: banner", name: "company_name", field: "", banner: true }
            ]
        }
        function test_registrationErrorPlacement(data) {
            var page = openRegistration()
            find("firstNameField", page).text = "Aynur"
            find("lastNameField", page).text = "Rzayeva"
            find("registerEmailField", page).text = "aynur@example.az"
            find("companyField", page).text = "AD"
            find("registerPasswordField", page).text = "long-enough-1"
            mouseClick(find("termsBox", page))
            // The hosting API names the one field its message is about.
            harness.scriptJson(422, '{"message": "Too short.", "field": "' + data.name + '"}')
            mouseClick(find("registerSubmit", page))
            waitIdle()
            tryVerify(function () { return session.hasError })
            compare(find("registerError", page).visible, data.banner)
            if (data.banner)
                compare(find("registerError", page).message, "Too short.")
            var names = ["firstNameField", "lastNameField", "registerEmailField", "phoneField", "companyField", "registerPasswordField"]
            for (var i = 0; i < names.length; ++i)
                compare(find(names[i], page).errorText, names[i] === data.field ? "Too short." : "", names[i])
        }

        function test_registrationKeepsTheSignInError() {
            // An error left by the sign-in screen stands in the page's banner until the next submit.
            harness.scriptJson(500, '{"message": "Down for maintenance."}')
            signInForm(nurlan, password)
            waitIdle()
            verify(find("errorBanner").visible)
            var page = openRegistration()
            verify(find("registerError", page).visible)
            compare(find("registerError", page).message, "Down for maintenance.")
        }

        function test_registrationSucceeds() {
            var page = openRegistration()
            find("firstNameField", page).text = "Aynur"
            find("lastNameField", page).text = "Rzayeva"
            find("registerEmailField", page).text = "aynur" + Date.now() + "@example.az"
            find("companyField", page).text = "Aynur Dizayn"
            find("registerPasswordField", page).text = "long-enough-1"
            mouseClick(find("termsBox", page))
            mouseClick(find("registerSubmit", page))
            tryVerify(function () { return root.stage === SessionModel.LoggedIn }, 10000)
            verify(session.hasCompany)
            screenOf("signedIn")
        }

        function test_registrationEscapeGoesBack() {
            // Opened by keys from its link: the page opens on its first field, and Escape
            // goes back with the focus on the link.
            var link = find("signUpLink")
            link.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            var stack = find("loginStack")
            tryVerify(function () { return stack.depth === 2 && !stack.busy })
            var page = stack.currentItem
            tryVerify(function () { return find("firstNameField", page).activeFocus }, 5000, "the first field has the focus")
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return stack.depth === 1 })
            tryVerify(function () { return link.activeFocus && link.visualFocus }, 5000, "back on the link, with its ring")
        }
    }
}
