import QtQuick
import Sovra
import Sovra.Chat

// The name of a message's day over the first message of that day: "Today", "Yesterday"
// or the month and day, on a raised pill centred across the list, 12 px above and below.
Item {
    id: pill
    objectName: "dayPill"
    /// The day's time (a date-time); undefined shows nothing.
    // A date, or undefined: a QML date cannot be undefined.
    property var time

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 8 + 24

    Rectangle {
        anchors.centerIn: parent
        width: label.implicitWidth + 20
        height: label.implicitHeight + 8
        radius: height / 2
        color: AppColors.surfaceRaised
        // The light palette's raised surface is the background's white: a hairline shows it.
        border.width: Qt.colorEqual(color, AppColors.background) ? 1 : 0
        border.color: AppColors.border
    }
    StyledText {
        id: label
        objectName: "dayPillText"
        anchors.centerIn: parent
        textStyle: ChatStyles.pill
        text: ChatViews.pillText(pill.time, I18n.l, ChatViews.now)
    }
}
