import QtQuick
import Sovra

// A column centred in its space, at most 280 wide, 32 left and right, 24 above and
// below: with an icon the 132 px emblem (accentSoft at 50 %, a 92 px background disc,
// a 92 px accentSoft disc holding the icon at 38 in the call-to-action gradient) and
// 20 of space; the title (navTitle at 19 px, 700); with a message 8 of space and the
// message (rowSubtitle at 13.5 px, line height 1.5); with an action 20 of space and it.
Item {
    id: state
    property string title: ""
    property string icon: ""
    property string message: ""
    property Component action: null

    implicitWidth: 280 + 64
    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(280, state.width - 64)

        Item {
            visible: state.icon !== ""
            width: parent.width
            height: visible ? 132 + 20 : 0
            Item {
                objectName: "emblem"
                width: 132
                height: 132
                anchors.horizontalCenter: parent.horizontalCenter
                Rectangle {
                    anchors.centerIn: parent
                    width: 132; height: 132; radius: 66
                    color: AppColors.withOpacity(AppColors.accentSoft, 50)
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 92; height: 92; radius: 46
                    color: AppColors.background
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 92; height: 92; radius: 46
                    color: AppColors.accentSoft
                    GradientIcon {
                        anchors.centerIn: parent
                        name: state.icon
                        size: 38
                        width: 38
                        height: 38
                    }
                }
            }
        }
        StyledText {
            objectName: "title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: AppTypography.adjust(AppTypography.navTitle, { size: 19, weight: 700 })
            text: state.title
            wrapMode: Text.Wrap
        }
        Item {
            visible: state.message !== ""
            width: parent.width
            height: visible ? 8 + messageText.implicitHeight : 0
            StyledText {
                id: messageText
                objectName: "message"
                y: 8
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textStyle: AppTypography.adjust(AppTypography.rowSubtitle, { size: 13.5, lineHeight: 1.5 })
                text: state.message
                wrapMode: Text.Wrap
            }
        }
        Item {
            visible: state.action !== null
            width: parent.width
            height: visible ? 20 + actionLoader.height : 0
            Loader {
                id: actionLoader
                objectName: "action"
                y: 20
                anchors.horizontalCenter: parent.horizontalCenter
                sourceComponent: state.action
            }
        }
    }
}
