import QtQuick
import Sovra

// The unpaid invoices: a box on the danger tint with the count, one invoice's summary or the
// summary and the unpaid total, and a Pay button for the first of them.
Rectangle {
    id: card
    property string title: ""
    property string line: ""
    signal pay()

    implicitHeight: Math.max(56, texts.implicitHeight + 24)
    radius: 14
    color: AppColors.dangerSoft
    border.width: 1
    border.color: AppColors.withOpacity(AppColors.danger, 35)

    AppIcon {
        id: glyph
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "warning_amber_rounded"
        size: 22
        color: AppColors.danger
    }
    Column {
        id: texts
        x: glyph.x + glyph.width + 12
        width: payButton.x - 12 - x
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        StyledText {
            objectName: "unpaidTitle"
            width: parent.width
            textStyle: AppTypography.adjust(AppTypography.rowTitle, { weight: 600 })
            text: card.title
            elide: Text.ElideRight
        }
        StyledText {
            objectName: "unpaidLine"
            width: parent.width
            textStyle: AppTypography.rowSubtitle
            text: card.line
            elide: Text.ElideRight
        }
    }
    PrimaryButton {
        id: payButton
        objectName: "payButton"
        width: implicitWidth
        x: card.width - 12 - width
        anchors.verticalCenter: parent.verticalCenter
        label: I18n.l.invPay
        onClicked: card.pay()
    }
}
