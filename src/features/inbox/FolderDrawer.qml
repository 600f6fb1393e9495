import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Accounts
import Sovra.Inbox
import Sovra.Mail

// The mailbox's folders and the inbox filters, under the account switcher: the inbox, the
// user's own folders under "My folders", sent, the three filters, adding a mailbox, drafts,
// the scheduled list, spam, trash and archive, each with its unread count; spam and trash
// can be emptied. The wide rail shows it as it is (`embedded`); the narrow layout puts it
// into its slide-in panel, made afresh on every opening.
Item {
    id: drawer
    objectName: "folderDrawer"

    /// The current folder id and its filter (the shell's).
    property string folder: "inbox"
    property int filter: MailFilter.All
    property bool embedded: true
    /// Where texts are shown (anything with show(text) and hide()).
    property QtObject snackHost: null

    signal folderPicked(string folderId)
    signal filterPicked(int filter)
    /// The panel around the drawer should close (before adding or switching a mailbox).
    signal closeRequested()

    readonly property alias model: vm

    FolderDrawerModel {
        id: vm
        folder: drawer.folder
        filter: drawer.filter
    }

    // Right after creation, so that the scheduled row's count and dot are current. A method
    // of the view model: a drawer gone by then asks nothing.
    Component.onCompleted: Qt.callLater(vm.refreshScheduledIfStale)

    function tap(row) {
        switch (row.kind) {
        case DrawerRowKind.Folder:
            if (row.tappable)
                drawer.folderPicked(row.folderId)
            break
        case DrawerRowKind.Scheduled:
            drawer.folderPicked(row.folderId)
            break
        case DrawerRowKind.Filter:
            drawer.filterPicked(row.filter)
            break
        case DrawerRowKind.MyFolders:
            vm.expanded = !vm.expanded
            break
        case DrawerRowKind.Add:
            drawer.closeRequested()
            switcher.model.add()
            break
        }
    }
    /// Up and Down: the focus goes to the row above or below that takes it.
    function stepFocus(row, down) {
        let next = row.nextItemInFocusChain(down)
        for (let i = 0; i < 40 && next && next !== row; ++i) {
            if (next.objectName.startsWith("drawerRow:")) {
                next.forceActiveFocus(Qt.TabFocusReason)
                return
            }
            next = next.nextItemInFocusChain(down)
        }
    }
    function askEmpty(row) {
        confirm.ask(I18n.l.drawerEmptyTitle(row.label), I18n.l.drawerEmptyBody, I18n.l.drawerEmptyAction,
                    function (yes) {
                        if (!yes)
                            return
                        // The host outlives the drawer (the panel may close before the answer).
                        const host = drawer.snackHost
                        vm.emptyFolder(row.folderId).then(function (result) {
                            if (result.value && host) {
                                host.hide()
                                host.show(result.value)
                            }
                        })
                    })
    }

    AccountSwitcher {
        id: switcher
        width: parent.width
        onCloseRequested: drawer.closeRequested()
    }
    AppDivider {
        id: topDivider
        anchors.top: switcher.bottom
        width: parent.width
    }

    Item {
        id: content
        anchors.top: topDivider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true

        RowsSkeleton {
            objectName: "foldersSkeleton"
            visible: vm.view === FolderDrawerModel.Loading
            y: 8
            width: parent.width
            rows: 7
        }
        ErrorState {
            objectName: "foldersError"
            visible: vm.view === FolderDrawerModel.Error
            anchors.fill: parent
            error: vm.error
            onRetry: vm.reload()
        }
        // More rows than room (the rail in a window of ordinary height): a scroll bar tells
        // so, and the window onto the list ends at the edges of the rows in sight, so that a
        // row partly scrolled out is not drawn cut in half.
        Item {
            id: viewport
            visible: vm.view === FolderDrawerModel.List
            clip: true
            y: list.topCut
            width: parent.width
            height: list.bottomCut - list.topCut

            ListView {
                id: list
                objectName: "drawerRows"
                y: -viewport.y
                width: parent.width
                height: content.height
                topMargin: 8
                bottomMargin: 8
                boundsBehavior: Flickable.StopAtBounds
                // Every row is made, so that Tab reaches the rows out of sight too.
                cacheBuffer: 4000
                model: vm.rows
                readonly property bool scrolls: contentHeight + topMargin + bottomMargin > height + 0.5
                // Where the rows in sight begin and end, from the list's top: past a row cut by
                // the top edge, before one cut by the bottom edge.
                // (Worked out again when the rows change: the bindings read contentHeight.)
                readonly property real topCut: {
                    const row = contentHeight >= 0 ? itemAt(width / 2, contentY + 0.5) : null
                    return row && row.y < contentY - 0.5 ? row.y + row.height - contentY : 0
                }
                readonly property real bottomCut: {
                    const row = contentHeight >= 0 ? itemAt(width / 2, contentY + height - 0.5) : null
                    return row && row.y + row.height > contentY + height + 0.5 ? row.y - contentY : height
                }
                delegate: Loader {
                    id: slot
                    required property drawerRow record
                    required property string key
                    required property int index
                    width: ListView.view.width
                    sourceComponent: record.kind === DrawerRowKind.Divider ? dividerRow : tapRow
                }
                T.ScrollBar.vertical: T.ScrollBar {
                    id: bar
                    objectName: "drawerScrollBar"
                    // Along the whole list, not only the rows in sight.
                    parent: content
                    x: content.width - width
                    height: content.height
                    visible: list.visible && list.scrolls
                    implicitWidth: 10
                    padding: 2
                    minimumSize: 0.1
                    contentItem: Rectangle {
                        implicitWidth: 6
                        radius: 3
                        color: AppColors.textMuted
                        opacity: bar.pressed ? 0.8 : bar.hovered ? 0.6 : 0.4
                    }
                }
            }
        }
    }

    Component {
        id: dividerRow
        Item {
            width: ListView.view ? ListView.view.width : 0
            implicitHeight: 17
            AppDivider {
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                width: parent.width - 32
            }
        }
    }

    Component {
        id: tapRow
        Item {
            id: row
            // The Loader's row; none once the row has left its Loader (while it is taken down).
            readonly property bool hasRecord: parent !== null
            readonly property drawerRow record: parent ? parent.record : _noRow
            property drawerRow _noRow
            // The row's DrawerRowKind, as a number: compiled bindings fail to compare the
            // record's enum-typed kind with the enum's values.
            readonly property int kind: hasRecord ? parent.record.kind : -1
            objectName: hasRecord ? "drawerRow:" + record.key : ""
            width: parent ? parent.width : 0
            implicitHeight: 44
            Accessible.role: Accessible.Button
            Accessible.name: hasRecord ? record.label : ""
            Accessible.selectable: true
            Accessible.selected: hasRecord ? record.selected : false
            Accessible.onPressAction: drawer.tap(row.record)
            // By keyboard: Tab or the arrows reach each row that can be tapped.
            readonly property bool tappable: hasRecord && record.tappable
            activeFocusOnTab: tappable
            Keys.onSpacePressed: (event) => { if (!event.isAutoRepeat) drawer.tap(row.record) }
            Keys.onReturnPressed: (event) => { if (!event.isAutoRepeat) drawer.tap(row.record) }
            Keys.onEnterPressed: (event) => { if (!event.isAutoRepeat) drawer.tap(row.record) }
            Keys.onUpPressed: drawer.stepFocus(row, false)
            Keys.onDownPressed: drawer.stepFocus(row, true)
            onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(parent.index, ListView.Contain)

            Rectangle {
                id: frame
                x: 8
                width: parent.width - 16
                height: parent.height
                radius: 10
                color: row.hasRecord && row.record.selected ? AppColors.accentSoft : "transparent"
                Ink {
                    radius: parent.radius
                    enabled: row.hasRecord && row.record.tappable
                    hovered: mouse.containsMouse
                    pressed: mouse.pressed
                    focused: row.activeFocus
                }
            }
            MouseArea {
                id: mouse
                anchors.fill: frame
                hoverEnabled: true
                enabled: row.hasRecord && row.record.tappable
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: drawer.tap(row.record)
            }
            AppIcon {
                id: icon
                x: frame.x + 12 + (row.hasRecord ? row.record.indent : 0)
                anchors.verticalCenter: parent.verticalCenter
                name: row.hasRecord ? (row.kind === DrawerRowKind.MyFolders && row.record.expanded ? "folder" : row.record.icon) : ""
                size: 20
                color: row.hasRecord && (row.record.selected || (row.kind === DrawerRowKind.MyFolders && row.record.expanded))
                       ? AppColors.accent : AppColors.textSecondary
            }
            StyledText {
                objectName: "label"
                x: icon.x + icon.width + 12
                width: trailing.x - x - 8
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.adjust(AppTypography.menuRow(false), {
                    weight: row.hasRecord && row.record.bold ? 600 : 400,
                    color: row.hasRecord && row.record.selected ? AppColors.accent : AppColors.text
                })
                text: row.hasRecord ? row.record.label : ""
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Row {
                id: trailing
                anchors.right: frame.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Rectangle {
                    objectName: "scheduled-failed-dot"
                    visible: row.hasRecord && row.record.failed
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: AppColors.danger
                    Accessible.role: Accessible.Indicator
                    Accessible.name: I18n.l.drawerScheduledFailed
                }
                UnreadBadge {
                    objectName: "badge"
                    anchors.verticalCenter: parent.verticalCenter
                    count: row.hasRecord ? row.record.badge : 0
                    active: row.hasRecord ? row.record.badgeActive : false
                    tone: "text"
                }
                SovraIconButton {
                    objectName: "emptyButton"
                    visible: row.hasRecord && row.record.canEmpty
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32
                    height: 32
                    iconName: "delete_sweep_outlined"
                    iconSize: 18
                    iconColor: AppColors.textMuted
                    tooltip: I18n.l.drawerEmptyFolder
                    onClicked: drawer.askEmpty(row.record)
                }
                AppIcon {
                    visible: row.hasRecord && row.kind === DrawerRowKind.MyFolders
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.hasRecord && row.record.expanded ? "expand_less" : "expand_more"
                    size: 20
                    color: AppColors.textMuted
                }
                AppIcon {
                    visible: row.hasRecord && row.kind === DrawerRowKind.Add
                    anchors.verticalCenter: parent.verticalCenter
                    name: "add"
                    size: 20
                    color: AppColors.textMuted
                }
            }
        }
    }

    ConfirmDialog { id: confirm }
}
