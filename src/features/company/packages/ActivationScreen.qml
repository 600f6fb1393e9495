import QtQuick
import Sovra
import Sovra.Company

// What happens after a card payment for a new package, as a full-screen page: the payment,
// the hosting and the mail as three steps, then one outcome. It closes only once an outcome
// shows, and then tells its opener the ready domain (a CompanyDomain), or nothing.
Rectangle {
    id: screen
    objectName: "activationScreen"
    AccountBound.closes: true

    property Item stack
    property string orderId
    property string domain
    /// The company session whose hosting token asks for the payment's status.
    property companySession session

    readonly property alias model: activation
    /// Sent once: the ready domain, or undefined.
    signal finished(var ready)
    property bool _answered: false

    color: AppColors.background
    focus: true

    ActivationModel {
        id: activation
    }
    Component.onCompleted: activation.start(screen.orderId, screen.domain, screen.session)
    Component.onDestruction: {
        activation.stop()
        screen.answer(undefined)
    }

    function answer(ready) {
        if (screen._answered)
            return
        screen._answered = true
        screen.finished(ready)
    }
    function closeWith(ready) {
        if (!activation.closable)
            return
        activation.stop()
        CompanyPageActions.close(screen)
        screen.answer(ready)
    }
    Keys.onEscapePressed: screen.closeWith(activation.ready)

    SovraAppBar {
        id: bar
        objectName: "activationBar"
        width: parent.width
        title: screen.domain
        SovraIconButton {
            objectName: "activationClose"
            visible: activation.closable
            iconName: "close_rounded"
            tooltip: I18n.l.commonClose
            onClicked: screen.closeWith(activation.ready)
        }
    }
    AppDivider {
        id: divider
        anchors.top: bar.bottom
        width: parent.width
    }
    Flickable {
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: body.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            y: 24
            width: Math.min(parent.width - 48, 520)
            x: (parent.width - width) / 2
            spacing: 0

            ActivationStep {
                objectName: "paymentStep"
                width: parent.width
                stepState: activation.payment
                title: I18n.l.actPayment
                doneText: I18n.l.actPaymentDone
                workingText: I18n.l.actPaymentWaiting
            }
            ActivationStep {
                objectName: "hostingStep"
                width: parent.width
                stepState: activation.hosting
                title: I18n.l.actHosting
                doneText: I18n.l.actHostingDone
                workingText: I18n.l.actHostingWorking
            }
            ActivationStep {
                objectName: "mailStep"
                width: parent.width
                stepState: activation.mail
                title: I18n.l.actMail
                doneText: I18n.l.actMailDone
                workingText: I18n.l.actMailWorking
                last: true
            }
            Item { width: 1; height: 40 }
            Column {
                objectName: "activationOutcome"
                visible: activation.outcome !== ActivationModel.None
                width: parent.width
                spacing: 10
                StyledText {
                    objectName: "outcomeTitle"
                    width: parent.width
                    wrapMode: Text.Wrap
                    textStyle: AppTypography.adjust(AppTypography.screenTitle, { size: 22 })
                    text: activation.outcome === ActivationModel.AllSet ? I18n.l.actAllSet
                        : activation.outcome === ActivationModel.PaymentFailed ? I18n.l.actPayFailedTitle
                        : I18n.l.actSlowTitle
                }
                StyledText {
                    objectName: "outcomeText"
                    width: parent.width
                    wrapMode: Text.Wrap
                    textStyle: AppTypography.bodyMuted
                    text: activation.outcome === ActivationModel.AllSet ? I18n.l.actDomainActive(screen.domain)
                        : activation.outcome === ActivationModel.PaymentFailed ? I18n.l.payFailed
                        : activation.slowText
                }
                Item { width: 1; height: 6 }
                PrimaryButton {
                    objectName: "openMailboxes"
                    visible: activation.outcome === ActivationModel.AllSet
                    width: parent.width
                    label: I18n.l.actOpenMailboxes
                    onClicked: screen.closeWith(activation.ready)
                }
                SecondaryButton {
                    objectName: "outcomeClose"
                    visible: activation.outcome === ActivationModel.PaymentFailed
                             || activation.outcome === ActivationModel.Slow
                    width: parent.width
                    label: I18n.l.commonClose
                    onClicked: screen.closeWith(undefined)
                }
            }
        }
    }
}
