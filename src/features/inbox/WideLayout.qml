import QtQuick
import Sovra
import Sovra.Inbox
import Sovra.Search

// The layout from 1000 px of width: the rail beside the section on show. Mail and search
// share the list column (title, count, refresh, New message, the search field, then the
// list or the search results) and the reading pane; More, chat, the directory and tasks fill
// the width.
// The mail list and the chat list are the shell's panes: they move into `mailSlot` and
// `chatSlot` while this layout is in use.
Item {
    id: wide
    objectName: "wideLayout"

    required property InboxNavigation nav
    required property InboxShellModel model
    required property MailSearchModel search
    /// The folder drawer of the rail and the reader of the reading pane, as the shell
    /// configures them. The reader is a Repeater's delegate with a message reference as
    /// `modelData`.
    required property Component drawer
    required property Component reader
    /// Keys of attachments being opened (their chips are busy).
    property list<string> openingKeys: []
    property bool started: false
    /// The page stack the settings page's pages go on.
    property Item stack: null

    readonly property Item mailSlot: wideMailSlot
    readonly property Item chatSlot: wideChatSlot

    signal composeRequested()
    signal managerPanelRequested()
    /// The directory's chat button: a conversation with this ChatPeer.
    signal threadRequested(var peer)
    signal attachmentOpenRequested(string folderId, double uid, var attachment)

    readonly property int section: nav.wideSection
    readonly property bool listSide: section === InboxNavigation.Mail || section === InboxNavigation.Search

    Connections {
        target: wide.nav
        // After the click that chose the section has settled.
        function onSearchFocusRequested() { Qt.callLater(searchField.forceActiveFocus) }
    }

    NavRail {
        id: rail
        height: parent.height
        nav: wide.nav
        model: wide.model
        drawer: wide.drawer
        started: wide.started
        onManagerPanelRequested: wide.managerPanelRequested()
    }
    Rectangle {
        x: rail.width
        width: 0.5
        height: parent.height
        color: AppColors.border
    }

    Item {
        id: sectionArea
        x: rail.width + 0.5
        width: parent.width - x
        height: parent.height

        // Mail and search: the list column and the reading pane.
        Item {
            id: mailSection
            objectName: "mailSection"
            visible: wide.listSide
            anchors.fill: parent

            Item {
                id: listColumn
                objectName: "listColumn"
                width: 392
                height: parent.height

                Item {
                    id: header
                    width: parent.width
                    height: 60
                    StyledText {
                        objectName: "headerTitle"
                        x: 16
                        width: headerActions.x - x - 8
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.sectionTitle
                        text: wide.section === InboxNavigation.Search ? I18n.l.navSearch : wide.model.title
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 12
                        maximumLineCount: 1
                    }
                    Row {
                        id: headerActions
                        objectName: "headerActions"
                        visible: wide.section === InboxNavigation.Mail
                        width: visible ? implicitWidth : 0
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 0
                        StyledText {
                            objectName: "headerCount"
                            visible: wide.model.count > 0
                            anchors.verticalCenter: parent.verticalCenter
                            rightPadding: 2
                            textStyle: AppTypography.meta
                            text: String(wide.model.count)
                        }
                        SovraIconButton {
                            objectName: "refreshButton"
                            anchors.verticalCenter: parent.verticalCenter
                            iconName: "refresh_rounded"
                            tooltip: I18n.l.commonRefresh
                            onClicked: wide.model.refresh()
                        }
                        Item { width: 4; height: 1 }
                        SovraButton {
                            objectName: "newMessageButton"
                            anchors.verticalCenter: parent.verticalCenter
                            leftPadding: 14
                            rightPadding: 16
                            implicitHeight: 40
                            iconName: "edit"
                            iconSize: 17
                            text: I18n.l.inboxNewMessage
                            Accessible.name: text
                            onClicked: wide.composeRequested()
                        }
                    }
                }
                SearchField {
                    id: searchField
                    objectName: "searchField"
                    // The search outlives the layout.
                    Component.onCompleted: text = wide.search.query
                    anchors.top: header.bottom
                    x: 12
                    width: parent.width - 24
                    hint: I18n.l.inboxSearchHint
                    onChanged: (text) => {
                        wide.search.setQuery(text)
                        wide.nav.searchEdited(text)
                    }
                    onSubmitted: wide.search.run()
                    // A folder or filter picked empties the search text: the field follows.
                    Connections {
                        target: wide.nav
                        function onSearchChanged() {
                            if (wide.nav.searchText === "" && searchField.text !== "") {
                                searchField.text = ""
                                wide.search.clear()
                            }
                        }
                    }
                    onClear: {
                        searchField.text = ""
                        wide.search.clear()
                        wide.nav.searchCleared()
                    }
                }
                AppDivider {
                    id: listDivider
                    anchors.top: searchField.bottom
                    anchors.topMargin: 10
                    width: parent.width
                }
                Item {
                    anchors.top: listDivider.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                    Item {
                        id: wideMailSlot
                        anchors.fill: parent
                        visible: wide.section === InboxNavigation.Mail
                    }
                    Loader {
                        objectName: "searchResults"
                        anchors.fill: parent
                        visible: wide.section === InboxNavigation.Search
                        active: wide.nav.visited & InboxNavigation.Search
                        sourceComponent: SearchScreen {
                            hideField: true
                            openingKeys: wide.openingKeys
                            onOpenRequested: (ref) => wide.nav.openFromSearch(ref)
                            onAttachmentOpenRequested: (folderId, uid, attachment) =>
                                wide.attachmentOpenRequested(folderId, uid, attachment)
                        }
                    }
                }
            }
            Rectangle {
                x: listColumn.width
                width: 0.5
                height: parent.height
                color: AppColors.border
            }

            Item {
                id: readingPane
                objectName: "readingPane"
                x: listColumn.width + 0.5
                width: parent.width - x
                height: parent.height

                Column {
                    objectName: "selectMessage"
                    visible: !wide.nav.hasMessage
                    anchors.centerIn: parent
                    spacing: 12
                    AppIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "inbox_outlined"
                        size: 32
                        color: AppColors.textMuted
                    }
                    StyledText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        textStyle: AppTypography.rowSubtitle
                        text: I18n.l.inboxSelectMessage
                    }
                }
                // One reader per message.
                Repeater {
                    model: wide.nav.hasMessage ? [wide.nav.message] : []
                    delegate: wide.reader
                }
            }
        }

        Loader {
            objectName: "moreSection"
            anchors.fill: parent
            visible: wide.section === InboxNavigation.More
            active: wide.nav.visited & InboxNavigation.More
            source: "qrc:/Sovra/Settings/MoreScreen.qml"
            onLoaded: item.stack = Qt.binding(function () { return wide.stack })
        }

        Item {
            objectName: "chatSection"
            visible: wide.section === InboxNavigation.Chat
            anchors.fill: parent
            Item {
                id: chatHeader
                width: parent.width
                height: 60
                StyledText {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: AppTypography.sectionTitle
                    text: I18n.l.navChat
                }
            }
            AppDivider {
                id: chatDivider
                anchors.top: chatHeader.bottom
                width: parent.width
            }
            Item {
                id: wideChatSlot
                anchors.top: chatDivider.bottom
                anchors.bottom: parent.bottom
                width: parent.width
            }
        }

        Loader {
            id: contactsSection
            objectName: "contactsSection"
            anchors.fill: parent
            visible: wide.section === InboxNavigation.Contacts
            active: wide.nav.visited & InboxNavigation.Contacts
            source: "qrc:/Sovra/Contacts/DirectoryScreen.qml"
            // My contacts and the person pages go on the shell's stack.
            onLoaded: item.stack = Qt.binding(function () { return wide.stack })
        }
        Connections {
            target: contactsSection.item
            function onThreadRequested(peer) { wide.threadRequested(peer) }
            function onManagerPanelRequested() { wide.managerPanelRequested() }
        }

        Loader {
            objectName: "tasksSection"
            anchors.fill: parent
            visible: wide.section === InboxNavigation.Tasks
            active: wide.nav.visited & InboxNavigation.Tasks
            source: "qrc:/Sovra/Tasks/TasksWorkspace.qml"
        }
    }
}
