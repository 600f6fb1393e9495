import QtQuick
import Sovra
import Sovra.Company

// The package catalogue inside a page that scrolls: the title (with `showTitle`), the intro,
// then the hosting and the workspace group as grids of cards (at most 300 px wide, 12 px
// apart, 236 high). A card starts the order flow of its package, which this section runs:
// its sheets, the activation screen over the page stack and the new domain's mailboxes.
Column {
    id: section
    objectName: "packagesSection"

    property bool showTitle: true
    /// The navigation of the page this section stands on: the activation screen and the new
    /// domain's mailboxes open through it.
    property CompanyNavigation navigation: null
    readonly property alias model: packages

    spacing: 0

    PackagesModel {
        id: packages
        holder: section
    }

    /// Makes a sheet of `component` for one question; it goes once it has closed.
    function ask(component, props) {
        const popup = component.createObject(section, props)
        popup.closed.connect(function () {
            if (popup && typeof popup.destroy === "function")
                popup.destroy()
        })
        popup.open()
        return popup
    }

    Connections {
        target: packages
        function onOrderSheetRequested(packageId, byYear) {
            section.ask(orderSheet, {
                model: packages, packageId: packageId, byYear: byYear,
                answer: function (yes, domain, year) { packages.answerOrder(yes, domain, year) }
            })
        }
        function onAddressSheetRequested(first, last) {
            section.ask(addressSheet, {
                model: packages, first: first, last: last,
                answer: function (yes, f, l, phone, address) { packages.answerAddress(yes, f, l, phone, address) }
            })
        }
        function onActivationRequested(orderId, domain, session) {
            const page = section.navigation
                ? section.navigation.open(CompanyNavigation.Activation, { orderId: orderId, domain: domain, session: session })
                : null
            if (!page) {
                packages.answerActivation(undefined)
                return
            }
            page.finished.connect(function (ready) { packages.answerActivation(ready) })
        }
        function onMailboxesRequested(domain) {
            if (section.navigation)
                section.navigation.open(CompanyNavigation.Mailboxes, { domain: domain })
        }
    }

    Component { id: orderSheet; OrderSheet {} }
    Component { id: addressSheet; AddressSheet {} }

    SovraProgressBar {
        objectName: "orderProgress"
        width: parent.width
        height: 3
        indeterminate: true
        visible: packages.working
    }
    StyledText {
        objectName: "packagesTitle"
        visible: section.showTitle
        width: parent.width
        topPadding: 8
        textStyle: AppTypography.adjust(AppTypography.screenTitle, { size: 20 })
        text: I18n.l.pkgChoose
    }
    StyledText {
        objectName: "packagesIntro"
        width: parent.width
        topPadding: 6
        bottomPadding: 12
        textStyle: AppTypography.bodyMuted
        wrapMode: Text.Wrap
        text: I18n.l.pkgIntro
    }
    RowsSkeleton {
        objectName: "packagesLoading"
        visible: packages.view === PackagesModel.Loading
        width: parent.width
        rows: 3
    }
    Item {
        visible: packages.view === PackagesModel.Error
        width: parent.width
        height: visible ? failure.height + 32 : 0
        Column {
            id: failure
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
            ErrorBanner {
                objectName: "packagesError"
                width: parent.width
                tone: "danger"
                message: packages.errorText
            }
            SovraTextButton {
                objectName: "packagesRetry"
                Accessible.name: text
                text: I18n.l.commonTryAgain
                onClicked: packages.retry()
            }
        }
    }
    PackageGroup {
        objectName: "hostingGroup"
        visible: packages.view === PackagesModel.List && packages.hasHosting
        width: parent.width
        title: I18n.l.pkgGroupHosting
        hint: I18n.l.pkgGroupHostingHint
        rows: packages.hosting
        locked: packages.ordering
        onOrder: (id) => packages.order(id)
    }
    PackageGroup {
        objectName: "workspaceGroup"
        visible: packages.view === PackagesModel.List && packages.hasWorkspace
        width: parent.width
        title: I18n.l.pkgGroupWorkspace
        hint: I18n.l.pkgGroupWorkspaceHint
        rows: packages.workspace
        locked: packages.ordering
        onOrder: (id) => packages.order(id)
    }
}
