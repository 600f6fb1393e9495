import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Settings

// The settings page pushed as a page: a title bar "Settings" with a back action over
// MoreScreen, whose pages go on the same stack.
Rectangle {
    id: page
    objectName: "settingsPage"
    AccountBound.closes: true
    color: AppColors.background
    property Item stack: null

    // The page takes the keyboard when it comes; Escape leaves it.
    focus: true
    Keys.onEscapePressed: if (page.stack) page.stack.pop()

    SovraAppBar {
        id: bar
        width: parent.width
        title: I18n.l.profileSettings
        leadingIcon: "arrow_back_rounded"
        leadingTooltip: I18n.l.commonBack
        onLeadingClicked: if (page.stack) page.stack.pop()
    }
    MoreScreen {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        stack: page.stack
    }
}
