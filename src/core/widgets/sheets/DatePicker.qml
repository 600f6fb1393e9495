import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic as C
import Sovra

// A modal date picker, as the toolkit has none: the chosen day as title, the month with
// arrows to the neighbouring months, the weekday names and the month's days. Days before
// `first` or after `last` cannot be chosen.
//
//   picker.openAt(initial, first, last)     // JS Dates; only their local calendar days count
//   onChosen: (day) => ...                   // the day at local midnight
//   onCancelled: ...                         // Cancel, Escape or a tap beside the dialog
//   onCleared: ...                           // Clear, shown only when `clearText` is given
//
// `heading` replaces the chosen day as the title; `cancelText` and `chooseText` name the two
// buttons. Exactly one of chosen, cleared and cancelled follows each openAt. Keys: Left and Right move the
// day by one, Up and Down by a week, Page Up and Page Down by a month (always kept between
// first and last, the shown month following), Enter or Return chooses, Escape cancels.
T.Dialog {
    id: picker
    objectName: "datePicker"
    AccountBound.closes: true
    FocusReturn.enabled: true
    signal chosen(var day)
    signal cancelled()
    signal cleared()

    property string heading: ""
    property string clearText: ""
    property string cancelText: I18n.l.commonCancel
    property string chooseText: I18n.l.pickerOk
    property real maxWidth: -1

    property date first: new Date(1970, 0, 1)
    property date last: new Date(2100, 11, 31)
    property date selected: new Date()
    /// The month on show; the arrows change it without changing the chosen day.
    property int shownYear: selected.getFullYear()
    property int shownMonth: selected.getMonth() // 0 to 11, as MonthGrid counts

    readonly property int _firstKey: _key(first)
    readonly property int _lastKey: _key(last)
    readonly property int _selectedKey: _key(selected)
    property bool _chose: false

    function openAt(initial, firstDay, lastDay) {
        first = _day(firstDay.getFullYear(), firstDay.getMonth(), firstDay.getDate())
        last = _day(lastDay.getFullYear(), lastDay.getMonth(), lastDay.getDate())
        select(initial)
        _chose = false
        open()
    }
    /// Makes `day` (kept between first and last) the chosen one and shows its month.
    function select(day) {
        let d = _day(day.getFullYear(), day.getMonth(), day.getDate())
        if (_key(d) < _firstKey)
            d = _day(first.getFullYear(), first.getMonth(), first.getDate())
        else if (_key(d) > _lastKey)
            d = _day(last.getFullYear(), last.getMonth(), last.getDate())
        selected = d
        shownYear = d.getFullYear()
        shownMonth = d.getMonth()
    }
    function moveDays(n) {
        select(_day(selected.getFullYear(), selected.getMonth(), selected.getDate() + n))
    }
    /// The same day of a month `n` away, or that month's last day when it is shorter.
    function moveMonths(n) {
        const y = selected.getFullYear()
        const m = selected.getMonth() + n
        const length = _day(y, m + 1, 0).getDate()
        select(_day(y, m, Math.min(selected.getDate(), length)))
    }
    /// Shows the month `n` away; not past the months of first and last.
    function showMonth(n) {
        const target = _day(shownYear, shownMonth + n, 1)
        const monthKey = target.getFullYear() * 100 + target.getMonth()
        if (monthKey < first.getFullYear() * 100 + first.getMonth()
                || monthKey > last.getFullYear() * 100 + last.getMonth())
            return
        shownYear = target.getFullYear()
        shownMonth = target.getMonth()
    }
    function choose() {
        if (!opened && !visible)
            return
        _chose = true
        const day = _day(selected.getFullYear(), selected.getMonth(), selected.getDate())
        close()
        chosen(day)
    }
    function clear() {
        if (!opened && !visible)
            return
        _chose = true
        close()
        cleared()
    }

    function _day(y, m, d) { return new Date(y, m, d) }
    function _key(d) { return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate() }

    onClosed: if (!_chose) cancelled()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    width: maxWidth > 0 ? Math.min(implicitWidth, maxWidth) : implicitWidth
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth, implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))
    padding: 20
    topPadding: 20
    bottomPadding: 8

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: (Theme.animate ? 150 : 0) } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: (Theme.animate ? 100 : 0) } }

    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.dialogBackground
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    contentItem: Column {
        id: body
        focus: true
        spacing: 4
        // A Qt.locale() value, of no type a property can declare.
        readonly property var locale: Qt.locale(I18n.language)

        Keys.onPressed: (event) => {
            switch (event.key) {
            case Qt.Key_Left: picker.moveDays(-1); break
            case Qt.Key_Right: picker.moveDays(1); break
            case Qt.Key_Up: picker.moveDays(-7); break
            case Qt.Key_Down: picker.moveDays(7); break
            case Qt.Key_PageUp: picker.moveMonths(-1); break
            case Qt.Key_PageDown: picker.moveMonths(1); break
            case Qt.Key_Return:
            case Qt.Key_Enter: picker.choose(); break
            case Qt.Key_Escape: picker.close(); break
            default: return
            }
            event.accepted = true
        }

        StyledText {
            objectName: "dateTitle"
            x: 4
            bottomPadding: picker.heading !== "" ? 4 : 0
            textStyle: picker.heading !== "" ? AppTypography.navTitle : AppTypography.sectionTitle
            text: picker.heading !== "" ? picker.heading : DateTexts.dayTitle(picker.selected, I18n.l)
        }
        Item {
            width: grid.width
            height: 44
            StyledText {
                objectName: "monthTitle"
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.rowTitle
                text: DateTexts.monthTitle(picker.shownYear, picker.shownMonth + 1, I18n.l)
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                SovraIconButton {
                    objectName: "previousMonth"
                    focusPolicy: Qt.NoFocus
                    iconName: "chevron_left"
                    tooltip: I18n.l.pickerPreviousMonth
                    enabled: picker.shownYear * 100 + picker.shownMonth
                             > picker.first.getFullYear() * 100 + picker.first.getMonth()
                    onClicked: picker.showMonth(-1)
                }
                SovraIconButton {
                    objectName: "nextMonth"
                    focusPolicy: Qt.NoFocus
                    iconName: "chevron_right"
                    tooltip: I18n.l.pickerNextMonth
                    enabled: picker.shownYear * 100 + picker.shownMonth
                             < picker.last.getFullYear() * 100 + picker.last.getMonth()
                    onClicked: picker.showMonth(1)
                }
            }
        }
        C.DayOfWeekRow {
            width: grid.width
            locale: body.locale
            spacing: 0
            padding: 0
            topPadding: 4
            bottomPadding: 4
            delegate: StyledText {
                required property string narrowName
                required property string shortName
                width: 40
                horizontalAlignment: Text.AlignHCenter
                textStyle: AppTypography.meta
                text: shortName
            }
        }
        C.MonthGrid {
            id: grid
            objectName: "monthGrid"
            year: picker.shownYear
            month: picker.shownMonth
            locale: body.locale
            spacing: 0
            padding: 0
            delegate: Item {
                id: cell
                required property QtObject model
                readonly property int key: model.year * 10000 + (model.month + 1) * 100 + model.day
                readonly property bool inMonth: model.month === grid.month
                readonly property bool selectable: inMonth && key >= picker._firstKey && key <= picker._lastKey
                readonly property bool isSelected: inMonth && key === picker._selectedKey
                objectName: inMonth ? "day-" + model.day : ""
                implicitWidth: 40
                implicitHeight: 40
                Accessible.role: Accessible.Button
                Accessible.name: inMonth ? String(model.day) : ""
                Accessible.selected: isSelected

                Rectangle {
                    visible: cell.inMonth && (cell.isSelected || cell.model.today || mouse.containsMouse && cell.selectable)
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    color: cell.isSelected ? AppColors.accent : mouse.containsMouse ? AppColors.hover : "transparent"
                    border.width: cell.model.today && !cell.isSelected ? 1 : 0
                    border.color: AppColors.accent
                }
                StyledText {
                    visible: cell.inMonth
                    anchors.centerIn: parent
                    textStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 14.5 })
                    color: cell.isSelected ? AppColors.onAccent
                           : !cell.selectable ? AppColors.textMuted
                           : cell.model.today ? AppColors.accent : AppColors.text
                    opacity: cell.selectable ? 1 : 0.45
                    text: cell.model.day
                }
                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    enabled: cell.selectable
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: picker.select(new Date(cell.model.year, cell.model.month, cell.model.day))
                    onDoubleClicked: picker.choose()
                }
            }
        }
    }

    footer: Item {
        implicitWidth: buttons.implicitWidth + 24 + (clearButton.visible ? clearButton.implicitWidth + 8 : 0)
        implicitHeight: buttons.implicitHeight + 16
        SovraTextButton {
            id: clearButton
            objectName: "dateClear"
            visible: picker.clearText !== ""
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.top: parent.top
            focusPolicy: Qt.NoFocus
            text: picker.clearText
            labelColor: AppColors.danger
            onClicked: picker.clear()
        }
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.top: parent.top
            spacing: 4
            SovraTextButton {
                objectName: "dateCancel"
                focusPolicy: Qt.NoFocus
                text: picker.cancelText
                onClicked: picker.close()
            }
            SovraTextButton {
                objectName: "dateOk"
                focusPolicy: Qt.NoFocus
                text: picker.chooseText
                onClicked: picker.choose()
            }
        }
    }
}
