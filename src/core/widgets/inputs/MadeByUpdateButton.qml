import QtQuick
import QtQuick.Templates as T
import Sovra

// The update button of the credit note: accentSoft, radius 8, a row (12 left and right,
// 8 above and below) of an icon at 18 in accent, 8 of space and the label (meta, 700,
// accent, two lines); while downloading a 3 px progress bar under the row. A Tab stop
// like any button (Space, Return or Enter, and the screen reader's press); while the
// installer runs it keeps the focus and names the progress, and a press does nothing.
T.AbstractButton {
    id: button
    // The offered DesktopUpdate or null (a value type cannot be null), or a plain object with `version`.
    property var update
    /// Where the installer run is: an UpdateStatusModel.Stage.
    property int stage: UpdateStatusModel.Idle
    /// Download progress 0..1, negative when the total size is unknown.
    property real progress: -1
    signal run()

    readonly property bool downloading: stage === UpdateStatusModel.Downloading
    readonly property bool tappable: stage === UpdateStatusModel.Idle || stage === UpdateStatusModel.Failed
    readonly property int percent: ViewLogic.progressPercent(progress)
    readonly property string label: {
        switch (stage) {
        case UpdateStatusModel.Downloading:
            return percent >= 0 ? I18n.l.updateDownloading + " " + percent + "%" : I18n.l.updateDownloading
        case UpdateStatusModel.Installing:
            return I18n.l.updateInstalling
        case UpdateStatusModel.Failed:
            return I18n.l.updateRetry
        default:
            return I18n.l.updateTo(update && update.version !== undefined ? String(update.version) : "")
        }
    }

    implicitWidth: 232
    implicitHeight: row.implicitHeight + 16 + (downloading ? 3 : 0)
    clip: true
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    onClicked: if (button.tappable) button.run()

    background: Rectangle {
        radius: 8
        color: AppColors.accentSoft
        Ink {
            radius: parent.radius
            hovered: button.tappable && button.hovered
            pressed: button.tappable && button.down
            focused: button.visualFocus
        }
    }
    Row {
        id: row
        x: 12
        y: 8
        width: parent.width - 24
        spacing: 8
        AppIcon {
            name: button.tappable ? "refresh" : "download"
            size: 18
            color: AppColors.accent
            anchors.verticalCenter: parent.verticalCenter
        }
        StyledText {
            objectName: "label"
            width: row.width - 26
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTypography.adjust(AppTypography.meta, { weight: 700, color: AppColors.accent })
            text: button.label
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    SovraProgressBar {
        visible: button.downloading
        anchors.bottom: parent.bottom
        width: parent.width
        height: 3
        indeterminate: button.percent < 0
        value: Math.max(0, button.progress)
        color: AppColors.accent
        trackColor: AppColors.accentSoft
    }
}
