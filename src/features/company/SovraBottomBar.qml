import QtQuick
import Sovra

// The bottom navigation bar: 64 high, surface, no elevation; its shown NavBarItem
// children share the width equally and take the bar's height. The sizes follow the
// bar's size and every child that is added, removed, shown or hidden.
Rectangle {
    id: bar
    default property alias items: row.data
    implicitHeight: Theme.bottomBarHeight
    implicitWidth: 420
    color: Theme.bottomBarBackground

    Rectangle {
        width: parent.width
        height: 0.5
        color: AppColors.border
    }
    Row {
        id: row
        anchors.fill: parent
        // A Repeater among the children makes items but takes no share itself.
        function isItem(child) { return typeof child.itemAt !== "function" }
        // Read inside a binding, so each child's `visible` is tracked as well.
        readonly property int shownCount: {
            var n = 0
            for (var i = 0; i < children.length; ++i)
                if (children[i].visible && isItem(children[i])) ++n
            return n
        }
        readonly property real share: shownCount > 0 ? width / shownCount : 0
        onChildrenChanged: {
            for (var i = 0; i < children.length; ++i) {
                if (!isItem(children[i]))
                    continue
                children[i].width = Qt.binding(function () { return row.share })
                children[i].height = Qt.binding(function () { return row.height })
            }
        }
    }
}
