import QtQuick
import QtQuick.Templates as T
import Sovra

T.ToolTip {
    id: control
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4
    delay: 500
    padding: 6
    leftPadding: 8
    rightPadding: 8
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    contentItem: StyledText {
        textStyle: AppTypography.make(12.5, 500, null, 0, AppColors.isDark ? AppColors.onAccent : "#FFFFFF")
        text: control.text
    }
    background: Rectangle {
        radius: 4
        color: AppColors.isDark ? AppColors.text : "#232935"
        opacity: 0.94
    }
}
