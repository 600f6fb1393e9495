import QtQuick
import QtQuick.Templates as T
import Sovra

// The dialog of the toolkit theme: surfaceRaised, radius 16, title sectionTitle at
// 17 px, content bodyMuted. Put buttons in `footer` (e.g. a Row of SovraTextButton).
T.Dialog {
    id: control
    AccountBound.closes: true
    // It takes the keys (Escape closes it) and gives the focus back to what opened it.
    FocusReturn.enabled: true
    focus: true
    property string message: ""

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.min(parent ? parent.width - 48 : 400, 400)
    padding: 24
    topPadding: 16
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth, implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: (Theme.animate ? 150 : 0) } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: (Theme.animate ? 100 : 0) } }

    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.dialogBackground
    }
    header: StyledText {
        visible: control.title !== ""
        text: control.title
        textStyle: AppTypography.dialogTitle
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        wrapMode: Text.Wrap
    }
    contentItem: StyledText {
        visible: control.message !== ""
        text: control.message
        textStyle: AppTypography.dialogContent
        wrapMode: Text.Wrap
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    T.Overlay.modeless: Rectangle { color: "transparent" }
}
