import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Compose

// The compose page: a full page with its own title bar (the title by the page's mode) and a
// close button that leaves the page. The form itself comes with the compose work.
Rectangle {
    id: screen
    objectName: "composeScreen"

    /// The ComposeArgs of the page.
    property var args: Compose.fresh()

    readonly property string title: {
        I18n.language // the title follows the interface language
        return Compose.title(screen.args, I18n.l)
    }

    color: AppColors.background
    focus: true

    function close() {
        if (T.StackView.view)
            T.StackView.view.pop()
    }

    Keys.onEscapePressed: close()

    SovraAppBar {
        id: bar
        objectName: "composeBar"
        width: parent.width
        title: screen.title
        leadingIcon: "close_rounded"
        leadingTooltip: I18n.l.commonClose
        onLeadingClicked: screen.close()
    }
    AppDivider {
        anchors.top: bar.bottom
        width: parent.width
    }
    AppIcon {
        anchors.centerIn: parent
        name: "edit_outlined"
        size: 48
        color: AppColors.border
    }
}
