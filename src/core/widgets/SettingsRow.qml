import QtQuick
import Sovra

// A row of a settings list or menu: margins 8 left and right and 1 above and below, a
// block with radius 12, at least 50 high, padding 12 by 8, accentSoft when selected.
// Icon at 22 in a 28 box + 14; title (menuRow) and subtitle (rowSubtitle, two lines);
// the value after 8; then the trailing view after 8 or, with a tap action and no
// trailing view, a chevron at 20 (textMuted) after 4. Title and icon: danger when
// destructive, else accent when selected, else text / textSecondary. Handler: onTap;
// with one the row is a tab stop that Space, Enter and Return tap. `chevron: false` keeps
// a tappable row without a trailing view free of the chevron (a choice among rows).
Item {
    id: row
    property string title: ""
    property string icon: ""
    property string subtitle: ""
    property string value: ""
    property Component trailing: null
    property bool destructive: false
    property bool selected: false
    property bool chevron: true
    signal tap()

    property bool _hasTap: false
    Component.onCompleted: _hasTap = ViewLogic.hasHandler(row, "tap")
    readonly property bool showsChevron: chevron && _hasTap && trailing === null
    readonly property color titleColor: destructive ? AppColors.danger : selected ? AppColors.accent : AppColors.text
    readonly property color iconColor: destructive ? AppColors.danger : selected ? AppColors.accent : AppColors.textSecondary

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

    implicitWidth: 360
    implicitHeight: block.height + 2
    Accessible.role: _hasTap ? Accessible.Button : Accessible.StaticText
    Accessible.name: title
    Accessible.description: subtitle !== "" && value !== "" ? subtitle + ", " + value : subtitle + value
    Accessible.selectable: _hasTap
    Accessible.selected: selected
    Accessible.focusable: _hasTap
    Accessible.focused: activeFocus
    Accessible.onPressAction: if (row._hasTap) row.tap()

    Rectangle {
        id: block
        x: 8
        y: 1
        width: row.width - 16
        height: Math.max(50, content.implicitHeight + 16)
        radius: 12
        color: row.selected ? AppColors.accentSoft : "transparent"
        clip: true

        Ink {
            radius: parent.radius
            enabled: row._hasTap
            hovered: mouse.containsMouse
            focused: row._keyFocus
            pressed: mouse.pressed || row._keyDown
        }
        Row {
            id: content
            x: 12
            width: parent.width - 24
            anchors.verticalCenter: parent.verticalCenter
            Item {
                visible: row.icon !== ""
                width: 28 + 14
                height: 28
                anchors.verticalCenter: parent.verticalCenter
                AppIcon {
                    x: 3
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.icon
                    size: 22
                    color: row.iconColor
                }
            }
            Column {
                id: texts
                width: content.width - (row.icon !== "" ? 42 : 0) - valueBox.width - trailingBox.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                StyledText {
                    width: parent.width
                    textStyle: AppTypography.menuRow(row.selected)
                    color: row.titleColor
                    text: row.title
                    elide: Text.ElideRight
                }
                StyledText {
                    visible: row.subtitle !== ""
                    width: parent.width
                    textStyle: AppTypography.rowSubtitle
                    text: row.subtitle
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            Item {
                id: valueBox
                visible: row.value !== ""
                width: visible ? valueText.implicitWidth + 8 : 0
                height: valueText.implicitHeight
                anchors.verticalCenter: parent.verticalCenter
                StyledText {
                    id: valueText
                    x: 8
                    textStyle: AppTypography.rowSubtitle
                    text: row.value
                }
            }
            Item {
                id: trailingBox
                width: trailingLoader.active ? trailingLoader.implicitWidth + 8 : row.showsChevron ? 24 : 0
                height: Math.max(trailingLoader.implicitHeight, 20)
                anchors.verticalCenter: parent.verticalCenter
                Loader {
                    id: trailingLoader
                    x: 8
                    active: row.trailing !== null
                    sourceComponent: row.trailing
                    anchors.verticalCenter: parent.verticalCenter
                }
                AppIcon {
                    objectName: "chevron"
                    visible: row.showsChevron
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron_right"
                    size: 20
                    color: AppColors.textMuted
                }
            }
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
}
