import QtQuick
import Sovra
import Sovra.Tasks

// Where a task of My work comes from: the dot of its group's colour and "Board · Group" (or
// the board alone), on one line that shrinks with an ellipsis when room is short. Nothing
// at all for a personal task (`text` empty).
Item {
    id: origin
    /// "Board" or "Board · Group"; empty for none.
    property string text: ""
    /// The task's group (a TaskGroup), or undefined: no QML type holds either.
    property var group

    visible: text !== ""
    implicitWidth: visible ? 8 + 6 + label.implicitWidth : 0
    implicitHeight: visible ? label.implicitHeight : 0
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    TaskDot {
        objectName: "originDot"
        size: 8
        anchors.verticalCenter: parent.verticalCenter
        color: TaskTextsModel.groupColor(origin.group, AppColors.isDark)
    }
    StyledText {
        id: label
        objectName: "originText"
        x: 14
        width: Math.max(0, Math.min(implicitWidth, origin.width - x))
        anchors.verticalCenter: parent.verticalCenter
        textStyle: AppTypography.rowSubtitle
        text: origin.text
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
