import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Company

// The staff's chats of one domain: the pairs of colleagues who wrote to each other, with
// their message count and last message's date, in a list that always scrolls so a pull
// refreshes it. A tap opens the pair's thread. Read-only: nothing here writes.
Rectangle {
    id: screen
    objectName: "companyChatsScreen"
    AccountBound.closes: true

    /// The domain whose pairs show; without one, the company's first domain.
    property companyDomain domain

    readonly property alias model: chats
    readonly property alias list: list
    /// The navigation the pages this one opens go through: the shell's, else one of the
    /// stack this page stands on.
    property CompanyNavigation navigation: CompanyNavigation { stack: screen.T.StackView.view }

    color: AppColors.background
    focus: true
    Keys.onEscapePressed: CompanyPageActions.close(screen)

    CompanyChatsModel {
        id: chats
        domain: screen.domain.domain
    }
    Component.onCompleted: chats.load()

    function openThread(pair) {
        screen.navigation.open(CompanyNavigation.Thread, { pair: pair, domain: chats.domainName() })
    }

    SovraAppBar {
        id: bar
        objectName: "companyChatsBar"
        width: parent.width
        title: I18n.l.ccTitle
        leadingIcon: "arrow_back_rounded"
        leadingTooltip: I18n.l.commonBack
        onLeadingClicked: CompanyPageActions.close(screen)
    }
    AppDivider {
        id: divider
        anchors.top: bar.bottom
        width: parent.width
    }

    Item {
        id: body
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        RowsSkeleton {
            objectName: "companyChatsSkeleton"
            width: parent.width
            y: 8
            rows: 6
            visible: chats.view === CompanyChatsModel.Loading
        }
        ErrorState {
            objectName: "companyChatsError"
            anchors.fill: parent
            visible: chats.view === CompanyChatsModel.Error
            error: chats.error
            onRetry: chats.load()
        }
        KeepInView {
            flickable: list
            margin: 8
        }
        ListView {
            id: list
            // A row that leaves hands the keyboard on to the next (RowFocus).
            RowFocus.kept: true
            // Every row is kept once made, in the order of the rows: Tab goes through them
            // (and their controls) in that order, and a row scrolled away keeps its place (rows
            // of a page of these run to hundreds, not thousands).
            cacheBuffer: 100000
            objectName: "companyChatsList"
            anchors.fill: parent
            clip: true
            visible: chats.view === CompanyChatsModel.List || chats.view === CompanyChatsModel.Empty
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.DragOverBounds
            model: chats.pairs
            header: Column {
                width: ListView.view ? ListView.view.width : 0
                bottomPadding: 4
                StyledText {
                    objectName: "companyChatsIntro"
                    x: 16
                    width: parent.width - 32
                    topPadding: 14
                    bottomPadding: 6
                    textStyle: AppTypography.rowSubtitle
                    text: I18n.l.ccIntro
                    wrapMode: Text.Wrap
                }
                Item {
                    visible: chats.view === CompanyChatsModel.Empty
                    width: parent.width
                    height: visible ? 40 + empty.implicitHeight : 0
                    EmptyState {
                        id: empty
                        objectName: "companyChatsEmpty"
                        y: 40
                        width: parent.width
                        height: implicitHeight
                        icon: "forum_outlined"
                        title: I18n.l.ccEmpty
                    }
                }
            }
            // The rows are Tab stops; the arrows, Home and End move among them.
            Keys.onPressed: (event) => { event.accepted = ListKeys.stepFromFocus(list, event) }
            delegate: CompanyChatPairRow {
                required property companyChatPairRow record
                required property int index
                onActiveFocusChanged: if (activeFocus) list.currentIndex = index
                width: ListView.view.width
                row: record
                onClicked: screen.openThread(record.pair)
            }
            footer: Item {
                width: 1
                height: 24
            }
        }
        PullToRefresh {
            objectName: "companyChatsPull"
            anchors.fill: list
            target: list
            visible: list.visible
            action: function () { return chats.load() }
        }
    }
}
