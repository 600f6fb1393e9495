import QtQuick
import Sovra

// The domain drop-down of the analytics: the chosen domain with an arrow; a tap opens a
// menu of the company's domains, the chosen one checked.
Rectangle {
    id: picker
    property var domains: []
    property string current: ""
    signal picked(string domain)

    implicitWidth: label.implicitWidth + 14 + 28
    implicitHeight: 40
    height: implicitHeight
    radius: 10
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.border
    Accessible.role: Accessible.ComboBox
    Accessible.name: current

    Ink {
        radius: picker.radius
        hovered: mouse.containsMouse
        pressed: mouse.pressed
    }
    StyledText {
        id: label
        x: 14
        width: picker.width - 14 - 28
        anchors.verticalCenter: parent.verticalCenter
        textStyle: AppTypography.rowTitle
        text: picker.current
        elide: Text.ElideRight
    }
    AppIcon {
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        name: "arrow_drop_down"
        size: 22
        color: AppColors.textSecondary
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: menu.popup(picker, 0, picker.height + 4)
    }
    SovraMenu {
        id: menu
        objectName: "analyticsDomainMenu"
        menuWidth: Math.max(220, picker.width)
        Instantiator {
            model: picker.domains
            delegate: SovraMenuItem {
                required property string modelData
                objectName: "domain_" + modelData
                text: modelData
                checkable: true
                checked: modelData === picker.current
                onTriggered: picker.picked(modelData)
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
