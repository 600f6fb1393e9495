// Where a tap lands on a table row, how the row takes the pointer and the keys, the anchors
// a picker opens under and the avatars' tooltip.
#include "TaskTableRow.h"

#include "core/widgets/ViewParts.h"

#include <QCursor>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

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

// --- Input ----------------------------------------------------------------------------

QQuickItem *TaskTableRow::anchorFor(TaskTableCell cell)
{
    if (cell == TaskTableCell::None)
        return nullptr;
    QQuickItem *&a = m_anchors[size_t(cell)];
    if (!a) {
        static const char *const names[] = {"titleCell", "ownerCell", "statusPill", "dueCell", "priorityCell"};
        a = new QQuickItem(this);
        a->setObjectName(QString::fromLatin1(names[size_t(cell)]));
        const QRectF box = cell == TaskTableCell::Status ? m_columns.pill() : m_columns.cells[size_t(cell)];
        a->setPosition(box.topLeft());
        a->setSize(box.size());
    }
    return a;
}

void TaskTableRow::setHovered(TaskTableCell cell, bool onPeople)
{
    if (cell != m_hovered) {
        const bool repaint = cell == TaskTableCell::Status || m_hovered == TaskTableCell::Status;
        m_hovered = cell;
        setCursor(cell == TaskTableCell::None ? Qt::ArrowCursor : Qt::PointingHandCursor);
        if (repaint)
            m_face->update();
        emit hoverChanged();
    }
    if (onPeople != m_onPeople) {
        m_onPeople = onPeople;
        syncTip();
    }
}

void TaskTableRow::setPressed(TaskTableCell cell)
{
    if (cell == m_pressed)
        return;
    const bool repaint = cell == TaskTableCell::Status || m_pressed == TaskTableCell::Status;
    m_pressed = cell;
    if (repaint)
        m_face->update();
}

void TaskTableRow::syncTip()
{
    // A tooltip is a popup of its own: made on the hover that shows it, dropped after it.
    const bool show = m_onPeople && !m_peopleText.isEmpty();
    if (show == bool(m_tip))
        return;
    if (m_tip) {
        dropViewPart(m_tip);
        return;
    }
    QQmlComponent *component =
        sharedViewPart(qmlEngine(this), QUrl(QStringLiteral("qrc:/Sovra/Todos/TaskTableTip.qml")));
    QQuickItem *tip = makeViewPart(component, this, this, {{QStringLiteral("text"), m_peopleText}}, qmlContext(this));
    if (tip) {
        const QRectF r = peopleRect();
        tip->setPosition(r.topLeft());
        tip->setSize(r.size());
    }
    m_tip = tip;
}

} // namespace sovra
