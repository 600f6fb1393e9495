import QtQuick
import Sovra

// One destination of a navigation rail: 44 high, 16 on either side, the icon at 20
// (or `iconView`), 12 of space and the label in rowTitle; selected rows are filled
// with accentSoft and drawn in accent. Handler: onTap; with one the row is a tab stop
// that Space, Enter and Return tap.
Item {
    id: row
    property string icon: ""
    property Component iconView: null
    property string label: ""
    property bool selected: false
    signal tap()

    property bool _hasTap: false
    Component.onCompleted: _hasTap = ViewLogic.hasHandler(row, "tap")

    // Keyboard: Space presses and taps on release, Enter and Return tap at once. The focus
    // highlight goes away once the pointer presses the focused item, as on the buttons.
    property bool _keyDown: false
    property bool _pointerFocus: false
    readonly property bool _keyFocus: activeFocus && !_pointerFocus
    onActiveFocusChanged: { row._keyDown = false; row._pointerFocus = false }
    activeFocusOnTab: _hasTap
    Keys.enabled: _hasTap
    Keys.onSpacePressed: (event) => {
        if (!event.isAutoRepeat) {
            row._pointerFocus = false
            row._keyDown = true
        }
    }
    Keys.onReleased: (event) => {
        if (event.key !== Qt.Key_Space || event.isAutoRepeat || !row._keyDown) {
            event.accepted = false
            return
        }
        row._keyDown = false
        row.tap()
    }
    Keys.onReturnPressed: (event) => { if (!event.isAutoRepeat) row.tap() }
    Keys.onEnterPressed: (event) => { if (!event.isAutoRepeat) row.tap() }

    implicitWidth: 264
    implicitHeight: 44
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.focusable: _hasTap
    Accessible.focused: activeFocus
    Accessible.onPressAction: if (row._hasTap) row.tap()

    Rectangle {
        anchors.fill: parent
        color: row.selected ? AppColors.accentSoft : "transparent"
    }
    Ink {
        enabled: row._hasTap
        hovered: mouse.containsMouse
        focused: row._keyFocus
        pressed: mouse.pressed || row._keyDown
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
        onPressed: row._pointerFocus = true
        onClicked: row.tap()
    }
}
