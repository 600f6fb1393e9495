import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Chat
import Sovra.Compose
import Sovra.Contacts

// The address book as a full page: the title bar, a button that adds a contact, and a body
// after the list's state: a placeholder while it loads, a failure view with a retry, or the
// filter field over the contacts (pull to load them again) or an empty view. A row writes
// to its contact (a compose page pushed on the stack this screen is on) or opens it in the
// edit sheet; the sheet's answer goes to the view model, which reports a failure itself.
// The page gives the keyboard to the filter field once it shows; Tab goes on to the rows
// (the arrow keys, Home and End move between them, Enter or Space edits) and to the button
// that adds a contact.
FocusScope {
    id: screen
    objectName: "contactsScreen"
    AccountBound.closes: true

    readonly property alias model: contacts
    readonly property alias list: list
    /// The edit sheet while one is open.
    property ContactEditSheet sheet: null

    ContactsModel {
        id: contacts
        // The filter takes the keyboard the page was given while it loaded.
        onViewChanged: Qt.callLater(function () {
            if (loaded.visible && screen.Window.activeFocusItem === screen)
                filter.input.forceActiveFocus()
        })
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.background
    }

    /// Opens the edit sheet: for `contact` (a Contact), or for a new contact without one.
    function edit(contact) {
        if (sheet)
            return
        const props = { model: contacts }
        if (contact !== undefined && contact !== null) {
            props.contact = contact
            props.isNew = false
        }
        const s = sheetComponent.createObject(screen, props)
        sheet = s
        s.open()
    }
    function write(address) {
        ComposeNavigator.openCompose("fresh", undefined, address, "",
                                     { stack: T.StackView.view ? T.StackView.view : null })
    }
    function back() {
        if (T.StackView.view)
            T.StackView.view.pop()
    }

    Keys.onEscapePressed: back()

    SovraAppBar {
        id: bar
        width: parent.width
        title: I18n.l.contactsTitle
        leadingIcon: screen.T.StackView.view ? "arrow_back_rounded" : ""
        leadingTooltip: I18n.l.commonBack
        onLeadingClicked: screen.back()
    }
    SovraProgressBar {
        objectName: "busyBar"
        anchors.top: bar.bottom
        width: parent.width
        indeterminate: true
        visible: contacts.busy
        z: 1
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        MailListSkeleton {
            objectName: "contactsSkeleton"
            visible: contacts.view === ContactsModel.Loading
            anchors.fill: parent
            rows: 9
        }
        ErrorState {
            objectName: "contactsError"
            visible: contacts.view === ContactsModel.Error
            anchors.fill: parent
            error: contacts.error
            onRetry: contacts.refresh()
        }

        Item {
            id: loaded
            visible: contacts.view === ContactsModel.Empty || contacts.view === ContactsModel.NoResults
                     || contacts.view === ContactsModel.List
            anchors.fill: parent

            SearchField {
                id: filter
                objectName: "contactsFilter"
                x: 16
                y: 8
                width: parent.width - 32
                hint: I18n.l.contactsSearchHint
                text: contacts.query
                onChanged: (text) => contacts.query = text
                onClear: contacts.query = ""
                Component.onCompleted: input.focus = true
            }
            // The field is named by its hint for screen readers.
            Binding {
                target: filter.input.Accessible
                property: "name"
                value: I18n.l.contactsSearchHint
            }
            Item {
                id: space
                anchors.top: filter.bottom
                anchors.topMargin: 8
                anchors.bottom: parent.bottom
                width: parent.width

                ListView {
                    id: list
                    // A row that leaves hands the keyboard on to the next (RowFocus).
                    RowFocus.kept: true
                    objectName: "contactsList"
                    visible: contacts.view === ContactsModel.List
                    anchors.fill: parent
                    clip: true
                    flickableDirection: Flickable.VerticalFlick
                    boundsBehavior: Flickable.DragOverBounds
                    model: contacts.rows
                    // Rows are made only as they come into view: typing into the filter
                    // moves many rows up, and every row made ahead would be made in vain.
                    cacheBuffer: 0
                    keyNavigationEnabled: false
                    Keys.onPressed: (event) => { event.accepted = ListKeys.stepFromFocus(list, event) }
                    delegate: ContactRow {
                        required property contactListRow record
                        width: ListView.view.width
                        info: record
                        onEditRequested: screen.edit(record.contact)
                        onWriteRequested: screen.write(record.email)
                    }
                    footer: Item { width: 1; height: 88 }
                }
                PullToRefresh {
                    objectName: "pullToRefresh"
                    anchors.fill: list
                    enabled: list.visible
                    target: list
                    // The list is asked for again; the indicator ends at once.
                    action: function () { contacts.refresh() }
                }
                EmptyState {
                    objectName: "contactsEmpty"
                    visible: contacts.view === ContactsModel.Empty
                    anchors.fill: parent
                    icon: "contacts_outlined"
                    title: I18n.l.contactsEmpty
                    message: I18n.l.contactsEmptyHint
                }
                EmptyState {
                    objectName: "contactsNoResults"
                    visible: contacts.view === ContactsModel.NoResults
                    anchors.fill: parent
                    icon: "search_off_rounded"
                    title: I18n.l.contactsNoResults
                }
            }
        }
    }

    SovraFab {
        objectName: "newContactButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        iconName: "person_add_outlined"
        tooltip: I18n.l.contactsNew
        onClicked: screen.edit(null)
    }

    Component {
        id: sheetComponent
        ContactEditSheet {
            id: editSheet
            onSaved: (name, email, phone) => {
                contacts.save(editSheet.isNew ? null : editSheet.contact, name, email, phone)
                screen._release(editSheet)
            }
            onDeleted: {
                contacts.remove(editSheet.contact)
                screen._release(editSheet)
            }
            onDismissed: screen._release(editSheet)
        }
    }
    /// The sheet and its fields go once it has answered.
    function _release(s) {
        if (screen.sheet === s)
            screen.sheet = null
        s.destroy(1000)
    }
}
