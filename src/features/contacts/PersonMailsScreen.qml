import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Mail
import Sovra.Search
import Sovra.Contacts

// A person's mails (or only those with attachments) as a page: a title bar with a way
// back, and the search screen on a search of the page's own, started with the person's
// query and scope, so that the application's search keeps what it holds. The page gives the
// keyboard to the search; Escape clears what the user typed into it, and otherwise (the
// person's own query) goes back.
FocusScope {
    id: page
    objectName: "personMailsPage"
    AccountBound.closes: true

    property string title: ""
    property string query: ""
    /// "attachments" or "all".
    property string scope: "all"

    /// A result was chosen: the reference its reader opens with.
    signal openRequested(messageRef ref)

    readonly property alias search: screen.search

    Keys.onEscapePressed: if (page.T.StackView.view) page.T.StackView.view.pop()

    Rectangle {
        anchors.fill: parent
        color: AppColors.background
    }

    PersonMails {
        id: mails
        onIdentityGone: page.leave()
    }
    /// The identity has gone: the page leaves with the pages over it.
    function leave() {
        if (page.T.StackView.view)
            page.T.StackView.view.leavePage(page)
    }
    AttachmentOpener { id: opener }

    SovraAppBar {
        id: bar
        objectName: "personMailsBar"
        width: parent.width
        title: page.title
        leadingIcon: "arrow_back_rounded"
        leadingTooltip: I18n.l.commonBack
        onLeadingClicked: if (page.T.StackView.view) page.T.StackView.view.pop()
    }
    SearchScreen {
        id: screen
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        focus: true
        instance: mails.instance
        initialQuery: page.query
        initialScope: page.scope
        openingKeys: opener.busyKeys
        onOpenRequested: (ref) => page.openRequested(mails.openRef(ref))
        // The search's field is the page's first field: it holds the focus of the search
        // screen's scope, which the page hands on.
        Component.onCompleted: {
            const field = page._named(screen, "searchField")
            if (field && field.input)
                field.input.focus = true
        }
        onAttachmentOpenRequested: (folderId, uid, attachment) => {
            opener.open(attachment, folderId, uid).then(function (result) {
                if (result.hasError)
                    snack.show(result.error.message)
            })
        }
    }
    function _named(item, name) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            const found = child.objectName === name ? child : _named(child, name)
            if (found)
                return found
        }
        return null
    }

    LazySnackBar {
        id: snack
        host: page
        barName: "personMailsSnack"
        barZ: 100
    }
}
