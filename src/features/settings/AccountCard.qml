import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Settings

// The account at the top of the settings page: the photo (a camera badge at its corner;
// a tap opens the photo sheet; half opacity under a ring from the camera's start until its
// photo is uploaded, and while a photo is uploaded or removed), the name ("—" when
// unknown) and the address. "Camera" opens the camera sheet: only a photo the user took
// and confirmed there is uploaded.
Item {
    id: card
    objectName: "accountCard"
    required property SettingsScreenModel model

    implicitHeight: 76

    /// The camera sheet while it is made (for tests).
    readonly property QtObject cameraSheet: camera.item

    function openPhotoSheet() {
        if (card.model.photoBusy)
            return
        sheet.active = true
        sheet.item.options = card.model.openPhotoSheet()
        sheet.item.open()
    }
    function photoChosen(option) {
        if (option !== SettingsScreenModel.Camera) {
            card.model.photoChosen(option, card)
            return
        }
        const target = card.model.cameraTarget()
        if (target === "")
            return
        camera.active = true
        camera.item.target = target
        camera.item.open()
    }

    // A button: a click, or Space, Enter or Return while it has the focus, opens the sheet.
    T.AbstractButton {
        id: photo
        objectName: "photoButton"
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        Avatar {
            objectName: "accountAvatar"
            anchors.fill: parent
            size: 44
            name: card.model.name !== "" ? card.model.name : "?"
            colorKey: card.model.email !== "" ? card.model.email : "?"
            photo: card.model.photo
            opacity: card.model.photoBusy ? 0.5 : 1
        }
        Rectangle {
            objectName: "cameraBadge"
            width: 18
            height: 18
            radius: 9
            x: parent.width - 14
            y: parent.height - 14
            color: AppColors.accent
            border.width: 2
            border.color: AppColors.background
            AppIcon {
                anchors.centerIn: parent
                name: "photo_camera"
                size: 10
                color: AppColors.onAccent
            }
        }
        Loader {
            anchors.centerIn: parent
            active: card.model.photoBusy
            sourceComponent: Component {
                SovraSpinner {
                    objectName: "photoBusy"
                    width: 22
                    height: 22
                }
            }
        }
        // The keyboard's focus ring, round as the photo.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: width / 2
            color: "transparent"
            visible: photo.visualFocus
            border.width: Theme.focusRingWidth
            border.color: Theme.focusRing
        }
        enabled: !card.model.photoBusy
        hoverEnabled: true
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        onClicked: card.openPhotoSheet()
        Accessible.role: Accessible.Button
        Accessible.name: I18n.l.settingsPhotoTitle
        Accessible.onPressAction: card.openPhotoSheet()
    }

    Column {
        anchors.left: photo.right
        anchors.leftMargin: 14
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        // The row title and subtitle styles, read once for the page from AppTypography.rows.
        Text {
            objectName: "accountName"
            width: parent.width
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font: AppTypography.rows.rowTitleFont
            color: AppColors.text
            lineHeightMode: Text.FixedHeight
            lineHeight: AppTypography.rows.rowTitleLine
            text: card.model.name !== "" ? card.model.name : "—"
        }
        Text {
            objectName: "accountEmail"
            width: parent.width
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font: AppTypography.rows.subtitleFont
            color: AppColors.textMuted
            lineHeightMode: Text.FixedHeight
            lineHeight: AppTypography.rows.subtitleLine
            text: card.model.email
        }
    }

    // Made on first use, from its opening until just after it has closed.
    Loader {
        id: sheet
        active: false
        sourceComponent: Component {
            PhotoSheet {
                onChosen: (option) => card.photoChosen(option)
                onClosed: Qt.callLater(function () {
                    if (sheet.item && !sheet.item.visible)
                        sheet.active = false
                })
            }
        }
    }
    // The camera's view is made only when asked for: it brings up the multimedia stack.
    Loader {
        id: camera
        active: false
        source: active ? "qrc:/Sovra/CameraSheet.qml" : ""
    }
    Connections {
        target: camera.item
        ignoreUnknownSignals: true
        function onFinished(path) {
            card.model.cameraFinished(path, camera.item.failed)
            Qt.callLater(function () {
                if (camera.item && !camera.item.visible)
                    camera.active = false
            })
        }
    }
}
