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
// (the title's at first); either way the click goes to the pressed cell. The frame takes the
// press, the release (a click), the keys and the focus.
void TaskTableRow::mousePressEvent(QMouseEvent *event)
{
    const TaskTableCell cell = taskTableCellAt(m_columns, event->position());
    if (event->button() != Qt::LeftButton || cell == TaskTableCell::None) {
        event->ignore();
        return;
    }
    RowFrame::mousePressEvent(event);
    setPressed(cell);
}

void TaskTableRow::mouseMoveEvent(QMouseEvent *event)
{
    // The pressed cell stays pressed while the button is held; the release decides.
    event->accept();
}

void TaskTableRow::mouseReleaseEvent(QMouseEvent *event)
{
    const TaskTableCell pressed = m_pressed;
    m_tapCell = pressed != TaskTableCell::None && taskTableCellAt(m_columns, event->position()) == pressed
                    ? pressed
                    : TaskTableCell::None;
    RowFrame::mouseReleaseEvent(event);
    m_tapCell = TaskTableCell::Title;
}

void TaskTableRow::mouseUngrabEvent()
{
    // Taken over (a flick): no click.
    RowFrame::mouseUngrabEvent();
    setPressed(TaskTableCell::None);
}

void TaskTableRow::inputChanged()
{
    // The pressed cell lasts while the frame is pressed; the ring follows the focus.
    if (!pressed())
        setPressed(TaskTableCell::None);
    m_face->update();
}

void TaskTableRow::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && !(event->modifiers() & ~Qt::KeypadModifier)
        && !pressed()) {
        const int next = int(m_keyCell) + (event->key() == Qt::Key_Left ? -1 : 1);
        if (next >= int(TaskTableCell::Title) && next <= int(TaskTableCell::Priority)) {
            m_keyCell = TaskTableCell(next);
            m_face->update();
            emit keyCellChanged();
        }
        event->accept();
        return;
    }
    const bool was = pressed();
    RowFrame::keyPressEvent(event);
    if (!was && pressed())
        setPressed(m_keyCell);
}

void TaskTableRow::keyReleaseEvent(QKeyEvent *event)
{
    m_tapCell = m_keyCell;
    RowFrame::keyReleaseEvent(event);
    m_tapCell = TaskTableCell::Title;
}

void TaskTableRow::hoverEnterEvent(QHoverEvent *event)
{
    RowFrame::hoverEnterEvent(event);
    setHovered(taskTableCellAt(m_columns, event->position()), peopleRect().contains(event->position()));
}

void TaskTableRow::hoverMoveEvent(QHoverEvent *event)
{
    setHovered(taskTableCellAt(m_columns, event->position()), peopleRect().contains(event->position()));
}

void TaskTableRow::hoverLeaveEvent(QHoverEvent *event)
{
    RowFrame::hoverLeaveEvent(event);
    setHovered(TaskTableCell::None, false);
}

} // namespace sovra
