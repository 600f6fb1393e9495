import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Company

// The messages of two colleagues, read-only: the newest page first, older pages put in
// front by "Older messages" while the messages on screen keep their place. No timer, no
// polling: new messages show when the thread is opened again.
Rectangle {
    id: screen
    objectName: "companyThreadScreen"
    AccountBound.closes: true

    /// The pair whose thread shows.
    property chatPair pair
    /// The domain name the pair was listed under.
    property string domain

    readonly property alias model: thread
    readonly property alias list: list

    color: AppColors.background
    focus: true
    Keys.onEscapePressed: CompanyPageActions.close(screen)

    CompanyThreadModel {
        id: thread
        pair: screen.pair
        domain: screen.domain
    }
    Component.onCompleted: thread.load()

    // Until the reader moves the thread, it stays at its top while its header settles.
    property bool pinTop: true
    function showTop() {
        if (!pinTop)
            return
        list.forceLayout()
        if (list.headerItem)
            list.contentY = list.headerItem.y - list.topMargin
    }

    // The first entry in view and where it stands; put back there once an older page is in.
    function showOlder() {
        pinTop = false
        let top = list.indexAt(list.width / 2, list.contentY + 1)
        if (top < 0 && list.count > 0)
            top = 0 // the header is at the top: the first entry stays where it is
        const item = top >= 0 ? list.itemAtIndex(top) : null
        const key = item ? item.rowKey : ""
        const offset = item ? item.y - list.contentY : 0
        thread.older().then(function (result) {
            if (!result.ok || key === "")
                return
            list.forceLayout()
            const index = thread.rows.indexOf(key)
            if (index < 0)
                return
            list.positionViewAtIndex(index, ListView.Beginning)
            const moved = list.itemAtIndex(index)
            if (moved)
                list.contentY = moved.y - offset
        })
    }

    SovraAppBar {
        id: bar
        objectName: "companyThreadBar"
        width: parent.width
        title: thread.title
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
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        RowsSkeleton {
            objectName: "companyThreadSkeleton"
            width: parent.width
            y: 8
            rows: 5
            visible: thread.view === CompanyThreadModel.Loading
        }
        ErrorState {
            objectName: "companyThreadError"
            anchors.fill: parent
            visible: thread.view === CompanyThreadModel.Error
            error: thread.error
            onRetry: thread.load()
        }
        ListView {
            id: list
            objectName: "companyThreadList"
            anchors.fill: parent
            clip: true
            visible: thread.view === CompanyThreadModel.Thread
            topMargin: 12
            bottomMargin: 40
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            model: thread.rows
            // It opens at its top: the read-only note and Older over the first message.
            onVisibleChanged: if (visible) Qt.callLater(screen.showTop)
            onMovementStarted: screen.pinTop = false
            header: Column {
                width: ListView.view ? ListView.view.width : 0
                onHeightChanged: Qt.callLater(screen.showTop)
                ErrorBanner {
                    objectName: "companyThreadReadOnly"
                    x: 16
                    width: parent.width - 32
                    tone: "warning"
                    message: I18n.l.ccReadOnly
                }
                Item {
                    width: 1
                    height: 12
                }
                SovraTextButton {
                    objectName: "companyThreadOlder"
                    Accessible.name: text
                    visible: thread.hasMore
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: I18n.l.ccOlder
                    enabled: !thread.loadingOlder
                    onClicked: screen.showOlder()
                }
            }
            delegate: CompanyThreadRow {
                required property companyThreadRow record
                required property string key
                readonly property string rowKey: key
                width: ListView.view.width
                row: record
                loader: thread.voiceLoader
            }
        }
    }
}
