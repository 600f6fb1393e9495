import QtQuick
import QtQuick.Templates as T
import Sovra

// The quoted previous message under a reply or forward: a row that opens and closes it.
// Collapsed, the quote is not laid out at all.
Column {
    id: quoteBlock
    objectName: "quoteBlock"

    property string text: ""
    property bool expanded: false

    visible: text.length > 0

    T.AbstractButton {
        id: toggle
        objectName: "quoteToggle"
        width: parent.width
        height: 44
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: I18n.l.composePreviousMessage
        Accessible.checkable: true
        Accessible.checked: quoteBlock.expanded
        onClicked: quoteBlock.expanded = !quoteBlock.expanded
        Ink {
            hovered: toggle.hovered
            pressed: toggle.down
            focused: toggle.visualFocus
        }
        AppIcon {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: "format_quote"
            size: 18
            color: AppColors.textMuted
        }
        Text {
            x: 42
            anchors.verticalCenter: parent.verticalCenter
            text: I18n.l.composePreviousMessage
            color: AppColors.textMuted
            font.pixelSize: 13
        }
        AppIcon {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            name: quoteBlock.expanded ? "expand_less" : "expand_more"
            size: 20
            color: AppColors.textMuted
        }
    }
    Loader {
        active: quoteBlock.expanded
        x: 16
        width: parent.width - 32
        sourceComponent: Rectangle {
            objectName: "quoteBody"
            width: parent ? parent.width : 0
            height: quoteText.implicitHeight + 24
            radius: 8
            color: AppColors.surfaceSunken
            Rectangle { width: 3; height: parent.height; color: AppColors.border; radius: 1.5 }
            Text {
                id: quoteText
                x: 15
                y: 12
                width: parent.width - 27
                text: quoteBlock.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                lineHeight: 1.5
                color: AppColors.textMuted
            }
        }
    }
}
