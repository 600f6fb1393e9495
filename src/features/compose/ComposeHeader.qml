import QtQuick
import Sovra
import Sovra.Compose

// The compose page's title bar: back (the leave question), send later and Send, with a
// spinner in Send's place while a send or schedule runs.
SovraAppBar {
    id: header
    objectName: "composeHeader"

    required property ComposeModel model
    /// Where Tab and Shift+Tab go from Send: the first and the last field of the form.
    property Item nextTab: null
    property Item previousTab: null
    readonly property alias sendButton: sendButton

    signal backRequested()
    signal scheduleRequested()
    signal sendRequested()

    title: model.title
    leadingIcon: "arrow_back"
    onLeadingClicked: header.backRequested()

    // The bar lays its actions out in a row of its own; this one only keeps them together.
    Row {
        rightPadding: 4
        spacing: 4
        readonly property bool idle: !header.model.sending && !header.model.scheduling
                                     && !header.model.savingDraft && !header.model.loadingDraft
        SovraIconButton {
            objectName: "compose-schedule"
            iconName: "schedule_send"
            tooltip: I18n.l.composeSendLater
            enabled: header.model.canSend && parent.idle
            iconColor: enabled ? AppColors.textSecondary : AppColors.textMuted
            focusPolicy: Qt.NoFocus
            onClicked: header.scheduleRequested()
        }
        SovraSpinner {
            objectName: "sendSpinner"
            visible: header.model.sending || header.model.scheduling
            width: 20
            height: 20
            strokeWidth: 2.2
            anchors.verticalCenter: parent.verticalCenter
        }
        SovraTextButton {
            id: sendButton
            objectName: "sendButton"
            visible: !header.model.sending && !header.model.scheduling
            text: I18n.l.composeSend
            font.bold: true
            labelColor: header.model.canSend ? AppColors.accent : AppColors.textMuted
            enabled: header.model.canSend && !header.model.savingDraft && !header.model.loadingDraft
            KeyNavigation.tab: header.nextTab
            KeyNavigation.backtab: header.previousTab
            Keys.onReturnPressed: header.sendRequested()
            Keys.onEnterPressed: header.sendRequested()
            onClicked: header.sendRequested()
        }
    }
}
