import QtQuick
import Sovra
import Sovra.Accounts

// The mailboxes signed in on this device as round avatars, the active one first and
// larger, each with its unread count; then a dot that adds a mailbox; under them the
// current mailbox's name and address. A tap switches, a long press offers to remove the
// mailbox (only while another one stays). `closeRequested` asks the drawer or sheet around
// the switcher to close before it switches or adds.
Item {
    id: switcher
    objectName: "accountSwitcher"

    signal closeRequested()

    AccountSwitcherModel { id: vm }
    readonly property alias model: vm

    implicitWidth: 264
    implicitHeight: column.implicitHeight + 32

    function tap(email) {
        if (email === vm.activeEmail)
            return
        switcher.closeRequested()
        vm.switchTo(email)
    }
    function longPress(email) {
        if (!vm.canRemove)
            return
        confirm.ask(I18n.l.switcherRemoveTitle, I18n.l.switcherRemoveBody(email), I18n.l.switcherRemove,
                    function (yes) {
                        if (yes)
                            vm.remove(email)
                    })
    }
    function add() {
        switcher.closeRequested()
        vm.add()
    }

    Column {
        id: column
        y: 16
        width: parent.width
        spacing: 10

        Flow {
            id: dots
            objectName: "switcherDots"
            readonly property int count: vm.dots.count + 1
            // As wide as the dots need, at most the switcher's width, and centred.
            width: Math.min(parent.width - 24, 64 + (count - 1) * 56 + (count - 1) * spacing)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12

            Repeater {
                model: vm.dots
                delegate: Item {
                    id: dot
                    required property switcherDot record
                    objectName: "accountDot:" + record.email
                    readonly property alias avatar: avatar
                    width: record.size
                    height: 64
                    Accessible.role: Accessible.Button
                    Accessible.name: record.accessibleName
                    Accessible.selectable: true
                    Accessible.selected: record.active
                    Accessible.onPressAction: switcher.tap(dot.record.email)
                    // By keyboard: Enter or Space switches; the menu key or Delete offers to
                    // remove the mailbox, as a long press does.
                    activeFocusOnTab: true
                    Keys.onSpacePressed: (event) => { if (!event.isAutoRepeat) switcher.tap(dot.record.email) }
                    Keys.onReturnPressed: (event) => { if (!event.isAutoRepeat) switcher.tap(dot.record.email) }
                    Keys.onEnterPressed: (event) => { if (!event.isAutoRepeat) switcher.tap(dot.record.email) }
                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_Menu || event.key === Qt.Key_Delete) {
                            switcher.longPress(dot.record.email)
                            event.accepted = true
                        }
                    }

                    Avatar {
                        id: avatar
                        objectName: "avatar"
                        anchors.verticalCenter: parent.verticalCenter
                        width: dot.record.size
                        height: dot.record.size
                        size: dot.record.size
                        name: dot.record.label
                        colorKey: dot.record.email
                        photo: dot.record.photo
                        opacity: dot.record.opacity
                    }
                    Rectangle {
                        objectName: "focusRing"
                        visible: dot.activeFocus
                        anchors.centerIn: avatar
                        width: avatar.width + 6
                        height: avatar.height + 6
                        radius: width / 2
                        color: "transparent"
                        border.width: Theme.focusRingWidth
                        border.color: Theme.focusRing
                    }
                    Rectangle {
                        objectName: "badge"
                        visible: dot.record.badgeText !== ""
                        x: avatar.width - width + 6
                        y: avatar.y - 4
                        height: badgeText.implicitHeight + 4
                        width: Math.max(height, badgeText.implicitWidth + 10)
                        radius: height / 2
                        color: AppColors.accent
                        border.width: 2
                        border.color: AppColors.surface
                        StyledText {
                            id: badgeText
                            objectName: "badgeText"
                            anchors.centerIn: parent
                            textStyle: AppTypography.make(11.5, 700, null, 1.2, AppColors.onAccent)
                            text: dot.record.badgeText
                        }
                    }
                    MouseArea {
                        anchors.fill: avatar
                        cursorShape: Qt.PointingHandCursor
                        onClicked: switcher.tap(dot.record.email)
                        onPressAndHold: switcher.longPress(dot.record.email)
                    }
                }
            }

            Item {
                id: addDot
                objectName: "addDot"
                width: 56
                height: 64
                Accessible.role: Accessible.Button
                Accessible.name: I18n.l.loginAddMailbox
                Accessible.onPressAction: switcher.add()
                activeFocusOnTab: true
                Keys.onSpacePressed: (event) => { if (!event.isAutoRepeat) switcher.add() }
                Keys.onReturnPressed: (event) => { if (!event.isAutoRepeat) switcher.add() }
                Keys.onEnterPressed: (event) => { if (!event.isAutoRepeat) switcher.add() }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 56
                    height: 56
                    radius: 28
                    color: AppColors.isDark ? AppColors.surfaceRaised : AppColors.surfaceSunken
                    // Drawn also where it stands on its own fill (the light rail).
                    border.width: AppColors.isDark ? 0 : 1
                    border.color: AppColors.border
                    AppIcon {
                        anchors.centerIn: parent
                        name: "add_rounded"
                        size: 26
                        color: AppColors.textSecondary
                    }
                    Ink {
                        radius: parent.radius
                        hovered: addMouse.containsMouse
                        pressed: addMouse.pressed
                        focused: addDot.activeFocus
                    }
                }
                MouseArea {
                    id: addMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: switcher.add()
                }
            }
        }

        StyledText {
            objectName: "switcherTitle"
            width: parent.width - 32
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            textStyle: AppTypography.navTitle
            text: vm.title
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        StyledText {
            objectName: "switcherSubtitle"
            visible: vm.subtitle !== ""
            width: parent.width - 32
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            textStyle: AppTypography.rowSubtitle
            text: vm.subtitle
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    ConfirmDialog { id: confirm }
}
