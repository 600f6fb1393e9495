// How a kanban card takes the pointer and the keys beyond what the row frame does (the drag,
// the menu key), and its tooltips.
#include "TaskKanbanCard.h"

#include "features/tasks/TaskVocabulary.h"

#include "core/widgets/painted/ViewParts.h"

#include <QGuiApplication>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStyleHints>

namespace sovra {

namespace {
constexpr double kLineHeight = 24;
} // namespace

// ---- the card's input ----------------------------------------------------------------------

// Taps as a TapHandler reports them, and the start of a drag as a DragHandler would: a
// press that travels further than the drag distance is no tap; on a draggable card it is a
// drag, and the card keeps the pointer from the lists around it from the press on (a list
// that filters the move would take it over at the same distance otherwise). The row frame
// takes the press, the release inside (a tap) and the focus.
void KanbanCard::mousePressEvent(QMouseEvent *event)
{
    if (m_held || event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    RowFrame::mousePressEvent(event);
    m_held = true;
    m_moved = false;
    m_pressPos = event->position();
    setKeepMouseGrab(m_draggable);
}

void KanbanCard::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_held && !m_dragging && !m_moved)
        return;
    if (m_dragging) {
        emit dragMoved(event->scenePosition());
        if (m_scope)
            emit m_scope->cardDragMoved(event->scenePosition());
        return;
    }
    if (m_moved)
        return;
    if (QLineF(m_pressPos, event->position()).length() <= QGuiApplication::styleHints()->startDragDistance()) {
        RowFrame::mouseMoveEvent(event);
        return;
    }
    // No tap any more: the frame lets the press go.
    m_moved = true;
    RowFrame::mouseUngrabEvent();
    if (!m_draggable)
        return;
    m_dragging = true;
    emit draggingChanged();
    emit dragStarted(m_pressPos, event->scenePosition());
    if (m_scope)
        emit m_scope->cardDragStarted(this, m_pressPos, event->scenePosition());
}

void KanbanCard::mouseReleaseEvent(QMouseEvent *event)
{
    const bool held = m_held || m_dragging;
    const bool left = event->button() == Qt::LeftButton;
    if (left)
        m_held = false;
    if (!held || !left) {
        event->accept();
        return;
    }
    endPress(true);
    // A tap when the press neither moved away nor left the card (the frame's `tapped`).
    if (!m_moved)
        RowFrame::mouseReleaseEvent(event);
    event->accept();
}

void KanbanCard::mouseUngrabEvent()
{
    // Taken over (a list scrolls) or taken away: no tap, and a drag is put back.
    const bool held = m_held || m_dragging;
    m_held = false;
    RowFrame::mouseUngrabEvent();
    if (held)
        endPress(false);
}

// The menu key asks for the card's status sheet, the keyboard's way to move it to another
// column; the press keys are the frame's.
void KanbanCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Menu && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        if (!event->isAutoRepeat()) {
            emit menuRequested();
            if (m_scope)
                emit m_scope->cardMenuRequested(this);
        }
        return;
    }
    RowFrame::keyPressEvent(event);
}

// ---- the tooltips --------------------------------------------------------------------------

void KanbanCard::hoverMoveEvent(QHoverEvent *event)
{
    event->ignore();
    showTipAt(event->position());
}

void KanbanCard::hoverLeaveEvent(QHoverEvent *event)
{
    RowFrame::hoverLeaveEvent(event);
    event->ignore();
    showTipAt(std::nullopt);
}

void KanbanCard::showTipAt(std::optional<QPointF> at)
{
    // The avatars name every assignee and the flag its priority, as the table's cells do.
    QString text;
    QRectF area;
    if (at && m_item && !m_dragging) {
        if (!m_people.isEmpty()) {
            const double stack = assigneeStackGeometry(m_people.size() + m_extra, kAvatar, 3).width;
            const QRectF people(kPad, m_bottomTop, stack, kAvatar);
            if (people.contains(*at)) {
                text = m_peopleText;
                area = people;
            }
        }
        for (const Mark &m : m_marks)
            if (m.icon == u"flag" && text.isEmpty()) {
                const QRectF flag(m.x, m.centerY - kLineHeight / 2, m.width, kLineHeight);
                if (flag.contains(*at)) {
                    text = m_priorityText;
                    area = flag;
                }
            }
    }
    if (text == m_tipText)
        return;
    m_tipText = text;
    // A tooltip is a popup of its own: made on the hover that shows it, dropped after it.
    if (m_tip)
        dropViewPart(m_tip);
    if (!text.isEmpty()) {
        if (QQmlEngine *engine = qmlEngine(this)) {
            QQmlComponent *component =
                sharedViewPart(engine, QUrl(QStringLiteral("qrc:/Sovra/Tasks/TaskTableTip.qml")));
            QQuickItem *tip = makeViewPart(component, this, this, {{QStringLiteral("text"), text}}, qmlContext(this));
            if (tip) {
                tip->setPosition(area.topLeft());
                tip->setSize(area.size());
            }
            m_tip = tip;
        }
    }
    emit tipChanged();
}

} // namespace sovra
