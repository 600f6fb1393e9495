import QtQuick
import Sovra
import Sovra.Mail

// The bottom sheet that picks a list filter: the heading, then one row per filter (all,
// unread, starred, with attachments); the current one is selected with a check mark.
// Picking a row closes the sheet and reports the filter; closing it otherwise reports
// nothing.
SovraBottomSheet {
    id: sheet
    /// A MailFilter.
    property int current: MailFilter.All
    signal picked(int filter)

    // A table of JS objects, one per choice: they have no declared type.
    readonly property var filters: [
        { filter: MailFilter.All, name: "all", icon: "inbox_rounded", label: I18n.l.filterAll },
        { filter: MailFilter.Unread, name: "unread", icon: "mark_email_unread_outlined", label: I18n.l.filterUnread },
        { filter: MailFilter.Starred, name: "starred", icon: "star_border_rounded", label: I18n.l.filterStarred },
        { filter: MailFilter.Attachments, name: "attachments", icon: "attach_file_rounded",
          label: I18n.l.filterAttachments }
    ]

    contentItem: Column {
        StyledText {
            x: 24
            width: parent.width - 48
            textStyle: AppTypography.sectionTitle
            text: I18n.l.mailFilterTitle
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { width: 1; height: 12 }
        Repeater {
            model: sheet.filters
            SettingsRow {
                // One entry of the filters table (a JS object).
                required property var modelData
                objectName: "filter_" + modelData.name
                width: parent.width
                title: modelData.label
                icon: modelData.icon
                selected: sheet.current === modelData.filter
                trailing: selected ? checkMark : noMark
                onTap: {
                    const chosen = modelData.filter
                    sheet.close()
                    sheet.picked(chosen)
                }
            }
        }
    }

    Component {
        id: checkMark
        AppIcon {
            name: "check_rounded"
            size: 20
            color: AppColors.accent
        }
    }
    Component {
        id: noMark
        Item { implicitWidth: 20; implicitHeight: 20 }
    }
}
