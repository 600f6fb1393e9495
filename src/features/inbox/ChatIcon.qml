import QtQuick
import Sovra

// The chat icon of the rail and the bottom bar: two speech bubbles, filled when selected,
// with a dot over its top right corner while unread chat messages wait. The dot does not
// show their number.
Item {
    id: chatIcon
    property bool selected: false
    property bool unread: false
    property real size: 20

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    AppIcon {
        anchors.centerIn: parent
        name: chatIcon.selected ? "forum" : "forum_outlined"
        size: chatIcon.size
        color: chatIcon.selected ? AppColors.accent : AppColors.textSecondary
    }
    Rectangle {
        objectName: "chatDot"
        visible: chatIcon.unread
        // 9 across with a 1.5 ring, 1 above and 2 right of the icon's box.
        width: 12
        height: 12
        radius: 6
        x: chatIcon.width + 2 - width + 1.5
        y: -1 - 1.5
        color: AppColors.surface
        Rectangle {
            anchors.centerIn: parent
            width: 9
            height: 9
            radius: 4.5
            color: AppColors.accent
        }
    }
}
