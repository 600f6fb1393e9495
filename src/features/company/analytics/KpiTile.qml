import QtQuick
import Sovra

// One number tile of the analytics: a bordered card with the label, the value in the large
// heading style and a note, each on one line.
Rectangle {
    id: tile
    property string label: ""
    property string value: ""
    property string note: ""
    /// The value in the accent colour.
    property bool accent: false

    implicitHeight: column.implicitHeight + 28
    height: implicitHeight
    radius: 14
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.border

    Column {
        id: column
        x: 14
        y: 14
        width: tile.width - 28
        spacing: 4
        StyledText {
            objectName: "kpiLabel"
            width: parent.width
            textStyle: AppTypography.rowSubtitle
            text: tile.label
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        StyledText {
            objectName: "kpiValue"
            width: parent.width
            textStyle: AppTypography.adjust(AppTypography.screenTitle,
                                            { weight: 700, color: tile.accent ? AppColors.accent : AppColors.text })
            text: tile.value
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        StyledText {
            objectName: "kpiNote"
            width: parent.width
            textStyle: AppTypography.meta
            text: tile.note
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
