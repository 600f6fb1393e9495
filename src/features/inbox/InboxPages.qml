import QtQuick
import Sovra.Chat

// The pages of other modules the shell pushes, each page's component declared once. Made by
// `InboxNavigation.pageComponent` when such a page first opens, so that reading the shell
// does not read these modules' views.
QtObject {
    readonly property Component chatPage: Component { ChatThreadScreen {} }
}
