import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Settings

// The password change page: the current password, the new one twice, the button and the
// note that the other sessions end. Checks run only when saving; a refusal shows under its
// field when the service names one, else in the banner.
FocusScope {
    id: page
    objectName: "changePasswordScreen"
    AccountBound.closes: true
    // The keyboard lands on the current password; Escape leaves the page.
    Keys.onEscapePressed: page.close()

    // The shell's page stack, for the pages this one opens.
    property Item stack: null

    readonly property alias model: vm
    readonly property alias currentField: currentField
    readonly property alias newField: newField
    readonly property alias repeatField: repeatField

    ChangePasswordModel {
        id: vm
        onCloseRequested: page.close()
    }

    function close() {
        const s = page.stack || page.T.StackView.view
        if (s && s.currentItem === page)
            s.pop()
    }

    function save() {
        vm.save(currentField.text, newField.text, repeatField.text).then(function (result) {
            if (!result.ok || !result.value)
                return
            Snacks.host.hide()
            Snacks.host.showText(result.value)
            page.close()
        })
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.background
    }

    SovraAppBar {
        id: bar
        width: parent.width
        title: I18n.l.secChangePassword
        leadingIcon: "arrow_back"
        leadingTooltip: I18n.l.commonClose
        onLeadingClicked: page.close()
    }

    KeepInView { flickable: flick }
    Flickable {
        id: flick
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 20
            y: 20
            width: flick.width - 40
            spacing: 14

            ErrorBanner {
                objectName: "passwordBanner"
                visible: vm.bannerText !== ""
                message: vm.bannerText
                tone: "danger"
            }
            SovraTextField {
                id: currentField
                objectName: "currentPassword"
                focus: true
                width: parent.width
                label: I18n.l.pwdCurrent
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData | Qt.ImhHiddenText
                errorText: vm.currentError
                onAccepted: newField.forceActiveFocus()
            }
            SovraTextField {
                id: newField
                objectName: "newPassword"
                width: parent.width
                label: I18n.l.pwdNew
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData | Qt.ImhHiddenText
                errorText: vm.newError
                onAccepted: repeatField.forceActiveFocus()
            }
            SovraTextField {
                id: repeatField
                objectName: "repeatPassword"
                width: parent.width
                label: I18n.l.pwdRepeat
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData | Qt.ImhHiddenText
                errorText: vm.repeatError
                onAccepted: page.save()
            }
            PrimaryButton {
                objectName: "changePasswordButton"
                width: parent.width
                label: I18n.l.secChangePassword
                busy: vm.busy
                onClicked: page.save()
            }
            StyledText {
                width: parent.width
                wrapMode: Text.Wrap
                textStyle: AppTypography.bodyMuted
                color: AppColors.textMuted
                text: I18n.l.pwdSessionsNote
            }
        }
    }
}
