import QtQuick
import Sovra
import Sovra.People
import Sovra.Contacts

// The card of one person: who they are, whether the address is of the user's own company
// domain, and what to do with it (write, add to the contacts, list their mails or their
// attachments, copy the address). It asks its host to close and to open pages through its
// signals; what it decides is `PersonSheetModel`'s.
Item {
    id: sheet
    objectName: "personSheet"

    /// The person.
    property mailAddress address
    /// Shown in a dialog rather than a bottom sheet.
    property bool dialog: false
    /// Whether the sheet is on screen (false from the moment it starts closing).
    property bool shown: true

    signal closeRequested()
    signal writeRequested(string email)
    /// query: the search text; scope: "attachments" or "all"; title: the page's title.
    signal mailsRequested(string query, string scope, string title)
    /// A text for the snack bar.
    signal message(string text)

    readonly property alias model: vm

    implicitWidth: 420
    implicitHeight: column.implicitHeight + 24

    PersonSheetModel {
        id: vm
        address: sheet.address
        shown: sheet.shown
        onWriteRequested: (email) => sheet.writeRequested(email)
        onMailsRequested: (query, scope, title) => sheet.mailsRequested(query, scope, title)
        onIdentityGone: sheet.closeRequested()
    }

    function addContact() {
        vm.addContact().then(function (result) {
            if (result.ok)
                sheet.message(I18n.l.personAdded)
            else if (result.hasError)
                sheet.message(result.error.message)
        })
    }

    Column {
        id: column
        x: 16
        y: 8
        width: parent.width - 32

        Item {
            width: parent.width
            height: closeButton.height
            SovraIconButton {
                id: closeButton
                objectName: "personClose"
                x: -8
                iconName: "close"
                iconColor: AppColors.text
                tooltip: I18n.l.personClose
                onClicked: sheet.closeRequested()
            }
        }
        PersonAvatar {
            objectName: "personAvatar"
            anchors.horizontalCenter: parent.horizontalCenter
            size: 88
            width: 88
            height: 88
            name: vm.displayName
            email: vm.email
        }
        Item { width: 1; height: 12 }
        StyledText {
            objectName: "personName"
            width: parent.width
            textStyle: AppTypography.adjust(AppTypography.screenTitle, { size: 22, weight: 600 })
            text: vm.displayName
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item { width: 1; height: 8 }
        Rectangle {
            objectName: "personBadge"
            anchors.horizontalCenter: parent.horizontalCenter
            width: badgeText.implicitWidth + 20
            height: badgeText.implicitHeight + 8
            radius: height / 2
            color: vm.internal ? AppColors.accentSoft : AppColors.withOpacity(AppColors.warning, 16)
            StyledText {
                id: badgeText
                anchors.centerIn: parent
                textStyle: AppTypography.meta
                color: vm.internal ? AppColors.accent : AppColors.warning
                text: vm.internal ? I18n.l.personInternal : I18n.l.personExternal
            }
        }
        Item { width: 1; height: 24 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 24
            PersonAction {
                objectName: "personWrite"
                icon: "edit"
                label: I18n.l.personWrite
                onTapped: vm.write()
            }
            PersonAction {
                objectName: "personAddContact"
                icon: vm.inContacts ? "check" : "person_add_alt_1"
                label: vm.inContacts ? I18n.l.personInContacts : I18n.l.personAddContact
                enabled: !vm.inContacts && !vm.adding
                busy: vm.adding
                onTapped: sheet.addContact()
            }
        }
        Item { width: 1; height: 24 }
        PersonCard {
            width: parent.width
            SettingsRow {
                objectName: "personViewEmails"
                width: parent.width
                icon: "mail_outline"
                title: I18n.l.personViewEmails
                onTap: vm.openMails(false)
            }
            SettingsRow {
                objectName: "personViewAttachments"
                width: parent.width
                icon: "attach_file"
                title: I18n.l.personViewAttachments
                onTap: vm.openMails(true)
            }
        }
        Item { width: 1; height: 16 }
        PersonCard {
            width: parent.width
            SettingsRow {
                objectName: "personCopyRow"
                width: parent.width
                icon: "mail_outline"
                title: vm.email
                Accessible.name: I18n.l.personCopyAddress + ": " + vm.email
                trailing: Component {
                    Item {
                        // The confirmation's room only while it shows, so that the address
                        // keeps the rest.
                        implicitWidth: vm.copied ? copiedRow.implicitWidth : copyIcon.width
                        implicitHeight: 20
                        AppIcon {
                            id: copyIcon
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            name: "content_copy"
                            size: 18
                            color: AppColors.textMuted
                            opacity: vm.copied ? 0 : 1
                            Behavior on opacity { NumberAnimation { duration: Theme.animate ? 120 : 0 } }
                        }
                        Row {
                            id: copiedRow
                            objectName: "personCopied"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            opacity: vm.copied ? 1 : 0
                            visible: opacity > 0
                            Behavior on opacity { NumberAnimation { duration: Theme.animate ? 120 : 0 } }
                            StyledText {
                                anchors.verticalCenter: parent.verticalCenter
                                textStyle: AppTypography.rowSubtitle
                                color: AppColors.accent
                                text: I18n.l.personCopied
                            }
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "check"
                                size: 18
                                color: AppColors.accent
                            }
                        }
                    }
                }
                onTap: vm.copy()
            }
        }
    }
}
