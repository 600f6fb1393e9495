import QtQuick
import Sovra
import Sovra.People
import Sovra.Tasks

// A task's people as overlapping avatars: the first `max`, each 0.7 × size right of the
// previous and ringed in the surface colour, then a "+n" bubble for the rest. The tooltip
// names everyone. No assignees: nothing.
Item {
    id: stack
    // The TaskAssignee values: a list of a value type, which Qt 6.4's QML cannot declare.
    property var assignees: []
    property real size: 28
    property int max: 3

    readonly property assigneeStackGeometry geometry: TaskTextsModel.stack(assignees.length, size, max)
    implicitWidth: geometry.width
    implicitHeight: geometry.height
    Accessible.role: Accessible.StaticText
    Accessible.name: tip.text

    Repeater {
        model: stack.geometry.shown
        Rectangle {
            required property int index
            readonly property taskAssignee person: stack.assignees[index]
            x: stack.geometry.offsets[index]
            width: stack.size
            height: stack.size
            radius: stack.size / 2
            color: AppColors.surface
            PersonAvatar {
                anchors.centerIn: parent
                size: stack.size - 3
                width: size
                height: size
                name: parent.person ? (parent.person.name !== "" ? parent.person.name : parent.person.email) : ""
                email: parent.person ? parent.person.email : ""
            }
        }
    }
    Rectangle {
        objectName: "moreBubble"
        visible: stack.geometry.extra > 0
        x: stack.geometry.bubbleX
        y: stack.geometry.bubbleY
        width: stack.geometry.bubbleSize
        height: width
        radius: width / 2
        color: AppColors.surfaceSunken
        StyledText {
            anchors.centerIn: parent
            textStyle: AppTypography.adjust(AppTypography.meta, { size: 0.36 * stack.size })
            text: "+" + stack.geometry.extra
        }
    }
    HoverHandler { id: hover }
    SovraToolTip {
        id: tip
        visible: hover.hovered && text !== ""
        text: TaskTextsModel.assigneesText(stack.assignees)
    }
}
