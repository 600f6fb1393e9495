import QtQuick
import Sovra

// A hairline 0.5 thick in border, full width less `indent` on the left.
Item {
    property real indent: 0
    implicitWidth: 360
    implicitHeight: 0.5
    Rectangle {
        x: parent.indent
        width: parent.width - parent.indent
        height: 0.5
        color: AppColors.border
    }
}
