import QtQuick

// Its rows one under the other, nothing added; each row takes the group's width.
Column {
    id: group
    width: parent ? parent.width : implicitWidth
    onChildrenChanged: {
        for (var i = 0; i < children.length; ++i)
            children[i].width = Qt.binding(function () { return group.width })
    }
}
