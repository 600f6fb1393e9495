import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Chat
import Sovra.Company
import Sovra.Contacts

// The company's staff directory as a page titled "Company directory". Its manager row
// opens the manager dashboard as a page, a colleague's chat button the conversation, and
// its contacts and compose pages go onto the same stack as this page.
CompanyPageFrame {
    id: page
    objectName: "companyDirectoryPage"

    title: I18n.l.dashDirectory

    DirectoryScreen {
        id: directory
        anchors.fill: parent
        stack: page.T.StackView.view
        onManagerPanelRequested: page.navigation.open(CompanyNavigation.Dashboard, {})
        onThreadRequested: (peer) => page.openChat(peer)
    }

    // The conversation leaves with the pages over it when its identity has gone.
    function openChat(peer) {
        const stack = page.T.StackView.view
        if (!stack)
            return
        const thread = stack.push(threadPage, { peer: peer })
        if (thread)
            thread.closed.connect(function () { stack.leavePage(thread) })
    }
    Component {
        id: threadPage
        ChatThreadScreen {}
    }
}
