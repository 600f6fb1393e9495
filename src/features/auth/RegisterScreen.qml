import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Auth

// Registration of a hosting account for a company manager, opened over the sign-in
// screen. It checks the form, hands it to the session controller (which registers the
// account and opens the company session) and shows the controller's busy state and
// error; after a success the root view shows the company.
Rectangle {
    id: page
    objectName: "registerScreen"
    color: AppColors.background

    SessionModel { id: session }
    readonly property bool busy: session.busy
    // An ApiError (a gadget without a QML value type) or null without one.
    readonly property var error: session.hasError ? session.error : null

    /// Local checks of the last submit: "" or the problem ("required", "invalid", "short").
    /// The form's own checks of the last submit, each a SignIn.FieldCheck.
    // A JS object of four SignIn.FieldCheck values, replaced whole at each submit.
    property var checks: ({ first: SignIn.Fine, last: SignIn.Fine, email: SignIn.Fine, password: SignIn.Fine })

    // A validation error naming one of the five fields is shown only at the fields.
    readonly property bool errorAtFields: error !== null && error.shownAt(["name", "surname", "email", "phone", "password"])
    readonly property bool showErrorBanner: error !== null && !errorAtFields

    function serverText(name) {
        return error !== null ? error.fieldText(name) : ""
    }

    function close() {
        if (T.StackView.view)
            T.StackView.view.pop()
    }

    function submit() {
        if (busy)
            return
        var c = {
            first: firstName.text.trim() === "" ? SignIn.Required : SignIn.Fine,
            last: lastName.text.trim() === "" ? SignIn.Required : SignIn.Fine,
            email: SignIn.emailCheck(email.text),
            password: password.text.length < 8 ? SignIn.TooShort : SignIn.Fine
        }
        checks = c
        if (c.first !== SignIn.Fine || c.last !== SignIn.Fine || c.email !== SignIn.Fine || c.password !== SignIn.Fine)
            return
        if (!terms.checked) {
            snack.show(I18n.l.registerTerms)
            return
        }
        focusSink.forceActiveFocus()
        session.registerCompany(company.text.trim(), email.text.trim(), firstName.text.trim(),
                                password.text, phone.text.trim(), lastName.text.trim()).then(registered)
    }

    // The company session is open: back to the first page; the root view shows the
    // company. After a failure the page stays with every value kept.
    function registered(result) {
        if (result.ok && T.StackView.view)
            T.StackView.view.pop(null)
    }

    // The first field takes the focus once the page is shown.
    Component.onCompleted: Qt.callLater(function () {
        if (firstName)
            firstName.forceActiveFocus()
    })

    Item {
        id: focusSink
        focus: true
    }
    Keys.onEscapePressed: page.close()

    SovraAppBar {
        id: bar
        objectName: "registerBar"
        width: parent.width
        title: I18n.l.authSignUp
        leadingIcon: "arrow_back_rounded"
        leadingTooltip: I18n.l.commonBack
        onLeadingClicked: page.close()
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: form.height + 56
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: form
            objectName: "registerForm"
            width: Math.min(scroller.width - 32, 420)
            x: (scroller.width - width) / 2
            y: 24
            spacing: 16

            StyledText {
                objectName: "registerHeading"
                width: parent.width
                wrapMode: Text.Wrap
                textStyle: AppTypography.adjust(AppTypography.screenTitle, { size: 24 })
                text: I18n.l.registerHeading
            }
            StyledText {
                width: parent.width
                wrapMode: Text.Wrap
                textStyle: AppTypography.adjust(AppTypography.bodyMuted, { color: AppColors.textMuted })
                text: I18n.l.registerIntro
            }
            ErrorBanner {
                objectName: "registerError"
                visible: page.showErrorBanner
                tone: "danger"
                message: page.error !== null ? page.error.message : ""
            }
            Row {
                width: parent.width
                spacing: 12
                SovraTextField {
                    id: firstName
                    objectName: "firstNameField"
                    width: (parent.width - parent.spacing) / 2
                    label: I18n.l.registerFirstName
                    errorText: page.checks.first === SignIn.Required ? I18n.l.registerRequired : page.serverText("name")
                    Accessible.name: I18n.l.registerFirstName
                    Keys.onReturnPressed: lastName.forceActiveFocus()
                    Keys.onEnterPressed: lastName.forceActiveFocus()
                }
                SovraTextField {
                    id: lastName
                    objectName: "lastNameField"
                    width: (parent.width - parent.spacing) / 2
                    label: I18n.l.registerLastName
                    errorText: page.checks.last === SignIn.Required ? I18n.l.registerRequired : page.serverText("surname")
                    Accessible.name: I18n.l.registerLastName
                    Keys.onReturnPressed: email.forceActiveFocus()
                    Keys.onEnterPressed: email.forceActiveFocus()
                }
            }
            SovraTextField {
                id: email
                objectName: "registerEmailField"
                width: parent.width
                label: I18n.l.authEmailLabel
                errorText: page.checks.email === SignIn.Required ? I18n.l.authEmailRequired
                         : page.checks.email === SignIn.Invalid ? I18n.l.authEmailInvalid : page.serverText("email")
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                Accessible.name: I18n.l.authEmailLabel
                Keys.onReturnPressed: phone.forceActiveFocus()
                Keys.onEnterPressed: phone.forceActiveFocus()
            }
            SovraTextField {
                id: phone
                objectName: "phoneField"
                width: parent.width
                label: I18n.l.registerPhone
                placeholderText: "+994 50 000 00 00"
                errorText: page.serverText("phone")
                inputMethodHints: Qt.ImhDialableCharactersOnly
                Accessible.name: I18n.l.registerPhone
                Keys.onReturnPressed: company.forceActiveFocus()
                Keys.onEnterPressed: company.forceActiveFocus()
            }
            SovraTextField {
                id: company
                objectName: "companyField"
                width: parent.width
                label: I18n.l.registerCompany
                Accessible.name: I18n.l.registerCompany
                Keys.onReturnPressed: password.forceActiveFocus()
                Keys.onEnterPressed: password.forceActiveFocus()
            }
            SovraTextField {
                id: password
                objectName: "registerPasswordField"
                property bool revealed: false
                width: parent.width
                label: I18n.l.authPasswordLabel
                placeholderText: I18n.l.registerPasswordMin
                errorText: page.checks.password === SignIn.TooShort ? I18n.l.registerPasswordMin : page.serverText("password")
                echoMode: revealed ? TextInput.Normal : TextInput.Password
                inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                rightPadding: eye.width + 6
                Accessible.name: I18n.l.authPasswordLabel
                Keys.onReturnPressed: page.submit()
                Keys.onEnterPressed: page.submit()

                SovraIconButton {
                    id: eye
                    objectName: "registerEye"
                    anchors.right: parent.right
                    anchors.rightMargin: 3
                    y: (password.height - password.errorHeight - height) / 2
                    iconName: password.revealed ? "visibility_off_outlined" : "visibility_outlined"
                    iconSize: 20
                    tooltip: password.revealed ? I18n.l.authHidePassword : I18n.l.authShowPassword
                    onClicked: password.revealed = !password.revealed
                }
            }
            Item {
                width: parent.width
                height: Math.max(terms.height, termsText.implicitHeight)
                SovraCheckBox {
                    id: terms
                    objectName: "termsBox"
                    x: -11
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: I18n.l.registerTerms
                }
                StyledText {
                    id: termsText
                    x: terms.x + terms.width + 2
                    width: parent.width - x
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    textStyle: AppTypography.adjust(AppTypography.rowTitle, { weight: 400, size: 14.5 })
                    text: I18n.l.registerTerms
                    MouseArea {
                        // The pointer's shortcut: the terms box beside it is the Tab stop.
                        objectName: "termsTextArea"
                        anchors.fill: parent
                        onClicked: terms.toggle()
                    }
                }
            }
            PrimaryButton {
                objectName: "registerSubmit"
                width: parent.width
                label: I18n.l.registerSubmit
                busy: page.busy
                onClicked: page.submit()
            }
            Item {
                width: parent.width
                height: haveAccountRow.height
                Row {
                    id: haveAccountRow
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 2
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.adjust(AppTypography.bodyMuted, { color: AppColors.textMuted })
                        text: I18n.l.registerHaveAccount
                    }
                    SovraTextButton {
                        objectName: "backToSignIn"
                        Accessible.name: text
                        anchors.verticalCenter: parent.verticalCenter
                        text: I18n.l.authSignIn
                        onClicked: page.close()
                    }
                }
            }
        }
    }

    SovraSnackBar {
        id: snack
        objectName: "registerSnack"
    }
}
