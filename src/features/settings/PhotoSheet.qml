import QtQuick
import Sovra
import Sovra.Settings

// The account photo's sheet: title, explanation and the options given (PhotoOption values:
// camera, gallery, removal) spread over the width. An option closes the sheet with it
// (`chosen(option)`); closed otherwise, nothing follows.
SovraBottomSheet {
    id: sheet
    objectName: "photoSheet"
    property list<int> options: []
    signal chosen(int option)

    property int _picked: -1
    focus: true
    onAboutToShow: _picked = -1
    // The keyboard starts on the first option.
    onOpened: if (optionRepeater.itemAt(0)) optionRepeater.itemAt(0).forceActiveFocus(Qt.TabFocusReason)
    onClosed: if (_picked >= 0) sheet.chosen(_picked)

    function _pick(option) {
        _picked = option
        close()
    }

    Column {
        width: parent ? parent.width : 400
        spacing: 6
        StyledText {
            x: 20
            width: parent.width - 40
            textStyle: AppTypography.sectionTitle
            text: I18n.l.settingsPhotoTitle
        }
        StyledText {
            x: 20
            width: parent.width - 40
            wrapMode: Text.Wrap
            textStyle: AppTypography.rowSubtitle
            text: I18n.l.settingsPhotoHint
            bottomPadding: 12
        }
        Row {
            x: 12
            width: parent.width - 24
            Repeater {
                id: optionRepeater
                model: sheet.options
                SheetOption {
                    required property int modelData
                    objectName: modelData === SettingsScreenModel.Camera ? "photoCamera"
                              : modelData === SettingsScreenModel.Gallery ? "photoGallery" : "photoRemove"
                    width: parent.width / Math.max(1, sheet.options.length)
                    icon: modelData === SettingsScreenModel.Camera ? "photo_camera"
                        : modelData === SettingsScreenModel.Gallery ? "photo_library" : "close"
                    label: modelData === SettingsScreenModel.Camera ? I18n.l.settingsCamera
                         : modelData === SettingsScreenModel.Gallery ? I18n.l.commonGallery : I18n.l.settingsRemovePhoto
                    destructive: modelData === SettingsScreenModel.Remove
                    onTap: sheet._pick(modelData)
                }
            }
        }
    }
}
