import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Mail

// Reply, reply to all (only with more than one recipient) and forward, at the foot of the
// reader.
Rectangle {
    id: replyBar
    objectName: "replyBar"
    required property MessageReaderModel reader
    /// mode: "reply", "replyAll" or "forward".
    signal composeRequested(string mode)

    visible: reader.present
    height: visible ? 64 : 0
    color: AppColors.surface

    Rectangle {
        width: parent.width
        height: 1
        color: AppColors.border
    }

    component ReplyAction: T.AbstractButton {
        id: action
        property string iconName
        property string label
        signal activated()
        height: parent ? parent.height : 64
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: label
        onClicked: activated()
        Ink {
            hovered: action.hovered
            pressed: action.down
            focused: action.visualFocus
        }
        Column {
            anchors.centerIn: parent
            spacing: 2
            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: action.iconName
                size: 22
                color: AppColors.textSecondary
            }
            StyledText {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, action.width - 8)
                textStyle: AppTypography.meta
                color: AppColors.textSecondary
                text: action.label
                elide: Text.ElideRight
            }
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }

    Row {
        id: actions
        y: 1
        width: parent.width
        height: parent.height - 1
        readonly property int count: replyBar.reader.canReplyAll ? 3 : 2
        ReplyAction {
            objectName: "replyButton"
            width: actions.width / actions.count
            iconName: "reply_rounded"
            label: I18n.l.msgReply
            onActivated: replyBar.composeRequested("reply")
        }
        ReplyAction {
            objectName: "replyAllButton"
            visible: replyBar.reader.canReplyAll
            width: visible ? actions.width / actions.count : 0
            iconName: "reply_all_rounded"
            label: I18n.l.msgReplyAll
            onActivated: replyBar.composeRequested("replyAll")
        }
        ReplyAction {
            objectName: "forwardButton"
            width: actions.width / actions.count
            iconName: "forward_rounded"
            label: I18n.l.msgForward
            onActivated: replyBar.composeRequested("forward")
        }
    }
}
