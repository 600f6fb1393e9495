import QtQuick
import Sovra
import Sovra.Signature

// The logo's choices: "Gallery", "Add file" and, while a logo exists, "Remove logo".
// `chosen` tells which (SignatureEditorModel.Gallery, File or Remove); a dismissed sheet
// tells nothing.
SovraBottomSheet {
    id: sheet
    objectName: "logoSheet"
    property bool hasLogo: false
    signal chosen(int choice)
    // The sheet takes the keyboard, which starts on its first option.
    focus: true
    onOpened: galleryOption.forceActiveFocus(Qt.TabFocusReason)

    function pick(choice) {
        sheet.close()
        sheet.chosen(choice)
    }

    contentItem: Column {
        leftPadding: 20
        rightPadding: 20
        bottomPadding: 20
        spacing: 20
        StyledText {
            text: I18n.l.sigLogo
            textStyle: AppTypography.screenTitle
        }
        Row {
            width: sheet.width - 40
            readonly property int count: sheet.hasLogo ? 3 : 2
            spacing: (width - count * 84) / Math.max(1, count - 1)
            SheetOption {
                id: galleryOption
                objectName: "logoGallery"
                icon: "photo_library"
                label: I18n.l.commonGallery
                onTap: sheet.pick(SignatureEditorModel.Gallery)
            }
            SheetOption {
                objectName: "logoFile"
                icon: "attach_file"
                label: I18n.l.sigAddFile
                onTap: sheet.pick(SignatureEditorModel.File)
            }
            SheetOption {
                objectName: "logoRemove"
                visible: sheet.hasLogo
                icon: "close"
                label: I18n.l.sigRemoveLogo
                destructive: true
                onTap: sheet.pick(SignatureEditorModel.Remove)
            }
        }
    }
}
