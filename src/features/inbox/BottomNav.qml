import QtQuick
import Sovra
import Sovra.Inbox

// The narrow layout's bottom bar: one destination per section of `nav.bottomSections`,
// sharing its width. Chat draws its icon with the unread dot, the profile the user's photo
// in a ring.
Rectangle {
    id: bar
    objectName: "bottomBar"

    required property InboxNavigation nav
    required property InboxShellModel model

    height: Theme.bottomBarHeight
    color: Theme.bottomBarBackground

    Rectangle {
        width: parent.width
        height: 0.5
        color: AppColors.border
        z: 1
    }

    Repeater {
        id: items
        model: bar.nav.bottomSections
        delegate: ShellNavItem {
            id: navItem
            required property int index
            required property int section
            required property string name
            required property string iconName
            required property string selectedIconName
            required property string labelKey
            required property bool badge
            required selected

            objectName: "nav" + name
            // Placed at once: a positioner would place them only before the next frame.
            x: index * width
            width: bar.width / Math.max(1, items.count)
            height: bar.height
            icon: iconName
            selectedIcon: selectedIconName
            label: I18n.l[labelKey]
            iconView: section === InboxNavigation.Chat ? chatIcon
                    : section === InboxNavigation.Profile ? profileIcon : null
            onTap: bar.nav.go(section)

            Component {
                id: chatIcon
                ChatIcon {
                    size: Theme.bottomBarIconSize
                    selected: navItem.selected
                    unread: navItem.badge
                }
            }
            Component {
                id: profileIcon
                Rectangle {
                    objectName: "profileRing"
                    width: 30
                    height: 30
                    radius: 15
                    color: "transparent"
                    border.width: 2
                    border.color: navItem.selected ? AppColors.accent : "transparent"
                    Avatar {
                        objectName: "profileAvatar"
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        size: 24
                        name: bar.model.accountLabel
                        colorKey: bar.model.accountColorKey
                        photo: bar.model.myPhoto
                    }
                }
            }
        }
    }
}
