import QtQuick
import Sovra

// One labelled specimen of the gallery.
Item {
    id: specimen
    property string caption
    default property alias content: holder.data
    property real contentHeight: holder.childrenRect.height

    height: label.height + 8 + contentHeight + 16
    StyledText {
        id: label
        width: specimen.width
        elide: Text.ElideRight
        textStyle: AppTypography.groupLabel
        text: specimen.caption.toUpperCase()
    }
    Item {
        id: holder
        y: label.height + 8
        width: parent.width
        height: specimen.contentHeight
    }
}
