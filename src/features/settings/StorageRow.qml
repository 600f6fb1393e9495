import QtQuick
import Sovra
import Sovra.Settings

// Storage use: "Storage used" and the figures (or "checking…", or why they are missing),
// and under them, unless the mailbox is unlimited, a 3-pixel bar filled to the ratio in
// the accent, warning or danger colour. Without a quota in the statistics it takes no space.
Item {
    id: row
    objectName: "storageRow"
    StorageRowModel { id: vm }
    readonly property alias model: vm

    visible: vm.shown !== StorageRowModel.Hidden
    implicitHeight: visible ? content.implicitHeight + 16 : 0
    height: implicitHeight

    readonly property color barColor: vm.tone === StorageRowModel.Danger ? AppColors.danger
                                    : vm.tone === StorageRowModel.Warning ? AppColors.warning
                                    : AppColors.accent

    Column {
        id: content
        x: 20
        y: 8
        width: row.width - 40
        spacing: 8
        Item {
            width: parent.width
            height: Math.max(caption.implicitHeight, figures.implicitHeight)
            // The row subtitle style, read once for the page from AppTypography.rows.
            Text {
                id: caption
                textFormat: Text.PlainText
                font: AppTypography.rows.subtitleFont
                lineHeightMode: Text.FixedHeight
                lineHeight: AppTypography.rows.subtitleLine
                color: AppColors.textSecondary
                text: I18n.l.settingsStorageUsed
            }
            Text {
                id: figures
                objectName: "storageFigures"
                anchors.right: parent.right
                width: Math.min(implicitWidth, parent.width - caption.implicitWidth - 12)
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                font: AppTypography.rows.subtitleFont
                lineHeightMode: Text.FixedHeight
                lineHeight: AppTypography.rows.subtitleLine
                color: vm.shown === StorageRowModel.Failed ? AppColors.danger : AppColors.text
                text: vm.shown === StorageRowModel.Checking ? I18n.l.settingsStorageChecking
                    : vm.shown === StorageRowModel.Failed ? vm.failureText : vm.figures
            }
        }
        Rectangle {
            objectName: "storageTrack"
            visible: vm.hasBar
            width: parent.width
            height: 3
            radius: 1.5
            color: AppColors.surfaceSunken
            Rectangle {
                objectName: "storageBar"
                width: parent.width * vm.ratio
                height: parent.height
                radius: 1.5
                color: row.barColor
            }
        }
    }
}
