import QtQuick
import QtQuick.Templates as T
import Sovra

// The sign-in screen: a mailbox (or, for a manager, the hosting account) signs in here,
// and a further mailbox is added here while a session runs (`addingAccount`). It checks
// the two fields, hands them to the session controller and shows the controller's busy
// state, error and notice. The registration page is pushed over it.
Item {
    id: screen
    objectName: "loginScreen"

    readonly property var auth: AppState.watch("authControllerProvider")
    readonly property var session: auth ? auth.value : undefined
    readonly property var scheme: SignIn.palette(AppColors.isDark)
    readonly property bool adding: session ? session.addingAccount : false
    readonly property bool busy: session ? session.busy : false
    readonly property var error: session && session.hasError ? session.error : null
    readonly property string notice: session ? session.notice : ""

    /// "mailbox" or "corvana"; always "mailbox" while a mailbox is being added.
    property string mode: "mailbox"
    readonly property string effectiveMode: adding ? "mailbox" : mode
    property bool helpOpen: false
    /// Local checks of the last submit: "", "required" or "invalid"; "", "required".
    property string emailCheck: ""
    property string passwordCheck: ""
    /// True from a submit until the controller is no longer busy.
    property bool awaitingAnswer: false

    readonly property real availableWidth: width
    readonly property bool compact: availableWidth <= 520
    readonly property bool wide: availableWidth > 900

    // A field message of the server is shown at the field; a validation error with a
    // message for "email" or "password" is shown only there, anything else in the banner.
    readonly property bool errorAtFields: error !== null && error.shownAt(["email", "password"])
    readonly property bool showErrorBanner: error !== null && !errorAtFields
    readonly property string emailErrorText: emailCheck === "required" ? I18n.l.authEmailRequired
                                           : emailCheck === "invalid" ? I18n.l.authEmailInvalid
                                           : error !== null ? error.fieldText("email") : ""
    readonly property string passwordErrorText: passwordCheck === "required" ? I18n.l.loginPasswordRequired
                                              : error !== null ? error.fieldText("password") : ""

    // --- actions ---------------------------------------------------------------------

    function submit() {
        if (busy)
            return
        emailCheck = SignIn.emailProblem(emailField.text)
        passwordCheck = passwordField.text.length === 0 ? "required" : ""
        if (emailCheck !== "" || passwordCheck !== "")
            return
        focusSink.forceActiveFocus()
        var email = emailField.text.trim()
        awaitingAnswer = true
        if (effectiveMode === "corvana")
            auth.controller.signInCompany(email, passwordField.text)
        else
            auth.controller.signIn(email, passwordField.text)
        if (!busy)
            finishAttempt()
    }

    function finishAttempt() {
        awaitingAnswer = false
        passwordField.clear()
    }

    function setMode(value) {
        if (value === mode)
            return
        auth.controller.dismissError()
        mode = value
    }

    function openRegistration() {
        stack.push(registerPage)
    }

    function cancelAdding() {
        auth.controller.stopAddingAccount()
    }

    // --- the remembered address ---------------------------------------------------------

    property var rememberedHandle: null
    property bool prefillPending: false

    Component.onCompleted: {
        // Keys (Tab, Escape) reach the screen at once; no field takes the focus.
        Qt.callLater(function () {
            if (focusSink)
                focusSink.forceActiveFocus()
        })
        if (adding)
            return
        prefillPending = true
        rememberedHandle = AppState.watch("rememberedEmailProvider")
        if (!rememberedHandle.loading)
            rememberedHandle.refresh()
    }
    Connections {
        target: screen.rememberedHandle
        function onChanged() {
            var h = screen.rememberedHandle
            if (!screen.prefillPending || h.loading)
                return
            screen.prefillPending = false
            if (h.hasValue && h.value)
                emailField.text = String(h.value)
        }
    }
    Connections {
        target: screen.auth
        function onChanged() {
            if (screen.awaitingAnswer && !screen.busy)
                screen.finishAttempt()
        }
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

    T.StackView {
        id: stack
        objectName: "loginStack"
        anchors.fill: parent
        initialItem: page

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
        // Back from the registration page: keys reach the screen again.
        T.StackView.onActivated: focusSink.forceActiveFocus()

        // The app bar while a mailbox is being added.
        Rectangle {
            id: addBar
            objectName: "addAccountBar"
            visible: screen.adding
            width: parent.width
            height: visible ? Theme.appBarHeight : 0
            color: screen.scheme.background
            SovraIconButton {
                id: closeButton
                objectName: "closeAddAccount"
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                iconName: "close"
                iconColor: screen.scheme.text
                tooltip: I18n.l.commonCancel
                onClicked: screen.cancelAdding()
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                x: closeButton.x + closeButton.width + 8
                width: parent.width - x - 16
                textStyle: AppTypography.appBarTitle
                color: screen.scheme.text
                text: I18n.l.loginAddMailbox
                elide: Text.ElideRight
            }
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
                    readonly property real needed: topBar.height + content.height + foot.height + 2 * 24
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
                        y: topBar.height + 24 + Math.max(0, (layout.height - topBar.height - foot.height - 48 - height) / 2)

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

                            Item {
                                id: cardBox
                                width: parent.width
                                height: card.height

                                SoftShadow {
                                    anchors.fill: card
                                    radius: card.radius
                                    elevation: 8
                                    color: screen.scheme.dark ? Qt.rgba(0, 0, 0, 0.45) : Qt.rgba(0.06, 0.2, 0.1, 0.12)
                                }
                                Rectangle {
                                    id: card
                                    objectName: "signInCard"
                                    width: parent.width
                                    height: form.height + 2 * form.y
                                    radius: 20
                                    color: screen.scheme.card
                                    border.width: 1
                                    border.color: screen.scheme.border

                                    Column {
                                        id: form
                                        readonly property real inset: screen.compact ? 22 : 30
                                        x: inset
                                        y: inset
                                        width: card.width - 2 * inset
                                        spacing: 0

                                        StyledText {
                                            objectName: "cardTitle"
                                            width: parent.width
                                            wrapMode: Text.Wrap
                                            textStyle: AppTypography.make(26, 700, -0.5, 1.2)
                                            color: screen.scheme.text
                                            text: screen.adding ? I18n.l.loginNewMailbox : I18n.l.loginTitle
                                        }
                                        Item { width: 1; height: 6 }
                                        StyledText {
                                            objectName: "cardSubtitle"
                                            width: parent.width
                                            wrapMode: Text.Wrap
                                            textStyle: AppTypography.make(15, 400, null, 1.4)
                                            color: screen.scheme.textSecondary
                                            text: screen.effectiveMode === "corvana" ? I18n.l.loginManagerHint
                                                : screen.adding ? I18n.l.loginAddHint : I18n.l.loginSubtitle
                                        }
                                        Item { width: 1; height: 22 }

                                        AuthModeSwitch {
                                            id: modeSwitch
                                            objectName: "modeSwitch"
                                            visible: !screen.adding
                                            width: parent.width
                                            height: visible ? implicitHeight : 0
                                            scheme: screen.scheme
                                            selected: screen.mode
                                            options: [
                                                { value: "mailbox", label: I18n.l.loginModeMailbox },
                                                { value: "corvana", label: I18n.l.loginModeCorvana }
                                            ]
                                            onPicked: function (value) { screen.setMode(value) }
                                        }
                                        Item { width: 1; height: modeSwitch.visible ? 20 : 0 }

                                        ErrorBanner {
                                            objectName: "noticeBanner"
                                            visible: screen.notice !== ""
                                            tone: "warning"
                                            message: screen.notice
                                        }
                                        Item { width: 1; height: screen.notice !== "" ? 14 : 0 }
                                        ErrorBanner {
                                            objectName: "errorBanner"
                                            visible: screen.showErrorBanner
                                            tone: "danger"
                                            message: screen.error !== null ? screen.error.message : ""
                                        }
                                        Item { width: 1; height: screen.showErrorBanner ? 14 : 0 }

                                        StyledText {
                                            width: parent.width
                                            textStyle: AppTypography.make(13.5, 600, null, 1.3)
                                            color: screen.scheme.textSecondary
                                            text: I18n.l.authEmailLabel
                                            elide: Text.ElideRight
                                        }
                                        Item { width: 1; height: 8 }
                                        AuthTextField {
                                            id: emailField
                                            objectName: "emailField"
                                            width: parent.width
                                            scheme: screen.scheme
                                            placeholderText: I18n.l.loginEmailHint
                                            errorText: screen.emailErrorText
                                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                                            EnterKey.type: Qt.EnterKeyNext
                                            Accessible.name: I18n.l.authEmailLabel
                                            Keys.onReturnPressed: passwordField.forceActiveFocus()
                                            Keys.onEnterPressed: passwordField.forceActiveFocus()
                                        }
                                        Item { width: 1; height: 16 }

                                        StyledText {
                                            width: parent.width
                                            textStyle: AppTypography.make(13.5, 600, null, 1.3)
                                            color: screen.scheme.textSecondary
                                            text: I18n.l.authPasswordLabel
                                            elide: Text.ElideRight
                                        }
                                        Item { width: 1; height: 8 }
                                        AuthTextField {
                                            id: passwordField
                                            objectName: "passwordField"
                                            width: parent.width
                                            scheme: screen.scheme
                                            revealable: true
                                            showTip: I18n.l.authShowPassword
                                            hideTip: I18n.l.authHidePassword
                                            placeholderText: screen.effectiveMode === "corvana" ? I18n.l.loginPasswordHintCorvana
                                                                                                : I18n.l.loginPasswordHintMailbox
                                            errorText: screen.passwordErrorText
                                            inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                            EnterKey.type: Qt.EnterKeyGo
                                            Accessible.name: I18n.l.authPasswordLabel
                                            Keys.onReturnPressed: screen.submit()
                                            Keys.onEnterPressed: screen.submit()
                                        }
                                        Item { width: 1; height: 22 }

                                        AuthSubmitButton {
                                            id: submitButton
                                            objectName: "submitButton"
                                            width: parent.width
                                            label: I18n.l.authSignIn
                                            busy: screen.busy
                                            onClicked: screen.submit()
                                        }

                                        Item { width: 1; height: screen.adding ? 0 : 18 }
                                        Item {
                                            objectName: "signUpLine"
                                            visible: !screen.adding
                                            width: parent.width
                                            height: visible ? Math.max(noAccount.implicitHeight, signUp.implicitHeight) : 0
                                            Row {
                                                anchors.horizontalCenter: parent.horizontalCenter
                                                spacing: 6
                                                StyledText {
                                                    id: noAccount
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    textStyle: AppTypography.make(14.5, 400, null, 1.3)
                                                    color: screen.scheme.textMuted
                                                    text: I18n.l.loginNoAccount
                                                }
                                                AuthLinkButton {
                                                    id: signUp
                                                    objectName: "signUpLink"
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    scheme: screen.scheme
                                                    label: I18n.l.authSignUp
                                                    onClicked: screen.openRegistration()
                                                }
                                            }
                                        }
                                    }
                                }
                            }

                            // The help toggle and, while open, its paragraph.
                            T.AbstractButton {
                                id: helpToggle
                                objectName: "helpToggle"
                                width: parent.width
                                implicitHeight: 40
                                hoverEnabled: true
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.Button
                                Accessible.name: I18n.l.loginTrouble
                                // Qt 6.4 has no expanded state for assistive technology: the
                                // toggle is announced as a toggle button instead.
                                Accessible.checkable: true
                                Accessible.checked: screen.helpOpen
                                onClicked: screen.helpOpen = !screen.helpOpen
                                Keys.onReturnPressed: screen.helpOpen = !screen.helpOpen
                                Keys.onEnterPressed: screen.helpOpen = !screen.helpOpen
                                background: Rectangle {
                                    radius: 8
                                    color: "transparent"
                                    border.width: helpToggle.visualFocus ? 1.5 : 0
                                    border.color: screen.scheme.accent
                                }
                                contentItem: Row {
                                    spacing: 10
                                    leftPadding: 8
                                    StyledText {
                                        objectName: "helpSign"
                                        width: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        horizontalAlignment: Text.AlignHCenter
                                        textStyle: AppTypography.make(18, 600, null, 0)
                                        color: screen.scheme.accent
                                        text: screen.helpOpen ? "\u2212" : "+"
                                    }
                                    StyledText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: helpToggle.width - 40
                                        elide: Text.ElideRight
                                        textStyle: AppTypography.make(14.5, 500, null, 1.3)
                                        color: screen.scheme.textSecondary
                                        text: I18n.l.loginTrouble
                                    }
                                }
                            }
                            StyledText {
                                objectName: "helpText"
                                visible: screen.helpOpen
                                width: parent.width
                                leftPadding: 30
                                rightPadding: 8
                                wrapMode: Text.Wrap
                                textStyle: AppTypography.make(14, 400, null, 1.5)
                                color: screen.scheme.textMuted
                                text: I18n.l.loginTroubleHelp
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
