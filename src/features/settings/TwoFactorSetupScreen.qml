import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Settings

// The two-step setup page: the status (turned on, or the introduction), the enrolment (the
// key to type into an authenticator app and the code that confirms it) and, once confirmed,
// the recovery codes, shown this once. A manager looking at a staff mailbox sees the status
// only. The page closes itself when two-step is turned off or the identity changes.
Rectangle {
    id: screen
    objectName: "twoFactorSetupScreen"
    AccountBound.closes: true

    /// The shell's page stack, for the pages this one opens.
    property Item stack: null
    readonly property alias model: setup

    color: AppColors.background
    focus: true
    Keys.onEscapePressed: screen.close()

    function close() {
        const view = screen.T.StackView.view
        if (!view)
            return
        const index = screen.T.StackView.index
        if (view.currentItem === screen || index < 1)
            view.pop()
        else
            view.pop(view.get(index - 1))
    }

    TwoFactorSetupModel {
        id: setup
        onCloseRequested: screen.close()
    }

    TwoFactorOffDialog {
        id: offDialog
        answer: function (yes, password) {
            if (yes)
                setup.disable(password)
        }
    }

    SovraAppBar {
        id: bar
        objectName: "twoFactorBar"
        width: parent.width
        title: I18n.l.settingsTwoStep
        leadingIcon: "arrow_back_rounded"
        leadingTooltip: I18n.l.commonBack
        onLeadingClicked: screen.close()
    }
    AppDivider {
        id: divider
        anchors.top: bar.bottom
        width: parent.width
    }

    KeepInView { flickable: scroller }
    Flickable {
        id: scroller
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(scroller.width, 640) - 40
            x: (scroller.width - width) / 2
            y: 20
            spacing: 16

            ErrorBanner {
                objectName: "twoFactorError"
                visible: setup.error !== ""
                width: parent.width
                message: setup.error
            }

            RowsSkeleton {
                visible: setup.view === TwoFactorSetupModel.Loading
                width: parent.width
                rows: 3
            }
            ErrorBanner {
                objectName: "statusError"
                visible: setup.view === TwoFactorSetupModel.StatusFailed
                width: parent.width
                message: setup.statusError
            }

            // Off or unfinished: the introduction.
            Column {
                objectName: "introView"
                visible: setup.view === TwoFactorSetupModel.Intro
                width: parent.width
                spacing: 12
                StyledText {
                    width: parent.width
                    text: I18n.l.tfaStrengthen
                    textStyle: AppTypography.sectionTitle
                    wrapMode: Text.Wrap
                }
                StyledText {
                    width: parent.width
                    text: I18n.l.tfaIntro
                    textStyle: AppTypography.bodyMuted
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 4 }
                PrimaryButton {
                    objectName: "startButton"
                    visible: !setup.readOnly
                    width: parent.width
                    label: I18n.l.tfaStart
                    busy: setup.busy
                    onClicked: setup.start()
                }
            }

            // On.
            Column {
                objectName: "onView"
                visible: setup.view === TwoFactorSetupModel.On
                width: parent.width
                spacing: 12
                Row {
                    spacing: 10
                    AppIcon {
                        name: "verified_user"
                        size: 22
                        color: AppColors.success
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    StyledText {
                        text: I18n.l.tfaIsOn
                        textStyle: AppTypography.sectionTitle
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                StyledText {
                    objectName: "onHint"
                    width: parent.width
                    text: setup.onHint
                    textStyle: AppTypography.bodyMuted
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 4 }
                SovraOutlinedButton {
                    objectName: "turnOffButton"
                    visible: !setup.readOnly
                    width: parent.width
                    text: I18n.l.tfaTurnOff
                    labelColor: AppColors.danger
                    enabled: !setup.busy
                    onClicked: offDialog.open()
                }
            }

            // Enrolment: the key, then the code.
            Column {
                objectName: "enrolmentView"
                visible: setup.view === TwoFactorSetupModel.Enrolment
                // The code's field takes the keyboard as it shows: the code is what is asked.
                onVisibleChanged: if (visible) codeField.forceActiveFocus(Qt.TabFocusReason)
                width: parent.width
                spacing: 12
                StyledText {
                    width: parent.width
                    text: I18n.l.tfaStepKey
                    textStyle: AppTypography.rowTitle
                    wrapMode: Text.Wrap
                }
                StyledText {
                    width: parent.width
                    text: I18n.l.tfaStepKeyHint
                    textStyle: AppTypography.bodyMuted
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    width: parent.width
                    height: Math.max(keyText.implicitHeight, copyKey.height) + 24
                    radius: 8
                    color: AppColors.surfaceSunken
                    border.color: AppColors.border
                    border.width: 1
                    TextEdit {
                        id: keyText
                        objectName: "keyText"
                        x: 14
                        width: parent.width - x - copyKey.width - 12
                        anchors.verticalCenter: parent.verticalCenter
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        textFormat: TextEdit.PlainText
                        font: AppTypography.mono(15).font
                        color: AppColors.text
                        selectionColor: AppColors.withOpacity(AppColors.accent, 35)
                        selectedTextColor: AppColors.text
                        text: setup.secret
                    }
                    SovraIconButton {
                        id: copyKey
                        objectName: "copyKey"
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "content_copy"
                        iconSize: 18
                        tooltip: I18n.l.tfaCopy
                        onClicked: setup.copyKey()
                    }
                }
                Item { width: 1; height: 4 }
                StyledText {
                    width: parent.width
                    text: I18n.l.tfaStepCode
                    textStyle: AppTypography.rowTitle
                    wrapMode: Text.Wrap
                }
                SovraTextField {
                    id: codeField
                    objectName: "codeField"
                    width: parent.width
                    label: I18n.l.tfaCodeLabel
                    Accessible.name: I18n.l.tfaCodeLabel
                    font: AppTypography.mono(20).font
                    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                    // Only digits, at most six: anything else typed or pasted is dropped.
                    onTextChanged: {
                        const digits = text.replace(/[^0-9]/g, "").slice(0, 6)
                        if (digits !== text)
                            text = digits
                    }
                    onAccepted: setup.confirm(text)
                }
                PrimaryButton {
                    objectName: "confirmButton"
                    width: parent.width
                    label: I18n.l.tfaConfirm
                    busy: setup.busy
                    enabled: codeField.text.length === 6
                    onClicked: setup.confirm(codeField.text)
                }
            }

            // Confirmed: the recovery codes, this once.
            Column {
                objectName: "codesView"
                visible: setup.view === TwoFactorSetupModel.Codes
                width: parent.width
                spacing: 12
                Row {
                    spacing: 10
                    AppIcon {
                        name: "verified_user"
                        size: 22
                        color: AppColors.success
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    StyledText {
                        text: I18n.l.tfaTurnedOn
                        textStyle: AppTypography.sectionTitle
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                ErrorBanner {
                    width: parent.width
                    tone: "warning"
                    message: I18n.l.tfaSaveCodes
                }
                Rectangle {
                    width: parent.width
                    height: codeColumn.implicitHeight + 24
                    radius: 8
                    color: AppColors.surfaceSunken
                    border.color: AppColors.border
                    border.width: 1
                    Column {
                        id: codeColumn
                        objectName: "codeColumn"
                        x: 14
                        y: 12
                        width: parent.width - 28
                        spacing: 4
                        Repeater {
                            model: setup.codes
                            delegate: TextEdit {
                                required property string modelData
                                width: codeColumn.width
                                readOnly: true
                                selectByMouse: true
                                textFormat: TextEdit.PlainText
                                font: AppTypography.mono(15).font
                                color: AppColors.text
                                selectionColor: AppColors.withOpacity(AppColors.accent, 35)
                                selectedTextColor: AppColors.text
                                text: modelData
                            }
                        }
                    }
                }
                SovraOutlinedButton {
                    objectName: "copyCodes"
                    width: parent.width
                    text: I18n.l.tfaCopyAll
                    iconName: "content_copy"
                    iconSize: 18
                    onClicked: setup.copyCodes()
                }
                PrimaryButton {
                    objectName: "finishButton"
                    width: parent.width
                    label: I18n.l.tfaSavedFinish
                    onClicked: {
                        setup.finish()
                        screen.close()
                    }
                }
            }
        }
    }
}
