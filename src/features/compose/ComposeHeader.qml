import QtQuick
import Sovra
import Sovra.Compose

// The compose page's title bar: back (the leave question), send later and Send, with a
// spinner in Send's place while a send or schedule runs.
SovraAppBar {
    id: header
    objectName: "composeHeader"

    required property ComposeModel model
    readonly property alias sendButton: sendButton

    signal backRequested()
    signal scheduleRequested()
    signal sendRequested()

    title: model.title
    leadingIcon: "arrow_back"
    leadingTooltip: I18n.l.commonBack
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
            Accessible.name: text
            visible: !header.model.sending && !header.model.scheduling
            text: I18n.l.composeSend
            font.bold: true
            labelColor: header.model.canSend ? AppColors.accent : AppColors.textMuted
            enabled: header.model.canSend && !header.model.savingDraft && !header.model.loadingDraft
            onClicked: header.sendRequested()
        }
    }
}
