import QtQuick
import QtMultimedia
import Sovra

// Takes one photo with the default camera: the preview and a shutter, then the photo taken
// with "Retake" and "Use photo". Each opening ends with exactly one `finished`: the path of
// the photo the user took and confirmed since it opened, or "" when the sheet was dismissed
// (a photo taken but not confirmed included) or the camera failed (then `failed` is true).
// The caller gives `target`, a path in a folder of its own, and owns the file saved there.
SovraBottomSheet {
    id: sheet
    objectName: "cameraSheet"
    /// Where the photo is saved (a retake saves over it).
    property string target: ""
    property bool failed: false
    /// The camera is on its way: opened, no photo shown, not ready to take one yet.
    readonly property bool starting: opened && _saved === "" && !capture.readyForCapture
    signal finished(string path)
    // The keys go to the sheet while it shows: the shutter, then the photo's buttons.
    focus: true

    /// The photo taken, shown for confirmation ("" while the preview shows).
    property string _saved: ""
    property bool _confirmed: false
    // Each opening starts fresh: a photo or failure of an earlier one is not reported again.
    onAboutToShow: { _saved = ""; _confirmed = false; failed = false }
    onOpened: shutter.forceActiveFocus()
    onClosed: sheet.finished(_confirmed ? _saved : "")
    // The keyboard's focus follows what shows: "Use photo" once a photo is taken.
    on_SavedChanged: {
        if (_saved !== "")
            useButton.forceActiveFocus()
        else if (opened)
            shutter.forceActiveFocus()
    }

    function shoot() {
        if (capture.readyForCapture && _saved === "" && target !== "")
            capture.captureToFile(target)
    }
    function retake() {
        _saved = ""
    }
    function confirm() {
        if (_saved === "")
            return
        _confirmed = true
        close()
    }

    CaptureSession {
        camera: Camera {
            id: camera
            // Off while the photo taken is shown.
            active: sheet.opened && sheet._saved === ""
            onErrorOccurred: { sheet.failed = true; sheet.close() }
        }
        imageCapture: ImageCapture {
            id: capture
            onImageSaved: (id, path) => { sheet._saved = path }
            onErrorOccurred: { sheet.failed = true; sheet.close() }
        }
        videoOutput: preview
    }

    Column {
        width: parent ? parent.width : 400
        spacing: 12
        Item {
            x: 16
            width: parent.width - 32
            height: Math.round(width * 3 / 4)
            VideoOutput {
                id: preview
                anchors.fill: parent
                visible: sheet._saved === ""
                fillMode: VideoOutput.PreserveAspectFit
            }
            SovraSpinner {
                objectName: "cameraStarting"
                anchors.centerIn: parent
                width: 28
                height: 28
                visible: sheet.starting
            }
            Image {
                objectName: "cameraPhoto"
                anchors.fill: parent
                visible: sheet._saved !== ""
                source: ViewLogic.localFileUrl(sheet._saved)
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                autoTransform: true
                cache: false
                sourceSize.width: width
                sourceSize.height: height
            }
        }
        // The preview's shutter.
        Rectangle {
            id: shutter
            objectName: "shutter"
            visible: sheet._saved === ""
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: 32
            color: AppColors.accent
            opacity: capture.readyForCapture ? 1 : 0.4
            border.width: activeFocus ? 3 : 0
            border.color: AppColors.text
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: I18n.l.cameraTakePhoto
            Accessible.onPressAction: sheet.shoot()
            Keys.onReturnPressed: sheet.shoot()
            Keys.onEnterPressed: sheet.shoot()
            Keys.onSpacePressed: sheet.shoot()
            AppIcon {
                anchors.centerIn: parent
                name: "photo_camera"
                size: 28
                color: AppColors.onAccent
            }
            MouseArea {
                anchors.fill: parent
                enabled: capture.readyForCapture
                cursorShape: Qt.PointingHandCursor
                onClicked: sheet.shoot()
            }
        }
        // The photo's confirmation.
        Row {
            visible: sheet._saved !== ""
            x: 16
            width: parent.width - 32
            spacing: 12
            SecondaryButton {
                objectName: "retakePhoto"
                width: (parent.width - parent.spacing) / 2
                label: I18n.l.cameraRetake
                onClicked: sheet.retake()
            }
            PrimaryButton {
                id: useButton
                objectName: "usePhoto"
                width: (parent.width - parent.spacing) / 2
                label: I18n.l.cameraUsePhoto
                onClicked: sheet.confirm()
            }
        }
    }
}
