import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Inbox
import Sovra.Mail
import Sovra.Search

// The narrow layout's search, as a page over the shell: a title bar with a way back, and
// the search screen. It stays on the stack while `wanted`; once not, it leaves as soon as
// it is the page on top (a message page over it closes first).
Rectangle {
    id: page
    objectName: "searchPage"
    AccountBound.closes: true

    property bool wanted: true
    /// Keys of attachments being opened (their chips are busy).
    property var openingKeys: []

    signal openRequested(messageRef ref)
    signal attachmentOpenRequested(string folderId, double uid, var attachment)

    color: AppColors.background

    function leaveIfUnwanted() {
        const view = T.StackView.view
        if (!page.wanted && view && view.currentItem === page)
            view.pop()
    }
    onWantedChanged: leaveIfUnwanted()
    // Not while the page above is still being popped.
    T.StackView.onActivated: if (!page.wanted) Qt.callLater(page.leaveIfUnwanted)

    SovraAppBar {
        id: searchBar
        width: parent.width
        title: I18n.l.navSearch
        leadingIcon: "arrow_back_rounded"
        leadingTooltip: I18n.l.commonBack
        onLeadingClicked: if (page.T.StackView.view) page.T.StackView.view.pop()
    }
    SearchScreen {
        anchors.top: searchBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        focus: true
        openingKeys: page.openingKeys
        onOpenRequested: (ref) => page.openRequested(ref)
        onAttachmentOpenRequested: (folderId, uid, attachment) => page.attachmentOpenRequested(folderId, uid, attachment)
    }
}
