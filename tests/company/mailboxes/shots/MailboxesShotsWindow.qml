import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Sovra
import Sovra.Company

// The window that mailboxes-shots photographs: the mailboxes page of `domainName` in the
// palette `mode`, and, for `scene` "password" or "credentials", that dialog over it.
Window {
    id: win
    property string mode: "light"
    property string domainName: "nurlan-tikinti.az"
    property string scene: "list"
    /// Bumped to make the page anew.
    property int generation: 0
    readonly property var screen: stack.currentItem

    width: 392
    height: 860
    visible: true
    title: "Sovra mailboxes"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        stack.clear()
        stack.push(screenComp, { domain: Mailboxes.domain(win.domainName) })
    }

    /// Opens the scene's dialog once the list is there.
    function showScene() {
        const s = stack.currentItem
        if (!s)
            return
        const rows = s.model.rows
        // The keyboard's focus ring on the second person's row.
        if (win.scene === "focus") {
            s.list.forceLayout()
            const row = s.list.itemAtIndex(1)
            if (row)
                row.forceActiveFocus(Qt.TabFocusReason)
            return
        }
        for (let i = 0; i < rows.count; ++i) {
            const info = rows.get(i)
            if (info.email === "aysel@nurlan-tikinti.az") {
                if (win.scene === "password")
                    s.changePassword(info)
                else if (win.scene === "menu")
                    s.runAction(MailboxesModel.Edit, info)
                else if (win.scene === "credentials")
                    s.model.changePassword(info.email, "Yeni-Parol-2026")
            }
        }
    }

    Component {
        id: screenComp
        MailboxesScreen {}
    }
    StackView {
        id: stack
        anchors.fill: parent
    }
}
