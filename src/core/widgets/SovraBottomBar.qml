import QtQuick
import Sovra

// The bottom navigation bar: 64 high, surface, no elevation; its NavBarItem children
// share the width equally.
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
        onChildrenChanged: layout()
        onWidthChanged: layout()
        function layout() {
            var n = 0
            for (var i = 0; i < children.length; ++i)
                if (children[i].visible) ++n
            for (var j = 0; j < children.length; ++j) {
                children[j].width = n > 0 ? width / n : 0
                children[j].height = height
            }
        }
    }
}
