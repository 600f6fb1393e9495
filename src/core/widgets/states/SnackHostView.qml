import QtQuick
import Sovra

// Draws the application's snack bar (`Snacks.host`) at the bottom of its parent, over
// pages: the same look as SovraSnackBar, with content of its own when the bar brings
// one (a QML file given the bar's `contentData` as its `contentData`). Dragging the bar
// sideways dismisses it. The open bar is also found by its key (an item named after it,
// visible while that bar is up).
Item {
    id: view
    property QtObject host: Snacks.host

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.margins: Theme.snackInset
    height: box.height
    visible: (host && host.open) || box.opacity > 0
    z: 1000
    objectName: "snackHost"

    SoftShadow {
        anchors.fill: box
        radius: Theme.snackRadius
        elevation: 3
        opacity: box.opacity
        color: AppColors.withOpacity(AppColors.shadow, 35)
    }
    Rectangle {
        id: box
        x: 0
        width: parent.width
        height: Math.max(48, row.implicitHeight + 20)
        radius: Theme.snackRadius
        color: Theme.snackBackground
        opacity: view.host && view.host.open ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: (Theme.animate ? 150 : 0) } }

        Item {
            objectName: view.host && view.host.open ? view.host.key : ""
            anchors.fill: parent
            visible: view.host !== null && view.host.open && objectName !== ""
        }

        DragHandler {
            id: swipe
            target: box
            yAxis.enabled: false
            enabled: view.host && view.host.open
            onActiveChanged: {
                if (active)
                    return
                if (Math.abs(box.x) > box.width / 3)
                    view.host.dismiss()
                box.x = 0
            }
        }

        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            width: parent.width - 24
            spacing: 8
            Item {
                width: row.width - (action.visible ? action.width + row.spacing : 0)
                height: custom.status === Loader.Ready ? custom.height : label.implicitHeight
                anchors.verticalCenter: parent.verticalCenter
                StyledText {
                    id: label
                    width: parent.width
                    visible: custom.status !== Loader.Ready
                    textStyle: AppTypography.snackText
                    text: view.host ? view.host.text : ""
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
                Loader {
                    id: custom
                    width: parent.width
                    active: view.host && view.host.content.toString().length > 0
                    source: active ? view.host.content : ""
                    onLoaded: item.contentData = Qt.binding(function () { return view.host ? view.host.contentData : null })
                }
            }
            SovraTextButton {
                id: action
                objectName: "snackAction"
                visible: view.host && view.host.actionLabel !== ""
                text: view.host ? view.host.actionLabel : ""
                labelColor: Theme.snackAction
                anchors.verticalCenter: parent.verticalCenter
                onClicked: view.host.act()
            }
        }
    }
}
