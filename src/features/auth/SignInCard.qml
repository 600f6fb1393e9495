import QtQuick
import Sovra
import Sovra.Auth

// The sign-in card: title, mode switch, notice and error banners, the two fields, the
// submit button and the way to registration. The screen owns the state and actions.
Item {
    id: cardBox
    /// The LoginScreen this card belongs to.
    property Item login
    property alias emailField: emailField
    property alias passwordField: passwordField

    height: card.height

    SoftShadow {
        anchors.fill: card
        radius: card.radius
        elevation: 8
        color: login.scheme.dark ? Qt.rgba(0, 0, 0, 0.45) : Qt.rgba(0.06, 0.2, 0.1, 0.12)
    }
    Rectangle {
        id: card
        objectName: "signInCard"
        width: parent.width
        height: form.height + 2 * form.y
        radius: 20
        color: login.scheme.card
        border.width: 1
        border.color: login.scheme.border

        Column {
            id: form
            readonly property real inset: login.compact ? 22 : 30
            x: inset
            y: inset
            width: card.width - 2 * inset
            spacing: 0

            StyledText {
                objectName: "cardTitle"
                width: parent.width
                wrapMode: Text.Wrap
                textStyle: AppTypography.make(26, 700, -0.5, 1.2)
                color: login.scheme.text
                text: login.adding ? I18n.l.loginNewMailbox : I18n.l.loginTitle
            }
            Item { width: 1; height: 6 }
            StyledText {
                objectName: "cardSubtitle"
                width: parent.width
                wrapMode: Text.Wrap
                textStyle: AppTypography.make(15, 400, null, 1.4)
                color: login.scheme.textSecondary
                text: login.effectiveMode === SignIn.Corvana ? I18n.l.loginManagerHint
                    : login.adding ? I18n.l.loginAddHint : I18n.l.loginSubtitle
            }
            Item { width: 1; height: 22 }

            AuthModeSwitch {
                id: modeSwitch
                objectName: "modeSwitch"
                visible: !login.adding
                width: parent.width
                height: visible ? implicitHeight : 0
                scheme: login.scheme
                selected: login.mode
                options: [
                    { value: SignIn.Mailbox, key: "mailbox", label: I18n.l.loginModeMailbox },
                    { value: SignIn.Corvana, key: "corvana", label: I18n.l.loginModeCorvana }
                ]
                onPicked: function (value) { login.setMode(value) }
            }
            Item { width: 1; height: modeSwitch.visible ? 20 : 0 }

            RestoreFailedNotice {
                objectName: "restoreFailedNotice"
                visible: login.restoreFailed
                width: parent.width
                onRetry: login.retryRestore()
            }
            Item { width: 1; height: login.restoreFailed ? 14 : 0 }
            ErrorBanner {
                objectName: "noticeBanner"
                visible: login.notice !== ""
                tone: "warning"
                message: login.notice
            }
            Item { width: 1; height: login.notice !== "" ? 14 : 0 }
            ErrorBanner {
                objectName: "errorBanner"
                visible: login.showErrorBanner
                tone: "danger"
                message: login.error !== null ? login.error.message : ""
            }
            Item { width: 1; height: login.showErrorBanner ? 14 : 0 }

            StyledText {
                width: parent.width
                textStyle: AppTypography.make(13.5, 600, null, 1.3)
                color: login.scheme.textSecondary
                text: I18n.l.authEmailLabel
                elide: Text.ElideRight
            }
            Item { width: 1; height: 8 }
            AuthTextField {
                id: emailField
                objectName: "emailField"
                width: parent.width
                scheme: login.scheme
                placeholderText: I18n.l.loginEmailHint
                errorText: login.emailErrorText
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
                color: login.scheme.textSecondary
                text: I18n.l.authPasswordLabel
                elide: Text.ElideRight
            }
            Item { width: 1; height: 8 }
            AuthTextField {
                id: passwordField
                objectName: "passwordField"
                width: parent.width
                scheme: login.scheme
                revealable: true
                showTip: I18n.l.authShowPassword
                hideTip: I18n.l.authHidePassword
                placeholderText: login.effectiveMode === SignIn.Corvana ? I18n.l.loginPasswordHintCorvana
                                                                    : I18n.l.loginPasswordHintMailbox
                errorText: login.passwordErrorText
                inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                EnterKey.type: Qt.EnterKeyGo
                Accessible.name: I18n.l.authPasswordLabel
                Keys.onReturnPressed: login.submit()
                Keys.onEnterPressed: login.submit()
            }
            Item { width: 1; height: 22 }

            AuthSubmitButton {
                id: submitButton
                objectName: "submitButton"
                width: parent.width
                label: I18n.l.authSignIn
                busy: login.busy
                onClicked: login.submit()
            }

            Item { width: 1; height: login.adding ? 0 : 18 }
            Item {
                objectName: "signUpLine"
                visible: !login.adding
                width: parent.width
                height: visible ? Math.max(noAccount.implicitHeight, signUp.implicitHeight) : 0
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 6
                    StyledText {
                        id: noAccount
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.make(14.5, 400, null, 1.3)
                        color: login.scheme.textMuted
                        text: I18n.l.loginNoAccount
                    }
                    AuthLinkButton {
                        id: signUp
                        objectName: "signUpLink"
                        anchors.verticalCenter: parent.verticalCenter
                        scheme: login.scheme
                        label: I18n.l.authSignUp
                        onClicked: login.openRegistration()
                    }
                }
            }
        }
    }
}

