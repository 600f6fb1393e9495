import QtQuick
import Sovra

Rectangle {
    color: AppColors.background
    StyledText {
        anchors.centerIn: parent
        text: "LoginScreen"
    }
}
