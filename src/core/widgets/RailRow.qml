import QtQuick
import Sovra

// One destination of a navigation rail: 44 high, 16 on either side, the icon at 20
// (or `iconView`), 12 of space and the label in rowTitle; selected rows are filled
// with accentSoft and drawn in accent. Handler: onTap.
Item {
    id: row
    property string icon: ""
    property Component iconView: null
    property string label: ""
    property bool selected: false
    signal tap()

    property bool _hasTap: false
    Component.onCompleted: _hasTap = ViewLogic.hasHandler(row, "tap")

    implicitWidth: 264
    implicitHeight: 44
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        color: row.selected ? AppColors.accentSoft : "transparent"
    }
    Ink {
        enabled: row._hasTap
        hovered: mouse.containsMouse
        pressed: mouse.pressed
    }
    Item {
        id: lead
        x: 16
        width: row.iconView ? viewLoader.implicitWidth : 20
        height: 20
        anchors.verticalCenter: parent.verticalCenter
        AppIcon {
            visible: !row.iconView
            name: row.icon
            size: 20
            color: row.selected ? AppColors.accent : AppColors.textSecondary
        }
        Loader {
            id: viewLoader
            active: row.iconView !== null
            sourceComponent: row.iconView
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    StyledText {
        anchors.verticalCenter: parent.verticalCenter
        x: lead.x + lead.width + 12
        width: row.width - x - 16
        textStyle: AppTypography.rowTitle
        color: row.selected ? AppColors.accent : AppColors.text
        text: row.label
        elide: Text.ElideRight
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: row._hasTap
        hoverEnabled: true
        cursorShape: row._hasTap ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: row.tap()
    }
}
