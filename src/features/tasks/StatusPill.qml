import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Tasks

// A task's status as a rounded box in the status colour (a fifth as strong in the dark
// palette, a seventh in the light one) with its label centred; the width of the label
// unless `width` is given. Taps run `tapped` when something listens to it; then it is a
// button that takes the focus by Tab and is pressed by the keys as well.
T.AbstractButton {
    id: pill
    required property int status // TasksModel.Status: pass the task's effective status
    signal tapped()

    readonly property color tint: TaskTextsModel.statusColor(status, AppColors.isDark)
    readonly property string label: TaskTextsModel.statusLabel(status, I18n.l)
    property bool _tappable: false
    Component.onCompleted: _tappable = ViewLogic.hasHandler(pill, "tapped")

    implicitWidth: labelText.implicitWidth + 16
    implicitHeight: 30
    enabled: _tappable
    hoverEnabled: _tappable
    focusPolicy: Qt.StrongFocus
    onClicked: pill.tapped()
    Accessible.role: _tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: AppColors.withOpacity(pill.tint, AppColors.isDark ? 20 : 14)
        clip: true
        Ink {
            visible: pill._tappable
            radius: 6
            hovered: pill.hovered
            pressed: pill.down
            focused: pill.visualFocus
        }
    }
    StyledText {
        id: labelText
        objectName: "statusLabel"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, pill.width - 16)
        horizontalAlignment: Text.AlignHCenter
        textStyle: AppTypography.make(12.5, 600, null, 1.2, TaskTextsModel.statusTextColor(pill.status, AppColors.isDark))
        text: pill.label
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
