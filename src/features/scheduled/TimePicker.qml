import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic as C
import Sovra

// A modal time picker on the 24-hour clock whatever the system's habit: the time as
// title and two wheels, hours 00 to 23 and minutes 00 to 59.
//
//   picker.openAt(hour, minute)
//   onChosen: (hour, minute) => ...
//   onCancelled: ...                         // Cancel, Escape or a tap beside the dialog
//
// Exactly one of chosen and cancelled follows each openAt. Keys: Left and Right pick the
// wheel, Up and Down turn it by one (Down to the next value, as the wheel shows them),
// Enter or Return chooses, Escape cancels.
T.Dialog {
    id: picker
    objectName: "timePicker"
    AccountBound.closes: true
    // It gives the focus back to what opened it.
    FocusReturn.enabled: true
    signal chosen(int hour, int minute)
    signal cancelled()

    readonly property int hour: hours.currentIndex
    readonly property int minute: minutes.currentIndex
    /// 0: the hours wheel has the keys, 1: the minutes wheel.
    property int column: 0
    property bool _chose: false

    function openAt(hour, minute) {
        hours.currentIndex = hour
        minutes.currentIndex = minute
        column = 0
        _chose = false
        open()
    }
    /// Turns the wheel that has the keys by `n` steps, round the clock.
    function turn(n) {
        const wheel = column === 0 ? hours : minutes
        wheel.currentIndex = (wheel.currentIndex + n + wheel.count) % wheel.count
    }
    function choose() {
        if (!opened && !visible)
            return
        _chose = true
        const h = hours.currentIndex
        const m = minutes.currentIndex
        close()
        chosen(h, m)
    }
    function _two(n) { return n < 10 ? "0" + n : String(n) }

    onClosed: if (!_chose) cancelled()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth, implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))
    padding: 20
    bottomPadding: 8

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: (Theme.animate ? 150 : 0) } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: (Theme.animate ? 100 : 0) } }

    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.dialogBackground
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    component Wheel: C.Tumbler {
        id: wheel
        property bool active: false
        focusPolicy: Qt.NoFocus
        visibleItemCount: 5
        implicitWidth: 72
        implicitHeight: 200
        delegate: Component {
            StyledText {
                required property int modelData
                required property int index
                textStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 20 })
                color: index === wheel.currentIndex ? (wheel.active ? AppColors.accent : AppColors.text) : AppColors.textMuted
                opacity: 1.0 - Math.abs(C.Tumbler.displacement) / (wheel.visibleItemCount / 2 + 0.5)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: picker._two(modelData)
            }
        }
    }

    contentItem: Column {
        id: body
        focus: true
        // The wheels take the keys as one control; Tab goes on to Cancel and OK.
        activeFocusOnTab: true
        Accessible.role: Accessible.SpinBox
        Accessible.name: (picker.column === 0 ? I18n.l.pickerHour : I18n.l.pickerMinute) + " "
                         + picker._two(picker.hour) + ":" + picker._two(picker.minute)
        spacing: 8

        Keys.onPressed: (event) => {
            switch (event.key) {
            case Qt.Key_Left: picker.column = 0; break
            case Qt.Key_Right: picker.column = 1; break
            case Qt.Key_Up: picker.turn(-1); break
            case Qt.Key_Down: picker.turn(1); break
            case Qt.Key_Return:
            case Qt.Key_Enter: picker.choose(); break
            case Qt.Key_Escape: picker.close(); break
            default: return
            }
            event.accepted = true
        }

        StyledText {
            objectName: "timeTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: AppTypography.screenTitle
            text: picker._two(picker.hour) + ":" + picker._two(picker.minute)
        }
        Item {
            width: wheels.width
            height: wheels.height
            anchors.horizontalCenter: parent.horizontalCenter
            // The band of the values that count.
            Rectangle {
                width: parent.width
                height: 40
                anchors.verticalCenter: parent.verticalCenter
                radius: 8
                color: AppColors.accentSoft
                border.width: body.activeFocus ? Theme.focusRingWidth : 0
                border.color: Theme.focusRing
            }
            Row {
                id: wheels
                spacing: 4
                Wheel {
                    id: hours
                    objectName: "hours"
                    model: 24
                    active: picker.column === 0
                    Accessible.name: I18n.l.pickerHour
                    TapHandler { onTapped: picker.column = 0 }
                }
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 20 })
                    text: ":"
                }
                Wheel {
                    id: minutes
                    objectName: "minutes"
                    model: 60
                    active: picker.column === 1
                    Accessible.name: I18n.l.pickerMinute
                    TapHandler { onTapped: picker.column = 1 }
                }
            }
        }
    }

    footer: Item {
        implicitWidth: buttons.implicitWidth + 24
        implicitHeight: buttons.implicitHeight + 16
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 12
            spacing: 4
            SovraTextButton {
                objectName: "timeCancel"
                Accessible.name: text
                text: I18n.l.commonCancel
                onClicked: picker.close()
            }
            SovraTextButton {
                objectName: "timeOk"
                Accessible.name: text
                text: I18n.l.pickerOk
                onClicked: picker.choose()
            }
        }
    }
}
