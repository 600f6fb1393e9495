#include "MailFileChip.h"

#include "core/theme/AppColors.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace sovra {

namespace {
constexpr double chipWidth = 168;
constexpr double chipHeight = 44;
constexpr double badgeSide = 32;
} // namespace

MailFileChip::MailFileChip(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(chipWidth, chipHeight);
    setWidth(chipWidth);
    setHeight(chipHeight);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
#if QT_CONFIG(cursor)
    setCursor(Qt::PointingHandCursor);
#endif
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, [this] { update(); });
}

void MailFileChip::setAttachment(const QVariant &attachment)
{
    m_attachment = attachment;
    if (attachment.canConvert<Attachment>()) {
        const Attachment a = attachment.value<Attachment>();
        m_fullName = a.name();
        m_info = AttachmentChipInfo::of(a);
    } else {
        m_fullName.clear();
        m_info = {};
    }
    update();
    emit attachmentChanged();
}

void MailFileChip::setAttachmentKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    emit attachmentKeyChanged();
}

void MailFileChip::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
    _tappableChanged();
}

void MailFileChip::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemEnabledHasChanged)
        _tappableChanged();
}

// A chip that cannot be tapped lets taps and the pointer through to its row, as a disabled
// tap area does.
void MailFileChip::_tappableChanged()
{
    const bool tappable = this->tappable();
    if (tappable == m_tappable)
        return;
    m_tappable = tappable;
    setAcceptedMouseButtons(tappable ? Qt::LeftButton : Qt::NoButton);
    setAcceptHoverEvents(tappable);
    if (!tappable) {
        _setPressed(false);
        _setHovered(false);
    }
    update();
    emit tappableChanged();
}

void MailFileChip::paint(QPainter *p)
{
    const AppColors &c = AppColorsBridge::instance()->colors();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, width(), height());
    const QColor fill = !m_tappable ? QColor(Qt::transparent) : m_pressed ? c.pressed : m_hovered ? c.hover : QColor(Qt::transparent);
    // The outline inside the box, as a Qt Quick rectangle draws its border.
    p->setPen(QPen(c.border, 1));
    p->setBrush(fill.alpha() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    p->setPen(Qt::NoPen);
    p->setBrush(AppColors::fileBadge(m_info.extension));
    p->drawRoundedRect(QRectF(6, std::floor((height() - badgeSide) / 2), badgeSide, badgeSide), 6, 6);
}

void MailFileChip::mousePressEvent(QMouseEvent *event)
{
    _setPressed(true);
    event->accept();
}

void MailFileChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    _setPressed(false);
    event->accept();
    if (contains(event->position()))
        emit tapped();
}

void MailFileChip::mouseUngrabEvent()
{
    _setPressed(false);
}

void MailFileChip::hoverEnterEvent(QHoverEvent *event)
{
    _setHovered(true);
    event->accept();
}

void MailFileChip::hoverLeaveEvent(QHoverEvent *event)
{
    _setHovered(false);
    event->accept();
}

void MailFileChip::_setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    update();
    emit pressedChanged();
}

void MailFileChip::_setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

} // namespace sovra
