import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Chat
import Sovra.Compose
import Sovra.Contacts

// The company's staff directory as a content view without a title bar, in one list that
// always scrolls (so that pulling it down always refreshes): the manager row while a company
// session exists, the staff grouped by domain (a skeleton while they load, a danger banner
// when they failed, a line when nobody is there), and the row to the user's own contacts.
// The manager and contacts rows stay usable whatever the staff part shows. By keyboard, Tab
// walks the rows' buttons; the arrow keys, Home and End move between the members' rows.
Item {
    id: screen
    objectName: "directoryScreen"

    /// The page stack that the contacts screen and compose pages go onto; the StackView
    /// this screen is a page of when unset.
    property Item stack: null
    readonly property Item pageStack: stack ? stack : T.StackView.view

    /// The manager row was tapped: the shell pushes the manager dashboard.
    signal managerPanelRequested()
    /// A member's chat button: the conversation with `peer` (a ChatPeer) is wanted.
    signal threadRequested(var peer)

    DirectoryModel { id: directory }
    readonly property alias model: directory
    readonly property alias list: list

    function openContacts() {
        if (screen.pageStack)
            screen.pageStack.push(Qt.resolvedUrl("ContactsScreen.qml"))
    }
    function writeTo(address) {
        ComposeNavigator.openCompose("fresh", undefined, address, "", { stack: screen.pageStack })
    }

    ListView {
        id: list
        // A row that leaves hands the keyboard on to the next (RowFocus).
        RowFocus.kept: true
        objectName: "directoryList"
        anchors.fill: parent
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        model: directory.rows
        keyNavigationEnabled: false
        Keys.onPressed: (event) => { event.accepted = ListKeys.stepFromFocus(list, event) }
        delegate: Loader {
            required property directoryRow record
            width: ListView.view.width
            sourceComponent: record.heading ? domainHeading : staffRow
            Component {
                id: domainHeading
                Item {
                    objectName: "domainHeading"
                    readonly property string text: record.title
                    height: heading.implicitHeight + 16
                    StyledText {
                        id: heading
                        x: 16
                        y: 12
                        width: parent.width - 32
                        textStyle: AppTypography.meta
                        horizontalAlignment: Text.AlignLeft
                        text: record.title
                        elide: Text.ElideRight
                    }
                }
            }
            Component {
                id: staffRow
                StaffRow {
                    objectName: "staffRow"
                    info: record
                    onThreadRequested: (peer) => screen.threadRequested(peer)
                    onWriteRequested: (address) => screen.writeTo(address)
                }
            }
        }
        header: Column {
            width: ListView.view ? ListView.view.width : 0
            NavRow {
                objectName: "managerRow"
                visible: directory.hasCompany
                iconName: "business"
                iconColor: AppColors.accent
                title: I18n.l.dirManagerPanel
                titleWeight: 600
                subtitle: directory.companyLabel
                onClicked: screen.managerPanelRequested()
            }
            SectionHeader {
                width: parent.width
                title: I18n.l.dirTitle
            }
            RowsSkeleton {
                objectName: "directorySkeleton"
                visible: directory.view === DirectoryModel.Loading
                rows: 4
            }
            Item {
                visible: directory.view === DirectoryModel.Error
                width: parent.width
                height: visible ? banner.height + 16 : 0
                ErrorBanner {
                    id: banner
                    objectName: "directoryError"
                    x: 16
                    y: 4
                    width: parent.width - 32
                    tone: "danger"
                    message: directory.error
                }
            }
            Item {
                visible: directory.view === DirectoryModel.Empty
                width: parent.width
                height: visible ? empty.implicitHeight + 24 : 0
                StyledText {
                    id: empty
                    objectName: "directoryEmpty"
                    x: 16
                    y: 8
                    width: parent.width - 32
                    textStyle: AppTypography.rowSubtitle
                    text: I18n.l.dirEmpty
                    wrapMode: Text.Wrap
                }
            }
        }
        footer: Column {
            width: ListView.view ? ListView.view.width : 0
            SectionHeader {
                width: parent.width
                title: I18n.l.dirMyContacts
            }
            NavRow {
                objectName: "contactsRow"
                iconName: "people_outline"
                iconColor: AppColors.textSecondary
                title: I18n.l.dirContacts
                onClicked: screen.openContacts()
            }
            Item {
                width: 1
                height: 24
            }
        }
    }
    PullToRefresh {
        objectName: "pullToRefresh"
        anchors.fill: list
        target: list
        action: function () { return directory.refresh() }
    }

    // A row that leads elsewhere: an icon, a title (and a subtitle) and a chevron.
    component NavRow: T.ItemDelegate {
        id: nav
        property string iconName
        property color iconColor
        property string title
        property int titleWeight: 500
        property string subtitle: ""

        width: parent ? parent.width : implicitWidth
        implicitWidth: 360
        height: visible ? implicitHeight : 0
        implicitHeight: Math.max(56, texts.implicitHeight + 24)
        // A Tab stop: a delegate takes no focus unless told.
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        Accessible.name: title
        background: Ink {
            hovered: nav.hovered
            pressed: nav.down
            focused: nav.visualFocus
        }
        contentItem: Item {}

        AppIcon {
            id: icon
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: nav.iconName
            size: 24
            color: nav.iconColor
        }
        Column {
            id: texts
            x: icon.x + icon.width + 16
            width: chevron.x - 8 - x
            anchors.verticalCenter: parent.verticalCenter
            StyledText {
                width: parent.width
                textStyle: AppTypography.adjust(AppTypography.rowTitle, { weight: nav.titleWeight })
                text: nav.title
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StyledText {
                visible: nav.subtitle !== ""
                width: parent.width
                textStyle: AppTypography.rowSubtitle
                text: nav.subtitle
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        AppIcon {
            id: chevron
            x: nav.width - 16 - width
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            size: 22
            color: AppColors.textMuted
        }
    }
}
