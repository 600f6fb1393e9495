import QtQuick
import Sovra

// The app bar: background colour, 56 high, the title (navTitle at 22 px) at the start,
// an optional leading icon button and trailing actions (put items in `actions`).
Rectangle {
    id: bar
    property string title: ""
    property string leadingIcon: ""
    property string leadingTooltip: ""
    signal leadingClicked()
    default property alias actions: actionRow.data

    implicitHeight: Theme.appBarHeight
    implicitWidth: 400
    color: Theme.appBarBackground

    SovraIconButton {
        id: leading
        visible: bar.leadingIcon !== ""
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: bar.leadingIcon
        iconColor: Theme.appBarForeground
        tooltip: bar.leadingTooltip
        onClicked: bar.leadingClicked()
    }
    StyledText {
        anchors.verticalCenter: parent.verticalCenter
        x: leading.visible ? leading.x + leading.width + 8 : 16
        width: actionRow.x - x - 8
        textStyle: AppTypography.appBarTitle
        color: Theme.appBarForeground
        text: bar.title
        elide: Text.ElideRight
    }
    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
    }
}
