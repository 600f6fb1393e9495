import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Company
import Sovra.People

// The company page: who is signed in for the company, the company's active domains with
// their plan, mailboxes and expiry (a domain with a hosting service opens its mailboxes),
// the way to buy hosting (not for a co-manager), and, with no mailbox signed in, the way to
// add one. The domains are synchronised when the page opens and when it is pulled down.
CompanyPageFrame {
    id: screen
    objectName: "companyScreen"

    title: I18n.l.companyTitle

    CompanyScreenModel { id: company }
    readonly property alias model: company
    readonly property alias list: list

    EmptyState {
        objectName: "companyNoHosting"
        visible: !company.hasCompany
        anchors.fill: parent
        icon: "apartment_outlined"
        title: I18n.l.companyNoHosting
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
        objectName: "companyList"
        visible: company.hasCompany
        anchors.fill: parent
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        model: company.domains
        // The rows are Tab stops; the arrows, Home and End move among them.
        Keys.onPressed: (event) => { event.accepted = ListKeys.stepFromFocus(list, event) }
        delegate: LinkRow {
            required property companyDomainRow record
            required property int index
            onActiveFocusChanged: if (activeFocus) list.currentIndex = index
            objectName: "domainRow"
            width: ListView.view.width
            iconName: "alternate_email"
            iconColor: record.entitled ? AppColors.accent : AppColors.danger
            title: record.name
            titleWeight: 600
            subtitle: record.subtitle
            tappable: record.openable
            onClicked: screen.navigation.open(CompanyNavigation.Mailboxes, { domain: record.domain })
        }
        header: Column {
            width: ListView.view ? ListView.view.width : 0
            // Who is signed in for the company.
            Item {
                objectName: "companyHeader"
                width: parent.width
                height: 80
                PersonAvatar {
                    id: avatar
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    size: 48
                    name: company.label
                    email: company.email
                }
                Column {
                    x: avatar.x + avatar.width + 14
                    width: parent.width - x - 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    StyledText {
                        objectName: "companyLabel"
                        width: parent.width
                        textStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 17, weight: 600 })
                        text: company.label
                        elide: Text.ElideRight
                    }
                    StyledText {
                        width: parent.width
                        textStyle: AppTypography.rowSubtitle
                        text: I18n.l.profileManagerRole + " · " + company.email
                        elide: Text.ElideRight
                    }
                }
            }
            // No active domain: the manager may choose a package.
            StyledText {
                objectName: "noDomains"
                visible: !company.hasDomains
                x: 16
                width: parent.width - 32
                bottomPadding: 12
                textStyle: AppTypography.adjust(AppTypography.rowSubtitle, { color: AppColors.textSecondary })
                text: I18n.l.companyNoHosting
                wrapMode: Text.Wrap
            }
            // The catalogue itself, with its title, in the page.
            Loader {
                objectName: "catalogueLoader"
                active: !company.hasDomains && company.canBuy
                visible: active
                x: 16
                width: parent.width - 32
                sourceComponent: PackagesSection {
                    navigation: screen.navigation
                    showTitle: true
                }
            }
            SectionHeader {
                visible: company.hasDomains
                width: parent.width
                topSpace: 24
                title: I18n.l.companyMailboxes
            }
        }
        footer: Column {
            width: ListView.view ? ListView.view.width : 0
            Item { visible: buyRow.visible; width: 1; height: 12 }
            LinkRow {
                id: buyRow
                objectName: "buyRow"
                visible: company.hasDomains && company.canBuy
                width: parent.width
                iconName: "add_circle_outline"
                iconColor: AppColors.accent
                title: I18n.l.companyBuyAnother
                subtitle: I18n.l.companyBuyAnotherHint
                onClicked: screen.navigation.open(CompanyNavigation.Packages, { domain: "" })
            }
            // Without a mailbox signed in, the manager reads no mail here.
            Column {
                objectName: "signInHint"
                visible: company.signInHint
                width: parent.width
                topPadding: 24
                spacing: 12
                StyledText {
                    x: 16
                    width: parent.width - 32
                    textStyle: AppTypography.rowSubtitle
                    horizontalAlignment: Text.AlignHCenter
                    text: I18n.l.companySignInHint
                    wrapMode: Text.Wrap
                }
                Item {
                    width: parent.width
                    height: signIn.height
                    SecondaryButton {
                        id: signIn
                        objectName: "signInMailbox"
                        x: 16
                        width: parent.width - 32
                        label: I18n.l.companySignInMailbox
                        onClicked: company.signInWithMailbox()
                    }
                }
            }
            Item { width: 1; height: 56 }
        }
    }
    PullToRefresh {
        objectName: "pullToRefresh"
        visible: company.hasCompany
        anchors.fill: list
        target: list
        action: function () { return company.refresh() }
    }

    // A row that leads elsewhere: an icon, a title, a subtitle and a chevron; a row that
    // is not `tappable` shows the same and does not react. (The columns above leave hidden
    // rows out of their layout.)
    component LinkRow: T.ItemDelegate {
        id: row
        property string iconName
        property color iconColor
        property string title
        property int titleWeight: 500
        property string subtitle: ""
        property bool tappable: true

        implicitWidth: 360
        implicitHeight: Math.max(60, texts.implicitHeight + 20)
        hoverEnabled: tappable
        enabled: tappable
        focusPolicy: tappable ? Qt.StrongFocus : Qt.NoFocus
        Accessible.name: title
        background: Ink {
            hovered: row.hovered
            pressed: row.down
            focused: row.visualFocus
        }
        contentItem: Item {}

        AppIcon {
            id: icon
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: row.iconName
            size: 24
            color: row.iconColor
        }
        Column {
            id: texts
            x: icon.x + icon.width + 16
            width: chevron.x - 8 - x
            anchors.verticalCenter: parent.verticalCenter
            StyledText {
                width: parent.width
                textStyle: AppTypography.adjust(AppTypography.rowTitle, { weight: row.titleWeight })
                text: row.title
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StyledText {
                visible: row.subtitle !== ""
                width: parent.width
                textStyle: AppTypography.rowSubtitle
                text: row.subtitle
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        AppIcon {
            id: chevron
            x: row.width - 16 - width
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            size: 22
            color: AppColors.textMuted
        }
    }
}
