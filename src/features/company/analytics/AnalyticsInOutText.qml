import QtQuick
import Sovra

// A received count and a sent count, each behind a 7-pixel dot (accent for received, muted
// for sent), 12 pixels apart; "—" alone when there are no numbers.
Row {
    id: pair
    property double received: 0
    property double sent: 0
    /// No numbers: a dash.
    property bool none: false
    property textStyle textStyle: AppTypography.rowSubtitle

    spacing: 0
    layoutDirection: Qt.LeftToRight

    StyledText {
        visible: pair.none
        textStyle: pair.textStyle
        text: "—"
    }
    Rectangle {
        visible: !pair.none
        width: 7
        height: 7
        radius: 3.5
        color: AppColors.accent
        anchors.verticalCenter: parent.verticalCenter
    }
    StyledText {
        objectName: "received"
        visible: !pair.none
        leftPadding: 5
        textStyle: pair.textStyle
        text: String(pair.received)
    }
    Item {
        visible: !pair.none
        width: 12
        height: 1
    }
    Rectangle {
        visible: !pair.none
        width: 7
        height: 7
        radius: 3.5
        color: AppColors.textMuted
        anchors.verticalCenter: parent.verticalCenter
    }
    StyledText {
        objectName: "sent"
        visible: !pair.none
        leftPadding: 5
        textStyle: pair.textStyle
        text: String(pair.sent)
    }
}
