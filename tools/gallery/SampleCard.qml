import QtQuick
import Sovra

// One labelled sample of the gallery.
Item {
    id: sample
    property string caption
    default property alias content: holder.data
    property real contentHeight: holder.childrenRect.height

    height: label.height + 8 + contentHeight + 16
    StyledText {
        id: label
        width: sample.width
        elide: Text.ElideRight
        textStyle: AppTypography.groupLabel
        text: sample.caption.toUpperCase()
    }
    Item {
        id: holder
        y: label.height + 8
        width: parent.width
        height: sample.contentHeight
    }
}
