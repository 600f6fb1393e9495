// The painted parts of a kanban column around its cards: the column's head and the add
// field's stand-in.
#include "KanbanColumnParts.h"

#include "features/tasks/TaskVocabulary.h"
#include "features/tasks/state/TasksModel.h"

#include "core/theme/AppColors.h"
#include "core/theme/Fonts.h"
#include "core/widgets/FrameTexts.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sovra {

QFont kanbanFontOf(double px, QFont::Weight weight)
{
    QFont f(interfaceFontFamily());
    // The pixel size is rounded to the nearest whole pixel and kept at least 1. For example, 12.5
    // becomes 13 and 0.3 becomes 1.
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setWeight(weight);
    // As the other list rows: scripts that need no shaping skip it.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// ---- the column's head -------------------------------------------------------------------

KanbanColumnHeader::KanbanColumnHeader(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // 3 + 40 = 43 px, the bar above the line.
    setImplicitHeight(kBar + kLine);
}

void KanbanColumnHeader::setStatus(int status)
{
    if (status != m_status) {
        m_status = status;
        emit statusChanged();
        // The label depends on the status, so it changes too.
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
    // This always emits and repaints, even for the same pointer, because the label is read from
    // the texts.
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
    // Without texts the label is empty.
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

    // The line's middle is 3 + 20 = 23, so the 10 px dot spans y 18 to 28.
    const double mid = kBar + kLine / 2;
    p->setPen(Qt::NoPen);
    p->setBrush(tint);
    p->drawEllipse(QRectF(12, mid - 5, 10, 10));

    // The count at the right end, the name in what is left.
    QFont countFont = kanbanFontOf(12.5 * m_textScale, QFont::DemiBold);
    const QString count = QString::number(m_count);
    // The width is rounded up so the count is not clipped. For example, with w = 300 and a width
    // of 14, the count's box runs from 274 to 288.
    const double countWidth = std::ceil(QFontMetricsF(countFont).horizontalAdvance(count));
    const double right = w - 12;
    p->setFont(countFont);
    p->setPen(c.textMuted);
    p->drawText(QRectF(right - countWidth, mid - 10, countWidth, 20), Qt::AlignRight | Qt::AlignVCenter, count);

    QFont labelFont = kanbanFontOf(14 * m_textScale, QFont::Bold);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
    const double left = 12 + 10 + 8;
    // The name begins 30 px in (12 margin, 10 dot, 8 gap) and stops 8 px before the count. In the
    // example above, room is 288 − 14 − 8 − 30 = 236. It is kept at zero or more, so a narrow
    // column paints an empty name rather than a reversed rectangle.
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
    // Only the left button is taken, and the I-beam cursor makes it feel like the text field it
    // stands in for.
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::IBeamCursor);
    // `ControlInput` tracks the press, key and focus state. Each handler below passes its event on
    // and repaints only when that state changed.
    m_input.setInteractive(this, true);
    // Hover is switched off after the input setup, so this item gets no hover events.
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
    // The click is reported through the out parameter. `activated` follows the repaint request, so
    // the hint's pressed look is already cleared.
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
    // The base handler runs first, then the focus reason is passed on so the input can decide
    // whether to show visual focus.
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
    // Insetting by half a pixel puts the 1 px line on whole pixels, so it is not smeared across
    // two.
    p->drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 10, 10);

    QFont font = kanbanFontOf(15.5 * m_textScale, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
    // 12 px of padding on each side; a field narrower than 24 px gets no text room.
    const double room = std::max(0.0, w - 24);
    p->setFont(font);
    p->setPen(c.textMuted);
    p->drawText(QRectF(12, 0, room, h), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(font).elidedText(m_text, Qt::ElideRight, room));
    // The ring is drawn only while the input reports visual focus, not for every focus.
    if (m_input.visualFocus)
        paintFocusRing(p, QRectF(0, 0, w, h), 10);
}

} // namespace sovra
