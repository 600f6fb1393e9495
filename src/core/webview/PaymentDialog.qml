// The dialog that waits while the user pays in the system browser. Created by
// QuickPaymentDialogHost with `session` (a PaymentDialogSession) and its window as parent.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sovra

Dialog {
    id: dialog
    AccountBound.closes: true

    required property QtObject session

    objectName: "paymentDialog"
    modal: true
    // A tap outside does not close it; the system's back action (Escape) does, without an answer.
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 400, 400)
    padding: 24
    /// The browser did not open and the link was copied instead: title and body say so.
    readonly property bool copied: session !== null && !session.browserOpened

    // The application's palette, light or dark, for the dialog and its buttons.
    palette.window: AppColors.surface
    palette.windowText: AppColors.text
    palette.text: AppColors.text
    palette.base: AppColors.surface
    palette.button: AppColors.surfaceSunken
    palette.buttonText: AppColors.text
    palette.highlight: AppColors.accent
    palette.highlightedText: AppColors.onAccent
    palette.mid: AppColors.hover
    // "I have paid", the highlighted button, is filled with the accent and labelled in its
    // ink (the toolkit draws a highlighted button in `dark` with `brightText`).
    palette.dark: AppColors.accent
    palette.brightText: AppColors.onAccent
    background: Rectangle {
        objectName: "paymentDialogBackground"
        color: AppColors.surface
        radius: 16
        border.width: 1
        border.color: AppColors.border
    }
    Overlay.modal: Rectangle {
        color: AppColors.withOpacity(AppColors.shadow, 45)
    }

    onClosed: if (session) session.finish("")

    contentItem: ColumnLayout {
        spacing: 16

        Text {
            objectName: "paymentDialogIcon"
            Layout.alignment: Qt.AlignHCenter
            text: Icons.glyph(dialog.copied ? "content_copy" : "open_in_new")
            font.family: Icons.family(dialog.copied ? "content_copy" : "open_in_new")
            font.pixelSize: 32
            color: AppColors.accent
        }
        Label {
            objectName: "paymentDialogTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: AppColors.text
            text: dialog.copied ? I18n.l.payCopiedTitle : I18n.l.payOpenedTitle
        }
        Label {
            objectName: "paymentDialogBody"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: AppColors.textSecondary
            text: dialog.copied ? I18n.l.payCopiedBody : I18n.l.payOpenedBody
        }
    }

    // Cancel, Open again, I have paid: in this order, at the end of the row.
    footer: Item {
        implicitHeight: buttons.implicitHeight + 16
        implicitWidth: buttons.implicitWidth + 32

        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.top: parent.top
            spacing: 8

            Button {
                objectName: "paymentCancelButton"
                flat: true
                text: I18n.l.commonCancel
                onClicked: if (dialog.session) dialog.session.finish("cancel")
            }
            Button {
                objectName: "paymentOpenAgainButton"
                flat: true
                text: I18n.l.payOpenAgain
                onClicked: if (dialog.session) dialog.session.openAgain()
            }
            Button {
                objectName: "paymentDoneButton"
                highlighted: true
                text: I18n.l.payDone
                onClicked: if (dialog.session) dialog.session.finish("unknown")
            }
        }
    }
}
