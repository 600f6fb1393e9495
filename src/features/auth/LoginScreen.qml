import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Auth

// The sign-in screen: a mailbox (or, for a manager, the hosting account) signs in here,
// and a further mailbox is added here while a session runs (`addingAccount`). It checks
// the two fields, hands them to the session controller and shows the controller's busy
// state, error and notice. The registration page is pushed over it.
Item {
    id: screen
    objectName: "loginScreen"

    SessionModel { id: session }
    readonly property AuthPalette scheme: SignIn.palette(AppColors.isDark)
    readonly property bool adding: session.addingAccount
    readonly property bool busy: session.busy
    // An ApiError (a gadget without a QML value type) or null without one.
    readonly property var error: session.hasError ? session.error : null
    readonly property string notice: session.notice
    readonly property bool restoreFailed: session.restoreFailed

    /// SignIn.Mailbox or SignIn.Corvana; always SignIn.Mailbox while a mailbox is being added.
    property int mode: SignIn.Mailbox
    readonly property int effectiveMode: adding ? SignIn.Mailbox : mode
    property bool helpOpen: false
    /// Local checks of the last submit (SignIn.FieldCheck): Fine, Required or Invalid; Fine or Required.
    property int emailCheck: SignIn.Fine
    property int passwordCheck: SignIn.Fine

    readonly property real availableWidth: width
    readonly property bool compact: availableWidth <= 520
    readonly property bool wide: availableWidth > 900

    // A field message of the server is shown at the field; a validation error with a
    // message for "email" or "password" is shown only there, anything else in the banner.
    readonly property bool errorAtFields: error !== null && error.shownAt(["email", "password"])
    // A sign-in refused because the stored accounts could not be read is told by the restore notice.
    readonly property bool showErrorBanner: error !== null && !errorAtFields && !session.errorIsRestoreFailure
    readonly property string emailErrorText: emailCheck === SignIn.Required ? I18n.l.authEmailRequired
                                           : emailCheck === SignIn.Invalid ? I18n.l.authEmailInvalid
                                           : error !== null ? error.fieldText("email") : ""
    readonly property string passwordErrorText: passwordCheck === SignIn.Required ? I18n.l.loginPasswordRequired
                                              : error !== null ? error.fieldText("password") : ""

    // --- actions ---------------------------------------------------------------------

    function submit() {
        if (busy)
            return
        emailCheck = SignIn.emailCheck(cardBox.emailField.text)
        passwordCheck = cardBox.passwordField.text.length === 0 ? SignIn.Required : SignIn.Fine
        if (emailCheck !== SignIn.Fine || passwordCheck !== SignIn.Fine)
            return
        focusSink.forceActiveFocus()
        var email = cardBox.emailField.text.trim()
        var password = cardBox.passwordField.text
        var attempt = effectiveMode === SignIn.Corvana ? session.signInCompany(email, password)
                                                  : session.signIn(email, password)
        attempt.then(answered)
    }

    // Whatever the answer, the password is not kept in the form.
    function answered(result) {
        cardBox.passwordField.clear()
    }

    function retryRestore() {
        session.retryRestore()
    }

    function setMode(value) {
        if (value === mode)
            return
        session.dismissError()
        mode = value
    }

    function openRegistration() {
        stack.push(registerPage)
    }

    function cancelAdding() {
        session.stopAddingAccount()
    }

    // --- the remembered address ---------------------------------------------------------

    // The form is prefilled once, when the stored address has been read (not while a
    // further mailbox is added).
    property bool prefillPending: false
    /// The stored address being read; never made while a mailbox is added.
    property RememberedEmailModel remembered: null
    Component {
        id: rememberedComponent
        RememberedEmailModel { onChanged: screen.prefill() }
    }
    function prefill() {
        if (!prefillPending || !remembered || !remembered.ready)
            return
        prefillPending = false
        if (remembered.email !== "")
            cardBox.emailField.text = remembered.email
    }

    Component.onCompleted: {
        if (!adding) {
            prefillPending = true
            remembered = rememberedComponent.createObject(screen)
            prefill()
        }
        // The address field takes the focus once the screen is shown: typing starts there, and
        // keys it leaves (Tab, Escape) still reach the screen from inside it.
        Qt.callLater(function () {
            if (cardBox)
                cardBox.emailField.forceActiveFocus()
        })
    }

    // Takes the keyboard focus away from the fields on submit.
    Item {
        id: focusSink
        objectName: "focusSink"
        focus: true
    }

    Keys.onEscapePressed: function (event) {
        if (screen.adding) {
            screen.cancelAdding()
            event.accepted = true
        }
    }

    // The registration page takes the focus when pushed, and gives it back to what opened
    // it when it goes.
    T.StackView {
        id: stack
        objectName: "loginStack"
        anchors.fill: parent
        initialItem: page
        FocusReturn.enabled: true

        pushEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.animate ? 200 : 0 }
        }
        pushExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.animate ? 200 : 0 }
        }
        popEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.animate ? 200 : 0 }
        }
        popExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.animate ? 200 : 0 }
        }
    }

    Component {
        id: registerPage
        RegisterScreen {}
    }

    // --- the sign-in page ------------------------------------------------------------------

    Rectangle {
        id: page
        objectName: "signInPage"
        color: screen.scheme.background

        // The app bar while a mailbox is being added.
        AddMailboxBar {
            id: addBar
            objectName: "addAccountBar"
            visible: screen.adding
            width: parent.width
            height: visible ? Theme.appBarHeight : 0
            scheme: screen.scheme
            onClose: screen.cancelAdding()
        }

        Item {
            id: body
            anchors.top: addBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            SignInGlow {
                objectName: "glow"
                anchors.fill: parent
                color: screen.scheme.glow
            }

            Flickable {
                id: scroller
                objectName: "signInScroller"
                anchors.fill: parent
                contentWidth: width
                contentHeight: layout.height
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Item {
                    id: layout
                    readonly property real padding: screen.compact ? 16 : 24
                    // The space above and below the content: 24, or down to 8 in a short
                    // window before the page has to scroll (a notice over the form at 800).
                    readonly property real gap: Math.max(8, Math.min(24, (scroller.height - topBar.height - content.height - foot.height) / 2))
                    readonly property real needed: topBar.height + content.height + foot.height + 2 * gap
                    width: scroller.width
                    height: Math.max(scroller.height, needed)

                    AuthTopBar {
                        id: topBar
                        objectName: "topBar"
                        visible: !screen.adding
                        x: layout.padding
                        width: layout.width - 2 * layout.padding
                        height: visible ? implicitHeight : 0
                        scheme: screen.scheme
                        compact: screen.compact
                    }

                    // The content stands in the middle of the space between bar and footer.
                    Item {
                        id: content
                        objectName: "signInContent"
                        readonly property real maxWidth: screen.wide ? 1110 : 440
                        width: Math.min(layout.width - 2 * layout.padding, maxWidth)
                        height: screen.wide ? Math.max(hero.height, cardColumn.height) : cardColumn.height
                        x: (layout.width - width) / 2
                        y: topBar.height + layout.gap + Math.max(0, (layout.height - topBar.height - foot.height - 2 * layout.gap - height) / 2)

                        AuthHero {
                            id: hero
                            objectName: "hero"
                            visible: screen.wide
                            scheme: screen.scheme
                            readonly property real room: content.width - 70 - 440
                            width: Math.min(room, 460)
                            x: (room - width) / 2
                            y: (content.height - height) / 2
                        }

                        Column {
                            id: cardColumn
                            width: screen.wide ? 440 : content.width
                            x: screen.wide ? content.width - 440 : 0
                            y: (content.height - height) / 2
                            spacing: 14

                            SignInCard {
                                id: cardBox
                                width: parent.width
                                login: screen
                            }
                            SignInHelp {
                                width: parent.width
                                scheme: screen.scheme
                                open: screen.helpOpen
                                onToggled: screen.helpOpen = !screen.helpOpen
                            }
                        }
                    }

                    AuthFooter {
                        id: foot
                        objectName: "footer"
                        visible: !screen.adding
                        x: layout.padding
                        width: layout.width - 2 * layout.padding
                        height: visible ? implicitHeight : 0
                        y: layout.height - height
                        scheme: screen.scheme
                        compact: screen.compact
                    }
                }
            }
        }
    }
}
