import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Auth

// "Trouble signing in?": a toggle and, while open, its paragraph.
Column {
    id: help
    property AuthPalette scheme
    property bool open: false
    signal toggled()
    spacing: 14

    T.AbstractButton {
        id: helpToggle
        objectName: "helpToggle"
        width: help.width
        implicitHeight: 40
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: I18n.l.loginTrouble
        // Qt 6.4 has no expanded state for assistive technology: the
        // toggle is announced as a toggle button instead.
        Accessible.checkable: true
        Accessible.checked: help.open
        onClicked: help.toggled()
        background: Rectangle {
            radius: 8
            color: "transparent"
            border.width: helpToggle.visualFocus ? 1.5 : 0
            border.color: help.scheme.accent
        }
        contentItem: Row {
            spacing: 10
            leftPadding: 8
            StyledText {
                objectName: "helpSign"
                width: 12
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                textStyle: AppTypography.make(18, 600, null, 0)
                color: help.scheme.accent
                text: help.open ? "\u2212" : "+"
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                width: helpToggle.width - 40
                elide: Text.ElideRight
                textStyle: AppTypography.make(14.5, 500, null, 1.3)
                color: help.scheme.textSecondary
                text: I18n.l.loginTrouble
            }
        }
    }
    StyledText {
        objectName: "helpText"
        visible: help.open
        width: help.width
        leftPadding: 30
        rightPadding: 8
        wrapMode: Text.Wrap
        textStyle: AppTypography.make(14, 400, null, 1.5)
        color: help.scheme.textMuted
        text: I18n.l.loginTroubleHelp
    }
}
