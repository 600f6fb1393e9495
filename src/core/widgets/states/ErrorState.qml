import QtQuick
import Sovra

// An EmptyState built from a failure (an ApiError, or anything with `kind`, an ErrorKind,
// and `message`): ErrorKind.Network gives L.stateNoConnection with a
// crossed-out cloud, any other kind L.stateFailed with an error outline; the message is
// the error's; the action an outlined button (at least 140 by 42) labelled
// L.commonTryAgain emitting retry().
EmptyState {
    id: errorState
    // An ApiError or any object with `kind` and `message` (views pass plain objects too).
    property var error
    signal retry()

    readonly property int kind: error && error.kind !== undefined ? error.kind : ErrorKind.Unknown
    readonly property bool offline: kind === ErrorKind.Network

    title: offline ? I18n.l.stateNoConnection : I18n.l.stateFailed
    icon: offline ? "cloud_off_rounded" : "error_outline_rounded"
    message: error && error.message !== undefined ? String(error.message) : ""
    action: Component {
        SovraOutlinedButton {
            objectName: "retryButton"
            text: I18n.l.commonTryAgain
            width: Math.max(140, implicitWidth)
            height: Math.max(42, implicitHeight)
            onClicked: errorState.retry()
        }
    }
}
