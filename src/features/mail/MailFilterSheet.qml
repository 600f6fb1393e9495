import QtQuick
import Sovra

// The bottom sheet that picks a list filter: the heading, then one row per filter (all,
// unread, starred, with attachments); the current one is selected with a check mark.
// Picking a row closes the sheet and reports the filter; closing it otherwise reports
// nothing.
SovraBottomSheet {
    id: sheet
    /// "all", "unread", "starred" or "attachments".
    property string current: "all"
    signal picked(string filter)

    readonly property var filters: [
        { name: "all", icon: "inbox_rounded", label: I18n.l.filterAll },
        { name: "unread", icon: "mark_email_unread_outlined", label: I18n.l.filterUnread },
        { name: "starred", icon: "star_border_rounded", label: I18n.l.filterStarred },
        { name: "attachments", icon: "attach_file_rounded", label: I18n.l.filterAttachments }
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
                required property var modelData
                objectName: "filter_" + modelData.name
                width: parent.width
                title: modelData.label
                icon: modelData.icon
                selected: sheet.current === modelData.name
                trailing: selected ? checkMark : noMark
                onTap: {
                    const chosen = modelData.name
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
