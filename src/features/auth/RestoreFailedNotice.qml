import QtQuick
import Sovra
import Sovra.Auth

// Shown on the sign-in card while the stored accounts could not be read (a locked or
// silent keyring): what happened, and a way to read them again. Until then no sign-in
// is stored, so nothing already stored is lost.
Column {
    id: notice
    /// Asked to read the stored accounts again.
    signal retry()

    spacing: 8

    ErrorBanner {
        objectName: "restoreFailedBanner"
        width: notice.width
        tone: "danger"
        message: I18n.l.restoreFailedTitle + ". " + I18n.l.restoreFailedBody
    }
    SovraTextButton {
        objectName: "restoreRetry"
        Accessible.name: text
        text: I18n.l.commonTryAgain
        onClicked: notice.retry()
    }
}
