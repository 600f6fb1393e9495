/*
 * Each setter ignores an unchanged value, stores the new one and emits its own signal. Changes to
 * the board, palette, texts, scale and zone also emit `looksChanged`, so cards redraw from that
 * single signal. Changes to `draggable` and `draggedId` emit only their own signal.
 */
#include "KanbanCardScope.h"

#include "core/widgets/PropertySetters.h"

namespace sovra {

void KanbanCardScope::setBoard(const TaskBoard &board)
{
    if (m_board && *m_board == board)
        return;
    m_board = board;
    emit boardChanged();
    emit looksChanged();
}

void KanbanCardScope::resetBoard()
{
    if (!m_board)
        return;
    m_board.reset();
    emit boardChanged();
    emit looksChanged();
}

void KanbanCardScope::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
    emit looksChanged();
}

void KanbanCardScope::setTexts(LObject *texts)
{
    // Unlike the other setters, this one emits even when the same pointer is set again.
    m_texts = texts;
    emit textsChanged();
    emit looksChanged();
}

void KanbanCardScope::setTextScale(double scale)
{
    if (scale == m_textScale)
        return;
    m_textScale = scale;
    emit textScaleChanged();
    emit looksChanged();
}

void KanbanCardScope::setZone(const QString &zone)
{
    // `assignIfChanged` stores the zone and reports whether it differed.
    if (!assignIfChanged(m_zone, zone))
        return;
    emit zoneChanged();
    emit looksChanged();
}

void KanbanCardScope::setDraggable(bool draggable)
{
    if (draggable == m_draggable)
        return;
    m_draggable = draggable;
    emit draggableChanged();
}

void KanbanCardScope::setDraggedId(double id)
{
    if (id == m_draggedId)
        return;
    m_draggedId = id;
    emit draggedIdChanged();
}

} // namespace sovra
