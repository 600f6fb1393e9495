import QtQuick
import Sovra
import Sovra.Auth

// The second step of a mailbox sign-in: the six-digit code of the authenticator app or,
// when the challenge allows it, a recovery code. Counts the challenge's lifetime down
// once a second; the back button (and Escape) abandons the challenge.
Rectangle {
    id: screen
    objectName: "twoFactorScreen"
    color: AppColors.background

    SessionModel { id: session }
    readonly property bool busy: session.busy
    // An ApiError (a gadget without a QML value type) or null without one.
    readonly property var error: session.hasError ? session.error : null
    // The twoFactorChallenge, or null without one: a value type cannot be null.
    readonly property var challenge: session.hasChallenge ? session.challenge : null
    readonly property bool recoveryAvailable: challenge !== null && challenge.recoveryAvailable

    property bool recoveryMode: false
    /// The deadline in milliseconds since the epoch, or -1 without a challenge.
    property real deadline: -1
    /// Milliseconds left, never negative.
    property real remaining: 0
    readonly property bool hasDeadline: deadline >= 0
    readonly property bool expired: hasDeadline && remaining === 0
    readonly property string clock: SignIn.clock(remaining)
    readonly property bool inputEnabled: !expired && !busy

    readonly property string errorText: {
        // Texts with values are methods: the language is read so that they follow it.
        var language = I18n.l.localeName
        if (error === null)
            return ""
        var text = error.message
        // Only a refusal for too many attempts names a wait (else -1).
        var wait = error.retryAfter
        if (wait >= 0)
            text += " " + I18n.l.tfaWaitSeconds(wait)
        return text
    }

    function tick() {
        remaining = Math.max(0, deadline - Date.now())
    }

    function submit() {
        if (expired || busy)
            return
        if (recoveryMode) {
            var code = recoveryField.text.trim()
            if (code === "")
                return
            // The verify button stops taking the focus while busy.
            screen.forceActiveFocus()
            session.submitRecoveryCode(code).then(recoveryAnswered)
        } else {
            if (codeField.text.length !== 6)
                return
            screen.forceActiveFocus()
            session.submitCode(codeField.text).then(codeAnswered)
        }
    }

    // After a success the session leaves this screen; after a refusal the input is
    // emptied for the next try.
    function recoveryAnswered(result) {
        recoveryField.clear()
        if (recoveryMode)
            recoveryField.forceActiveFocus()
    }
    function codeAnswered(result) {
        if (result.ok)
            return
        codeField.clear()
        codeField.focusInput()
    }

    function switchInput() {
        session.dismissError()
        recoveryMode = !recoveryMode
        codeField.clear()
        recoveryField.clear()
        if (recoveryMode)
            recoveryField.forceActiveFocus()
        else
            codeField.focusInput()
    }

    function back() {
        if (!busy)
            session.cancelTwoStep()
    }

    Component.onCompleted: {
        var c = challenge
        if (c !== null) {
            var now = Date.now()
            var at = c.expiresAt
            if (at instanceof Date && !isNaN(at.getTime()))
                deadline = at.getTime()
            else
                deadline = now + Number(c.expiresIn) * 1000
            // The first reading uses the same instant, so 90 seconds start at 01:30.
            remaining = Math.max(0, deadline - now)
            ticker.start()
        }
        // After the first frame, the code input takes the focus.
        Qt.callLater(function () {
            if (screen && codeField && !screen.recoveryMode)
                codeField.focusInput()
        })
    }

    Timer {
        id: ticker
        interval: 1000
        repeat: true
        onTriggered: screen.tick()
    }

    focus: true
    Keys.onEscapePressed: screen.back()

    Rectangle {
        id: bar
        width: parent.width
        height: Theme.appBarHeight
        color: AppColors.background
        SovraIconButton {
            objectName: "backButton"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back_rounded"
            iconColor: Theme.appBarForeground
            tooltip: I18n.l.commonBack
            enabled: !screen.busy
            onClicked: screen.back()
        }
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: Math.max(height, column.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(scroller.width - 32, 420)
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.height - height) / 2 - 24)
            spacing: 18

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64
                height: 64
                radius: 18
                color: AppColors.surfaceSunken
                border.width: 1
                border.color: AppColors.border
                AppIcon {
                    anchors.centerIn: parent
                    name: "shield_outlined"
                    size: 32
                    color: AppColors.accent
                }
            }
            StyledText {
                objectName: "tfaTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textStyle: AppTypography.adjust(AppTypography.screenTitle, { size: 24 })
                text: I18n.l.tfaTitle
            }
            StyledText {
                objectName: "tfaInstruction"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textStyle: AppTypography.adjust(AppTypography.bodyMuted, { color: AppColors.textMuted })
                text: screen.recoveryMode ? I18n.l.tfaRecoveryHint : I18n.l.tfaCodeHint
            }
            ErrorBanner {
                objectName: "tfaError"
                visible: screen.error !== null
                tone: "danger"
                message: screen.errorText
            }
            ErrorBanner {
                objectName: "tfaExpired"
                visible: screen.expired
                tone: "warning"
                message: I18n.l.tfaExpired
            }
            TwoFactorCodeField {
                id: codeField
                objectName: "codeField"
                visible: !screen.recoveryMode
                width: parent.width
                height: visible ? 60 : 0
                inputEnabled: screen.inputEnabled
                hasError: screen.error !== null && screen.error.kind !== ErrorKind.Network
                onCompleted: screen.submit()
                onSubmitted: screen.submit()
            }
            SovraTextField {
                id: recoveryField
                objectName: "recoveryField"
                visible: screen.recoveryMode
                width: parent.width
                height: visible ? implicitHeight : 0
                enabled: screen.inputEnabled
                label: I18n.l.tfaRecoveryLabel
                placeholderText: "XXXX-XXXX"
                font: AppTypography.mono(16).font
                inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                Accessible.name: I18n.l.tfaRecoveryLabel
                // Letters are written in capitals as they are typed.
                onTextEdited: {
                    var upper = text.toUpperCase()
                    if (upper !== text) {
                        var at = cursorPosition
                        text = upper
                        cursorPosition = at
                    }
                }
                Keys.onReturnPressed: screen.submit()
                Keys.onEnterPressed: screen.submit()
            }
            Item {
                objectName: "tfaCountdown"
                visible: screen.hasDeadline && screen.remaining > 0
                width: parent.width
                height: visible ? countdownRow.height : 0
                Row {
                    id: countdownRow
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 6
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "schedule"
                        size: 16
                        color: AppColors.textMuted
                    }
                    StyledText {
                        objectName: "tfaClock"
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.mono(13.5, AppColors.textMuted)
                        text: {
                            var language = I18n.l.localeName
                            return I18n.l.tfaClock(screen.clock)
                        }
                    }
                }
            }
            PrimaryButton {
                id: verify
                objectName: "verifyButton"
                width: parent.width
                label: I18n.l.tfaVerify
                busy: screen.busy
                enabled: !screen.expired
                onClicked: screen.submit()
            }
            Item {
                visible: screen.recoveryAvailable
                width: parent.width
                height: visible ? switchButton.height : 0
                SovraTextButton {
                    id: switchButton
                    objectName: "switchInput"
                    Accessible.name: text
                    anchors.horizontalCenter: parent.horizontalCenter
                    enabled: !screen.busy
                    text: screen.recoveryMode ? I18n.l.tfaUseApp : I18n.l.tfaUseRecovery
                    onClicked: screen.switchInput()
                }
            }
        }
    }
}
