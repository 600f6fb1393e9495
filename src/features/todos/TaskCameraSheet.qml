import QtQuick
import QtMultimedia
import Sovra
import Sovra.Todos

// Takes one photo with the default camera: the preview and a shutter. Each opening ends
// with exactly one `finished`: the path of the photo saved since it opened, or "" when
// dismissed or the camera failed (then `failed` is true).
SovraBottomSheet {
    id: sheet
    objectName: "taskCameraSheet"
    /// Where the photo is saved.
    property string target: ""
    property bool failed: false
    signal finished(string path)

    property string _saved: ""
    // Each opening starts fresh: a photo or failure of an earlier one is not reported again.
    onAboutToShow: { _saved = ""; failed = false }
    onClosed: sheet.finished(_saved)

    CaptureSession {
        camera: Camera {
            id: camera
            active: sheet.opened
            onErrorOccurred: { sheet.failed = true; sheet.close() }
        }
        imageCapture: ImageCapture {
            id: capture
            onImageSaved: (id, path) => { sheet._saved = path; sheet.close() }
            onErrorOccurred: { sheet.failed = true; sheet.close() }
        }
        videoOutput: preview
    }

    Column {
        width: parent ? parent.width : 400
        spacing: 12
        VideoOutput {
            id: preview
            width: parent.width - 32
            x: 16
            height: Math.round(width * 3 / 4)
            fillMode: VideoOutput.PreserveAspectFit
        }
        Rectangle {
            objectName: "shutter"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: 32
            color: AppColors.accent
            opacity: capture.readyForCapture ? 1 : 0.4
            Accessible.role: Accessible.Button
            Accessible.name: I18n.l.taskDetailCamera
            AppIcon {
                anchors.centerIn: parent
                name: "photo_camera"
                size: 28
                color: AppColors.onAccent
            }
            MouseArea {
                anchors.fill: parent
                enabled: capture.readyForCapture
                onClicked: capture.captureToFile(sheet.target)
            }
        }
    }
}
