import QtQuick
import Sovra

// Closes the navigation rails: 16 left and right, 12 above, 16 below; the update
// button when an update is on offer (+ 12), the credit sentence (meta, textMuted, line
// height 1.45, the maker's name bold in textSecondary) and, when known, 4 of space and
// L.aboutVersion. Follows the update check and the installer run unless `update`,
// `version` or `install` are set directly.
Item {
    id: note

    UpdateStatusModel { id: status }

    /// The DesktopUpdate on offer (with `version`), or null.
    // A DesktopUpdate or null: a value type cannot be null, and views may give a plain object.
    property var update: status.hasOffer ? status.offer : null
    /// The application's version, "" while unknown.
    property string version: status.version
    /// The installer's state: { stage: an UpdateStatusModel.Stage, progress }.
    // A JS object literal { stage, progress }: no QML type holds the pair.
    property var install: ({ stage: status.stage, progress: status.progress })
    /// Asked to run the installer for `update`.
    signal runInstaller(var update)

    readonly property textStyle creditStyle: AppTypography.adjust(AppTypography.meta, { color: AppColors.textMuted, lineHeight: 1.45 })
    readonly property string marker: "\u0001"

    implicitWidth: 264
    implicitHeight: column.implicitHeight + 12 + 16

    onRunInstaller: function (u) { status.install(u) }

    Column {
        id: column
        x: 16
        y: 12
        width: note.width - 32

        Item {
            visible: note.update !== null && note.update !== undefined
            width: parent.width
            height: visible ? updateButton.height + 12 : 0
            MadeByUpdateButton {
                id: updateButton
                width: parent.width
                update: note.update
                stage: note.install && note.install.stage !== undefined ? note.install.stage : UpdateStatusModel.Idle
                progress: note.install && note.install.progress !== undefined ? Number(note.install.progress) : -1
                onRun: note.runInstaller(note.update)
            }
        }
        StyledText {
            objectName: "credit"
            width: parent.width
            textStyle: note.creditStyle
            // Built from escaped plain parts, so no outside text is read as markup.
            textFormat: Text.StyledText
            text: ViewLogic.creditMarkup(I18n.l.aboutMadeBy(note.marker), note.marker, AppColors.textSecondary)
            wrapMode: Text.Wrap
        }
        Item {
            visible: note.version !== ""
            width: parent.width
            height: visible ? 4 + versionText.implicitHeight : 0
            StyledText {
                id: versionText
                objectName: "version"
                y: 4
                width: parent.width
                textStyle: note.creditStyle
                text: I18n.l.aboutVersion(note.version)
                wrapMode: Text.Wrap
            }
        }
    }
}
