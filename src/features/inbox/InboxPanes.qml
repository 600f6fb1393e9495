import QtQuick
import Sovra.Chat
import Sovra.Contacts
import Sovra.Scheduled

// The panes of other modules the shell shows, each pane's component declared once: the host
// of the person sheet, the scheduled list and the chat list. Made by the shell when the first
// of them shows, so that reading the shell does not read these modules' views.
QtObject {
    readonly property Component personSheets: Component { PersonSheetHost {} }
    readonly property Component scheduledList: Component { ScheduledListScreen {} }
    readonly property Component chatList: Component { ChatListScreen {} }
}
