import QtQuick
import QtQuick.Templates as T
import Sovra

// The domain drop-down of the analytics: the chosen domain with an arrow; a tap opens a
// menu of the company's domains, the chosen one checked (Enter, Space or Alt+Down from the
// keyboard).
T.AbstractButton {
    id: picker
    property list<string> domains
    property string current: ""
    signal picked(string domain)

    implicitWidth: label.implicitWidth + 14 + 28
    implicitHeight: 40
    height: implicitHeight
    readonly property real radius: 10
    hoverEnabled: true
    Accessible.role: Accessible.ComboBox
    Accessible.name: current
    onClicked: menu.popup(picker, 0, picker.height + 4)
    Keys.onDownPressed: (event) => {
        event.accepted = (event.modifiers & Qt.AltModifier) !== 0
        if (event.accepted)
            picker.clicked()
    }

    background: Rectangle {
        radius: picker.radius
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.border
        Ink {
            radius: picker.radius
            hovered: picker.hovered
            pressed: picker.down
            focused: picker.visualFocus
        }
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
