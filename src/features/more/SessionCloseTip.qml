import QtQuick
import Sovra

// The tooltip of a session's close button: made by the button (SessionCloseButton) while
// the pointer is on it, over the button.
Item {
    objectName: "closeTip"
    anchors.fill: parent

    SovraToolTip {
        visible: true
        text: I18n.l.secCloseSession
    }
}
