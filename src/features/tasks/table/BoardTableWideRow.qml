import QtQuick
import Sovra
import Sovra.Tasks

// A task row of the wide board table: one painted item (TaskTableRow). A tap on a cell reports
// `cellTapped`; the accessible press stands for a tap on the title.
TaskTableRow {
    id: row
    required property BoardTableMetrics metrics
    signal accessiblePress()
    height: metrics.rowHeight
    texts: I18n.l
    textScale: ThemeEnv.textScale
    zone: TaskTextsModel.zone
    Accessible.role: Accessible.Button
    Accessible.name: row.title
    Accessible.onPressAction: row.accessiblePress()
}
