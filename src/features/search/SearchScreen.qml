import QtQuick
import Sovra
import Sovra.Mail
import Sovra.Search

// Mail search: the search field (unless the host shows its own, driving the same search),
// the scope strip once the query is long enough, and the results as mail rows under a line
// that counts them. Further pages load while the list is within 500 px of its end.
//
// Keyboard: Down in the field goes to the results; Up and Down move through them, Enter
// opens one, Up on the first goes back to the field. Escape clears a search the user typed
// (not the query the screen was opened with) and otherwise goes on to the page, which leaves.
FocusScope {
    id: screen
    objectName: "searchScreen"

    /// "" for the application's search; another name for a search of this screen's own.
    property string instance: ""
    /// A query to search at once when the screen opens (the person sheet's "from:<address>").
    property string initialQuery: ""
    /// The scope of `initialQuery`: "all", "unread", "starred" or "attachments".
    property string initialScope: "all"
    /// The host shows its own search field, which drives the same search.
    property bool hideField: false
    /// Keys "<folderId>:<uid>:<attachmentId>" of attachments being opened (their chips are busy).
    property list<string> openingKeys: []

    /// A result was chosen: its reference, as the row gives it.
    signal openRequested(messageRef ref)
    /// An attachment chip of a result was tapped.
    signal attachmentOpenRequested(string folderId, double uid, var attachment)

    readonly property alias search: search
    readonly property int view: search.view

    /// Empties the field and the search.
    function clear() {
        field.text = ""
        search.clear()
        list.currentIndex = -1
        if (!screen.hideField)
            field.forceActiveFocus()
    }
    /// Opens the result in the row, if there is one.
    function openAt(row) {
        var hit = search.results.get(row)
        if (hit !== undefined && hit !== null)
            screen.openRequested(hit.ref)
    }
    function _scopeLabel(scope) {
        switch (scope) {
        case "unread": return I18n.l.filterUnread
        case "starred": return I18n.l.filterStarred
        case "attachments": return I18n.l.filterAttachments
        default: return I18n.l.filterAll
        }
    }
    function _focusResults() {
        if (list.count === 0 || screen.view !== MailSearchModel.Results)
            return
        if (list.currentIndex < 0)
            list.currentIndex = 0
        list.forceActiveFocus()
    }
    // Further pages: whenever the list is less than 500 px from its end.
    function _nearEnd() {
        if (screen.view !== MailSearchModel.Results || !search.hasMore || search.loadingMore)
            return
        var below = list.contentHeight + list.originY - (list.contentY + list.height)
        if (below < 500)
            search.loadMore()
    }

    // From the results too; the field takes it itself when it has the focus. A host that
    // shows its own field (the wide layout, on no page) clears on every Escape.
    Keys.onEscapePressed: (event) => {
        if (screen.hideField) {
            screen.clear()
            return
        }
        event.accepted = field.dropTyped()
        if (event.accepted)
            field.forceActiveFocus()
    }

    MailSearchModel {
        id: search
        instance: screen.instance
    }

    Component.onCompleted: {
        if (screen.initialQuery !== "") {
            field.text = screen.initialQuery
            // After the first frame, and only if the screen is still shown by then.
            Qt.callLater(function () {
                if (screen.visible)
                    search.start(screen.initialQuery, screen.initialScope)
            })
        } else {
            // The application's search keeps its query when the user comes back.
            field.text = search.query
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.background
    }

    Column {
        id: top
        width: parent.width

        Item {
            visible: !screen.hideField
            width: parent.width
            height: visible ? field.implicitHeight + 20 : 0
            SearchField {
                id: field
                objectName: "searchField"
                x: 16
                y: 10
                width: parent.width - 32
                hint: I18n.l.inboxSearchHint
                openedWith: screen.initialQuery
                onChanged: (text) => search.setQuery(text)
                onSubmitted: search.run()
                onClear: screen.clear()
                Keys.onDownPressed: screen._focusResults()
            }
        }
        FilterControl {
            id: scopes
            objectName: "scopeStrip"
            visible: search.searchable
            width: parent.width
            height: visible ? implicitHeight : 0
            values: search.scopes
            selected: search.scope
            labelOf: screen._scopeLabel
            onChanged: (value) => search.setScope(value)
        }
    }

    Item {
        id: area
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true

        RowsSkeleton {
            objectName: "searchSkeleton"
            visible: screen.view === MailSearchModel.Loading
            width: area.width
            y: 8
            rows: 6
        }
        ErrorState {
            objectName: "searchError"
            visible: screen.view === MailSearchModel.Error
            anchors.fill: parent
            error: search.error
            onRetry: search.run()
        }
        EmptyState {
            objectName: "searchEmpty"
            visible: screen.view === MailSearchModel.Empty
            anchors.fill: parent
            icon: "search_off_rounded"
            title: I18n.l.searchNoResults
            message: I18n.l.searchNothingFor(search.trimmedQuery)
        }
        EmptyState {
            objectName: "searchPrompt"
            visible: screen.view === MailSearchModel.Prompt
            anchors.fill: parent
            title: I18n.l.searchTitle
            message: I18n.l.searchMinLength
        }

        ListView {
            id: list
            objectName: "searchResults"
            visible: screen.view === MailSearchModel.Results
            anchors.fill: parent
            model: search.results
            currentIndex: -1
            keyNavigationEnabled: false
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: search.headerText !== "" ? search.headerText : I18n.l.searchTitle
            boundsBehavior: Flickable.StopAtBounds
            highlightMoveDuration: 0
            highlightFollowsCurrentItem: true
            highlight: Rectangle {
                color: list.activeFocus ? AppColors.hover : "transparent"
                border.width: list.activeFocus ? Theme.focusRingWidth : 0
                border.color: Theme.focusRing
            }
            // Reached by Tab: the first result is the current one.
            onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0

            onContentYChanged: screen._nearEnd()
            onContentHeightChanged: screen._nearEnd()
            onHeightChanged: screen._nearEnd()
            onCountChanged: {
                if (list.currentIndex >= list.count)
                    list.currentIndex = list.count - 1
            }

            Keys.onDownPressed: {
                if (list.currentIndex < list.count - 1)
                    list.currentIndex += 1
            }
            Keys.onUpPressed: {
                if (list.currentIndex > 0)
                    list.currentIndex -= 1
                else if (!screen.hideField)
                    field.forceActiveFocus()
            }
            Keys.onReturnPressed: screen.openAt(list.currentIndex)
            Keys.onEnterPressed: screen.openAt(list.currentIndex)
            Keys.onPressed: (event) => {
                if ((event.key === Qt.Key_Home || event.key === Qt.Key_End) && list.count > 0) {
                    list.currentIndex = event.key === Qt.Key_Home ? 0 : list.count - 1
                    list.positionViewAtIndex(list.currentIndex, ListView.Contain)
                    event.accepted = true
                }
            }

            header: Item {
                width: ListView.view ? ListView.view.width : 0
                height: 36
                StyledText {
                    objectName: "searchHeader"
                    x: 16
                    width: parent.width - 32
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: AppTypography.meta
                    text: search.headerText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            delegate: Item {
                id: entry
                required property int index
                required property messageSummary message
                required property string dateText
                required property bool outgoing
                required property messageRef ref

                // A divider under every row but the last.
                readonly property bool last: index === list.count - 1

                width: list.width
                // Whole pixels, so that every hairline lands on one.
                height: Math.ceil(row.height) + (last ? 0 : 1)

                MailRow {
                    id: row
                    width: parent.width
                    message: entry.message
                    dateText: entry.dateText
                    outgoing: entry.outgoing
                    selected: false
                    selecting: false
                    scheduled: null
                    openingKeys: screen.openingKeys
                    onTapped: {
                        list.currentIndex = entry.index
                        screen.openRequested(entry.ref)
                    }
                    onAttachmentTapped: (attachment) => screen.attachmentOpenRequested(
                        entry.message.folderId, entry.message.uid, attachment)
                }
                AppDivider {
                    y: Math.ceil(row.height)
                    width: parent.width
                    visible: !entry.last
                }
            }

            footer: Item {
                width: ListView.view ? ListView.view.width : 0
                height: search.loadingMore ? 22 + 48 : 40
                SovraSpinner {
                    objectName: "searchMoreSpinner"
                    visible: search.loadingMore
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    strokeWidth: 2.2
                    color: AppColors.accent
                }
            }
        }
    }
}
