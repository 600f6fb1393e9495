import QtQuick
import Sovra

// An outlined button (outlined-button theme): full width, at least 46 high, `text`
// label, borderStrong outline; destructive: danger label, danger outline at 40 %.
// Without an onClicked handler it is disabled.
SovraOutlinedButton {
    id: control
    property string label: ""
    property bool destructive: false

    property bool _hasAction: false
    Component.onCompleted: _hasAction = ViewLogic.hasHandler(control, "clicked")

    text: label
    width: parent ? parent.width : implicitWidth
    enabled: _hasAction
    labelColor: destructive ? AppColors.danger : Theme.outlinedForeground
    sideColor: destructive ? AppColors.withOpacity(AppColors.danger, 40) : Theme.outlinedSide
    Accessible.name: label
}
