import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Company

// The people and mailboxes of one company domain, as a page: the count against the
// package's limit with its warnings, one row per person, and the create button. Every
// action runs in the view model; this page asks the questions (menus, sheets, dialogs) and
// shows what the view model reports.
Item {
    id: screen
    objectName: "mailboxesScreen"
    AccountBound.closes: true

    /// The domain as the opener passed it.
    property companyDomain domain

    readonly property alias model: mailboxes
    readonly property alias list: list
    /// The navigation the pages this one opens go through: the shell's, else one of the
    /// stack this page stands on.
    property CompanyNavigation navigation: CompanyNavigation { stack: screen.T.StackView.view }
    /// The labelled open-mailbox buttons from a window 1000 px wide.
    readonly property bool wide: Window.width >= 1000

    MailboxesModel {
        id: mailboxes
    }
    Component.onCompleted: if (screen.domain.domain !== "") mailboxes.domain = screen.domain
    onDomainChanged: if (screen.domain.domain !== "") mailboxes.domain = screen.domain

    /// Makes a dialog or sheet of `component` for one question; it goes once it has closed.
    function ask(component, props) {
        const popup = component.createObject(screen, props)
        popup.closed.connect(function () {
            // A popup closed by its page's destruction is gone already.
            if (popup && typeof popup.destroy === "function")
                popup.destroy()
        })
        popup.open()
        return popup
    }

    function runAction(action, info) {
        switch (action) {
        case MailboxesModel.Open:
            mailboxes.enterMailbox(info.email)
            break
        case MailboxesModel.Edit:
            screen.editStaff(info)
            break
        case MailboxesModel.Password:
            screen.changePassword(info)
            break
        case MailboxesModel.SignOut:
            screen.ask(confirmComp, {
                title: I18n.l.mbxSignOutAll,
                message: I18n.l.mbxSignOutBody(info.label),
                confirmText: I18n.l.mbxSignOutAll,
                answer: function (yes) { if (yes) mailboxes.signOutMember(info.email) }
            })
            break
        case MailboxesModel.Delete:
            screen.ask(confirmComp, {
                title: I18n.l.mbxDeleteMailbox,
                message: I18n.l.mbxDeleteBody(info.email),
                confirmText: I18n.l.commonDelete,
                destructive: true,
                answer: function (yes) { if (yes) mailboxes.removeMember(info.email) }
            })
            break
        }
    }
    function actionText(action) {
        switch (action) {
        case MailboxesModel.Open: return I18n.l.mbxOpenMailbox
        case MailboxesModel.Edit: return I18n.l.mbxNameAndPosition
        case MailboxesModel.Password: return I18n.l.mbxChangePassword
        case MailboxesModel.SignOut: return I18n.l.mbxSignOutAll
        case MailboxesModel.Delete: return I18n.l.mbxDeleteMailbox
        }
        return ""
    }
    function showMenu(info, anchor) {
        const menu = menuComp.createObject(screen, { entries: info.menu })
        menu.picked.connect(function (action) { screen.runAction(action, info) })
        menu.closed.connect(function () {
            if (menu && typeof menu.destroy === "function")
                menu.destroy()
        })
        menu.popup(anchor, anchor.width - menu.width, anchor.height)
        return menu
    }
    function editStaff(info) {
        const member = info.member
        const sheet = screen.ask(editComp, {
            address: info.email,
            fullName: member.name ? member.name : "",
            jobTitle: member.position ? member.position : ""
        })
        sheet.answer = function (yes) {
            if (yes)
                mailboxes.saveStaff(info.email, sheet.fullName, sheet.jobTitle)
        }
        return sheet
    }
    function changePassword(info) {
        const dialog = screen.ask(passwordComp, { model: mailboxes, address: info.email })
        dialog.answer = function (yes) {
            if (yes)
                mailboxes.changePassword(info.email, dialog.password)
        }
        return dialog
    }
    function create() {
        if (!mailboxes.mayCreate())
            return
        newMailbox.open(screen, mailboxes.domainName, function (values) {
            return mailboxes.createMailbox(values)
        })
    }

    Connections {
        target: mailboxes
        // Shown once the new-mailbox form has gone, so that they take the keyboard from
        // the page and give it back to the control that opened the form.
        function onCredentialsReady() {
            if (newMailbox.shownAs !== PanelForm.None)
                screen._credentialsWaiting = true
            else
                screen.showCredentials()
        }
        function onPasswordNeeded(email) {
            const dialog = screen.ask(mailboxPasswordComp, { address: email })
            dialog.answer = function (yes) {
                if (yes)
                    mailboxes.signInWithPassword(email, dialog.password)
            }
        }
        function onMailboxOpened() {
            // The root view shows the opened mailbox: every page over it goes.
            const stack = screen.T.StackView.view
            if (stack && stack.depth > 1)
                stack.pop(stack.get(0), T.StackView.Immediate)
        }
    }

    property bool _credentialsWaiting: false
    function showCredentials() {
        screen._credentialsWaiting = false
        const dialog = screen.ask(credentialsComp, { model: mailboxes })
        dialog.answer = function () {
            if (dialog.openMail)
                mailboxes.openShownMail()
            else
                mailboxes.closeCredentials()
        }
    }
    NewMailboxSheet {
        id: newMailbox
        onCreated: if (screen._credentialsWaiting) screen.showCredentials()
        onDismissed: if (screen._credentialsWaiting) screen.showCredentials()
    }
    Component {
        id: confirmComp
        MailboxConfirmDialog {}
    }
    Component {
        id: editComp
        MemberEditSheet {}
    }
    Component {
        id: passwordComp
        PasswordChangeDialog {}
    }
    Component {
        id: credentialsComp
        CredentialsDialog {}
    }
    Component {
        id: mailboxPasswordComp
        MailboxPasswordDialog {}
    }
    Component {
        id: menuComp
        SovraMenu {
            id: menu
            objectName: "memberMenu"
            /// The row's entries (MailboxesModel.Action values), in order.
            property list<int> entries
            signal picked(int action)
            menuWidth: 240
            Instantiator {
                model: menu.entries
                delegate: SovraMenuItem {
                    required property int modelData
                    objectName: "menu" + modelData
                    implicitHeight: 48
                    text: screen.actionText(modelData)
                    destructive: modelData === MailboxesModel.Delete
                    onTriggered: menu.picked(modelData)
                }
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.background
    }

    SovraAppBar {
        id: bar
        objectName: "mailboxesBar"
        width: parent.width
        title: mailboxes.domainName
        leadingIcon: "arrow_back_rounded"
        leadingTooltip: I18n.l.commonClose
        onLeadingClicked: CompanyPageActions.close(screen)
        SovraIconButton {
            objectName: "analyticsAction"
            iconName: "insights"
            iconColor: Theme.appBarForeground
            tooltip: I18n.l.statsTitle
            onClicked: screen.navigation.open(CompanyNavigation.Analytics,
                                       { domain: mailboxes.domainName, embedded: false })
        }
        SovraIconButton {
            objectName: "refreshAction"
            iconName: "refresh"
            iconColor: Theme.appBarForeground
            tooltip: I18n.l.commonRefresh
            onClicked: mailboxes.reload()
        }
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        RowsSkeleton {
            objectName: "mailboxesSkeleton"
            visible: mailboxes.view === MailboxesModel.Loading
            width: parent.width
            y: 8
            rows: 6
        }
        ErrorState {
            objectName: "mailboxesError"
            visible: mailboxes.view === MailboxesModel.Error
            anchors.fill: parent
            error: mailboxes.error
            onRetry: mailboxes.reload()
        }

        ListView {
            id: list
            // A row that leaves hands the keyboard on to the next (RowFocus).
            RowFocus.kept: true
            // Every row is kept once made, in the order of the rows: Tab goes through them
            // (and their controls) in that order, and a row scrolled away keeps its place (rows
            // of a page of these run to hundreds, not thousands).
            cacheBuffer: 100000
            objectName: "mailboxesList"
            visible: mailboxes.view === MailboxesModel.List
            anchors.fill: parent
            clip: true
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.DragOverBounds
            model: mailboxes.rows
            delegate: MailboxRow {
                required property mailboxRow record
                objectName: "mailboxRow"
                width: ListView.view.width
                info: record
                wide: screen.wide
                onEditRequested: screen.editStaff(record)
                onOpenRequested: mailboxes.enterMailbox(record.email)
                onMenuRequested: (anchor) => screen.showMenu(record, anchor)
            }
            header: Column {
                width: ListView.view ? ListView.view.width : 0
                topPadding: 16
                bottomPadding: 8
                spacing: 12
                Row {
                    x: 16
                    spacing: 8
                    StyledText {
                        objectName: "countHeader"
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.sectionTitle
                        text: mailboxes.countText
                    }
                    AppIcon {
                        objectName: "fullIcon"
                        visible: mailboxes.full
                        anchors.verticalCenter: parent.verticalCenter
                        name: "warning_amber_rounded"
                        size: 18
                        color: AppColors.warning
                    }
                }
                ErrorBanner {
                    objectName: "limitBanner"
                    visible: mailboxes.full
                    x: 16
                    width: parent.width - 32
                    tone: "warning"
                    message: I18n.l.mbxLimitReached
                }
                ErrorBanner {
                    objectName: "statusBanner"
                    visible: mailboxes.statusBanner !== ""
                    x: 16
                    width: parent.width - 32
                    tone: "warning"
                    message: mailboxes.statusBanner
                }
                EmptyState {
                    objectName: "mailboxesEmpty"
                    visible: list.count === 0
                    width: parent.width
                    height: visible ? implicitHeight + 40 : 0
                    title: I18n.l.mbxEmpty
                    icon: "alternate_email"
                }
            }
            footer: Item {
                width: 1
                height: 96
            }
        }
        KeepInView {
            flickable: list
            margin: 8
        }
        PullToRefresh {
            objectName: "pullToRefresh"
            anchors.fill: list
            target: list
            action: function () { return mailboxes.reload() }
        }

        CtaPill {
            objectName: "createButton"
            visible: mailboxes.view === MailboxesModel.List && mailboxes.canCreate
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            label: I18n.l.mbxCreate
            onClicked: screen.create()
        }
    }
}
