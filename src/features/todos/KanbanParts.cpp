// How a kanban card takes the pointer and the keys, and the painted parts of a column
// around its cards: the column's head and the add field's stand-in.
#include "TaskKanbanCard.h"

#include "TaskVocabulary.h"
#include "TasksModel.h"

#include "core/theme/Fonts.h"
#include "core/widgets/FrameTexts.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineF>
#include <QStyleHints>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sovra {

// ---- the card's input ----------------------------------------------------------------------

// Taps as a TapHandler reports them, and the start of a drag as a DragHandler would: a
// press that travels further than the drag distance is no tap; on a draggable card it is a
// drag, and the card keeps the pointer from the lists around it from the press on (a list
// that filters the move would take it over at the same distance otherwise).
void KanbanCard::mousePressEvent(QMouseEvent *event)
{
    if (m_input.pressed || event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    m_input.press(this, event);
    m_moved = false;
    m_pressPos = event->position();
    setKeepMouseGrab(m_draggable);
}

void KanbanCard::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_input.pressed && !m_dragging && !m_moved)
        return;
    if (m_dragging) {
        emit dragMoved(event->scenePosition());
        if (m_scope)
            emit m_scope->cardDragMoved(event->scenePosition());
        return;
    }
    if (m_moved || QLineF(m_pressPos, event->position()).length() <= QGuiApplication::styleHints()->startDragDistance())
        return;
    m_moved = true;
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
    bool clicked = false;
    const bool held = m_input.pressed || m_dragging;
    m_input.release(this, event, clicked);
    event->accept();
    if (!held || event->button() != Qt::LeftButton)
        return;
    const bool tap = clicked && !m_moved;
    endPress(true);
    if (tap)
        emitTapped();
}

void KanbanCard::mouseUngrabEvent()
{
    // Taken over (a list scrolls) or taken away: no tap, and a drag is put back.
    const bool held = m_input.pressed || m_dragging;
    m_input.ungrab();
    if (held)
        endPress(false);
}

void KanbanCard::emitTapped()
{
    emit tapped();
    if (m_scope)
        emit m_scope->cardTapped(this);
}

// The keys: the space bar, Return or Enter tap the card; the menu key asks for its status
// sheet, the keyboard's way to move it to another column.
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
    if (m_input.keyPress(event))
        update();
}

void KanbanCard::keyReleaseEvent(QKeyEvent *event)
{
    bool clicked = false;
    if (m_input.keyRelease(event, clicked))
        update();
    if (clicked)
        emitTapped();
}

void KanbanCard::focusInEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusInEvent(event);
    if (m_input.focus(true, event->reason())) {
        update();
        emit visualFocusChanged();
    }
}

void KanbanCard::focusOutEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusOutEvent(event);
    if (m_input.focus(false, event->reason())) {
        update();
        emit visualFocusChanged();
    }
}

// ---- the column's head -------------------------------------------------------------------

KanbanColumnHeader::KanbanColumnHeader(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitHeight(kBar + kLine);
}

void KanbanColumnHeader::setStatus(int status)
{
    if (status != m_status) {
        m_status = status;
        emit statusChanged();
        emit labelChanged();
        update();
    }
}

void KanbanColumnHeader::setCount(int count)
{
    if (count != m_count) {
        m_count = count;
        emit countChanged();
        update();
    }
}

void KanbanColumnHeader::setDark(bool dark)
{
    if (dark != m_dark) {
        m_dark = dark;
        emit darkChanged();
        update();
    }
}

void KanbanColumnHeader::setTexts(LObject *texts)
{
    m_texts = texts;
    emit textsChanged();
    emit labelChanged();
    update();
}

void KanbanColumnHeader::setTextScale(double scale)
{
    if (scale != m_textScale) {
        m_textScale = scale;
        emit textScaleChanged();
        update();
    }
}

QString KanbanColumnHeader::label() const
{
    return m_texts ? taskStatusLabel(m_texts->l(), TasksModel::toStatus(TasksModel::Status(m_status))) : QString();
}

void KanbanColumnHeader::paint(QPainter *p)
{
    const AppColors &c = AppColors::of(m_dark);
    const QColor tint = taskStatusColor(c, TasksModel::toStatus(TasksModel::Status(m_status)));
    const double w = width();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    p->fillRect(QRectF(0, 0, w, kBar), tint);

    const double mid = kBar + kLine / 2;
    p->setPen(Qt::NoPen);
    p->setBrush(tint);
    p->drawEllipse(QRectF(12, mid - 5, 10, 10));

    // The count at the right end, the name in what is left.
    QFont countFont = kanbanFontOf(12.5 * m_textScale, QFont::DemiBold);
    const QString count = QString::number(m_count);
    const double countWidth = std::ceil(QFontMetricsF(countFont).horizontalAdvance(count));
    const double right = w - 12;
    p->setFont(countFont);
    p->setPen(c.textMuted);
    p->drawText(QRectF(right - countWidth, mid - 10, countWidth, 20), Qt::AlignRight | Qt::AlignVCenter, count);

    QFont labelFont = kanbanFontOf(14 * m_textScale, QFont::Bold);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
    const double left = 12 + 10 + 8;
    const double room = std::max(0.0, right - countWidth - 8 - left);
    p->setFont(labelFont);
    p->setPen(c.text);
    p->drawText(QRectF(left, mid - 10, room, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(labelFont).elidedText(label(), Qt::ElideRight, room));
}

// ---- the add field's stand-in -------------------------------------------------------------

KanbanAddHint::KanbanAddHint(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::IBeamCursor);
    m_input.setInteractive(this, true);
    setAcceptHoverEvents(false);
}

void KanbanAddHint::setText(const QString &text)
{
    if (text != m_text) {
        m_text = text;
        emit textChanged();
        update();
    }
}

void KanbanAddHint::setDark(bool dark)
{
    if (dark != m_dark) {
        m_dark = dark;
        emit darkChanged();
        update();
    }
}

void KanbanAddHint::setTextScale(double scale)
{
    if (scale != m_textScale) {
        m_textScale = scale;
        emit textScaleChanged();
        update();
    }
}

void KanbanAddHint::_changed(bool changed)
{
    if (changed)
        update();
}

void KanbanAddHint::mousePressEvent(QMouseEvent *event) { _changed(m_input.press(this, event)); }
void KanbanAddHint::mouseMoveEvent(QMouseEvent *event) { _changed(m_input.move(this, event)); }

void KanbanAddHint::mouseReleaseEvent(QMouseEvent *event)
{
    bool clicked = false;
    _changed(m_input.release(this, event, clicked));
    if (clicked)
        emit activated();
}

void KanbanAddHint::mouseUngrabEvent() { _changed(m_input.ungrab()); }
void KanbanAddHint::keyPressEvent(QKeyEvent *event) { _changed(m_input.keyPress(event)); }

void KanbanAddHint::keyReleaseEvent(QKeyEvent *event)
{
    bool clicked = false;
    _changed(m_input.keyRelease(event, clicked));
    if (clicked)
        emit activated();
}

void KanbanAddHint::focusInEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusInEvent(event);
    _changed(m_input.focus(true, event->reason()));
}

void KanbanAddHint::focusOutEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusOutEvent(event);
    _changed(m_input.focus(false, event->reason()));
}

void KanbanAddHint::paint(QPainter *p)
{
    const AppColors &c = AppColors::of(m_dark);
    const double w = width();
    const double h = height();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    // A hairline as the scene graph draws the field's half-pixel border: one pixel wide.
    p->setPen(QPen(c.border, 1));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 10, 10);

    QFont font = kanbanFontOf(15.5 * m_textScale, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
    const double room = std::max(0.0, w - 24);
    p->setFont(font);
    p->setPen(c.textMuted);
    p->drawText(QRectF(12, 0, room, h), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(font).elidedText(m_text, Qt::ElideRight, room));
    if (m_input.visualFocus)
        paintFocusRing(p, QRectF(0, 0, w, h), 10);
}

} // namespace sovra
