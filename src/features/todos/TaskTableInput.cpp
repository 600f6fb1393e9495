// Where a tap lands on a table row, and how the row takes the pointer and the keys.
#include "TaskTableRow.h"

#include <QHoverEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace sovra {

// --- Columns --------------------------------------------------------------------------

QRectF TaskTableColumns::pill() const
{
    const QRectF &c = cells[size_t(TaskTableCell::Status)];
    return c.adjusted(kPillInset, kPillInset, -kPillInset, -kPillInset);
}

TaskTableColumns taskTableColumns(double width, double height, double hairline)
{
    TaskTableColumns c;
    c.hairline = hairline;
    c.cardWidth = std::max(0.0, width - 2 * TaskTableColumns::kMargin);
    const double taskColumn =
        std::max(80.0, c.cardWidth - TaskTableColumns::kStrip - TaskTableColumns::kOwner - TaskTableColumns::kStatus -
                           TaskTableColumns::kDue - TaskTableColumns::kPriority - 2);
    const std::array<double, 5> widths{taskColumn, TaskTableColumns::kOwner, TaskTableColumns::kStatus,
                                       TaskTableColumns::kDue, TaskTableColumns::kPriority};
    double x = c.cardX + TaskTableColumns::kStrip;
    for (size_t i = 0; i < widths.size(); ++i) {
        c.cells[i] = QRectF(x, 0, widths[i], height);
        x += widths[i];
        if (i < c.lines.size()) {
            c.lines[i] = x;
            x += hairline;
        }
    }
    return c;
}

TaskTableCell taskTableCellAt(const TaskTableColumns &columns, const QPointF &point)
{
    if (point.y() < 0 || point.y() >= columns.cells[0].height())
        return TaskTableCell::None;
    for (size_t i = 0; i < columns.cells.size(); ++i) {
        const auto cell = TaskTableCell(i);
        const QRectF box = cell == TaskTableCell::Status ? columns.pill() : columns.cells[i];
        if (point.x() >= box.left() && point.x() < box.right() && point.y() >= box.top() && point.y() < box.bottom())
            return cell;
    }
    return TaskTableCell::None;
}

// The pointer presses the cell under it and the keys the cell chosen with Left and Right
// (the title's at first); either way the click goes to the pressed cell.
void TaskTableRow::mousePressEvent(QMouseEvent *event)
{
    const TaskTableCell cell = taskTableCellAt(m_columns, event->position());
    if (event->button() != Qt::LeftButton || cell == TaskTableCell::None) {
        event->ignore();
        return;
    }
    m_input.press(this, event);
    setPressed(cell);
}

void TaskTableRow::mouseMoveEvent(QMouseEvent *event)
{
    // The pressed cell stays pressed while the button is held; the release decides.
    event->accept();
}

void TaskTableRow::mouseReleaseEvent(QMouseEvent *event)
{
    bool clicked = false;
    m_input.release(this, event, clicked);
    if (!event->isAccepted())
        return;
    const TaskTableCell pressed = m_pressed;
    setPressed(TaskTableCell::None);
    if (clicked && pressed != TaskTableCell::None && taskTableCellAt(m_columns, event->position()) == pressed)
        emit cellTapped(int(pressed), anchorFor(pressed));
}

void TaskTableRow::mouseUngrabEvent()
{
    // Taken over (a flick): no click.
    m_input.ungrab();
    setPressed(TaskTableCell::None);
}

void TaskTableRow::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && !(event->modifiers() & ~Qt::KeypadModifier)
        && !m_input.pressed) {
        const int next = int(m_keyCell) + (event->key() == Qt::Key_Left ? -1 : 1);
        if (next >= int(TaskTableCell::Title) && next <= int(TaskTableCell::Priority)) {
            m_keyCell = TaskTableCell(next);
            update();
            emit keyCellChanged();
        }
        event->accept();
        return;
    }
    if (m_input.keyPress(event))
        setPressed(m_keyCell);
}

void TaskTableRow::keyReleaseEvent(QKeyEvent *event)
{
    bool clicked = false;
    m_input.keyRelease(event, clicked);
    if (!event->isAccepted())
        return;
    setPressed(TaskTableCell::None);
    if (clicked)
        emit cellTapped(int(m_keyCell), anchorFor(m_keyCell));
}

void TaskTableRow::focusInEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusInEvent(event);
    if (m_input.focus(true, event->reason())) {
        update();
        emit keyCellChanged();
    }
}

void TaskTableRow::focusOutEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusOutEvent(event);
    const bool wasPressed = m_input.pressed;
    if (m_input.focus(false, event->reason()) && wasPressed)
        setPressed(TaskTableCell::None);
    update();
    emit keyCellChanged();
}

void TaskTableRow::hoverEnterEvent(QHoverEvent *event)
{
    setHovered(taskTableCellAt(m_columns, event->position()), peopleRect().contains(event->position()));
}

void TaskTableRow::hoverMoveEvent(QHoverEvent *event)
{
    setHovered(taskTableCellAt(m_columns, event->position()), peopleRect().contains(event->position()));
}

void TaskTableRow::hoverLeaveEvent(QHoverEvent *) { setHovered(TaskTableCell::None, false); }

} // namespace sovra
