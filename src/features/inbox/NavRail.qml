import QtQuick
import Sovra
import Sovra.Inbox

// The wide layout's rail: the folder drawer on top, then the Manager panel row (while a
// company session exists), one row per section of `nav.railSections`, and the credit note
// with the update offer at the bottom.
Rectangle {
    id: rail
    objectName: "rail"

    required property InboxNavigation nav
    required property InboxShellModel model
    /// The folder drawer, as the shell configures it.
    required property Component drawer
    /// The drawer and the note come right after the first frame (the note's update check
    /// waits for it).
    property bool started: false

    signal managerPanelRequested()

    width: 264
    color: AppColors.surfaceSunken

    Loader {
        id: railDrawer
        objectName: "railDrawer"
        active: rail.started
        anchors.top: parent.top
        anchors.bottom: railDivider.top
        width: parent.width
        sourceComponent: rail.drawer
    }
    Rectangle {
        id: railDivider
        anchors.bottom: railRows.top
        width: parent.width
        height: 1
        color: AppColors.border
    }
    Column {
        id: railRows
        anchors.bottom: note.top
        width: parent.width
        topPadding: 4
        RailRow {
            objectName: "railManagerPanel"
            visible: rail.model.showManagerPanel
            width: parent.width
            icon: "bar_chart"
            label: I18n.l.navManagerPanel
            onTap: rail.managerPanelRequested()
        }
        Repeater {
            model: rail.nav.railSections
            delegate: RailRow {
                id: row
                required property int section
                required property string name
                required property string iconName
                required property string selectedIconName
                required property string labelKey
                required property bool badge
                required selected

                objectName: "rail" + name
                width: railRows.width
                icon: selected ? selectedIconName : iconName
                // The chat row draws its own icon, with the unread dot.
                iconView: section === InboxNavigation.Chat ? chatIcon : null
                label: I18n.l[labelKey]
                onTap: rail.nav.go(section)

                Component {
                    id: chatIcon
                    ChatIcon {
                        selected: row.selected
                        unread: row.badge
                    }
                }
            }
        }
    }
    Loader {
        id: note
        anchors.bottom: parent.bottom
        width: parent.width
        height: item ? item.implicitHeight : 0
        active: rail.started
        sourceComponent: MadeByNote {}
    }
}
