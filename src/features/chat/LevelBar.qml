import QtQuick
import Sovra

// The input level as a bar along the left of its slot.
Item {
    /// 0..1
    property real level: 0
    property color color: AppColors.accent
    implicitHeight: 4
}
