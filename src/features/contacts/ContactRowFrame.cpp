#include "ContactRowFrame.h"

#include "core/theme/AppColors.h"
#include "core/widgets/FrameTexts.h"
#include "core/widgets/painted/ViewParts.h"
#include "features/mail/MailRowFrame.h"

#include <QQmlContext>
#include <QQmlEngine>

#include <cmath>

namespace sovra {

// --- Shared mark ----------------------------------------------------------------------

ContactSharedMark::ContactSharedMark(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setObjectName(QStringLiteral("sharedMark"));
    setAcceptHoverEvents(true);
    setSize(QSizeF(16 + 4, 44));
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, [this] { update(); });
}

void ContactSharedMark::paint(QPainter *painter)
{
    paintRowIcon(painter, QStringLiteral("business"), 16, AppColorsBridge::instance()->colors().textMuted,
                 QRectF(0, 0, width() - 4, height()));
}

void ContactSharedMark::hoverEnterEvent(QHoverEvent *) { _setHovered(true); }
void ContactSharedMark::hoverLeaveEvent(QHoverEvent *) { _setHovered(false); }

void ContactSharedMark::_setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    emit hoveredChanged();
}

// --- Row ------------------------------------------------------------------------------

ContactRowFrame::ContactRowFrame(QQuickItem *parent)
    : RowFrame(parent), m_avatar(new MailRowAvatar(this)), m_mark(new ContactSharedMark(this))
{
    m_mark->setVisible(false);
    connect(m_mark, &ContactSharedMark::hoveredChanged, this, &ContactRowFrame::_syncTip);
    connect(this, &RowFrame::tapped, this, &ContactRowFrame::editRequested);
    setImplicitSize(360, 72);
    setDividerInset(kTextX);
    m_avatar->setSize(kAvatar);
    m_avatar->setWidth(kAvatar);
    m_avatar->setHeight(kAvatar);
    m_avatar->setX(16);
}

void ContactRowFrame::setInfo(const ContactListRow &info)
{
    m_info = info;
    const bool shared = info.shared();
    setInteractive(!shared);
    m_avatar->setName(info.title);
    m_avatar->setEmail(info.email());
    m_mark->setVisible(shared);
    applyStyles();
    layoutParts();
    emit infoChanged();
}

void ContactRowFrame::_setText(QPointer<QQuickItem> &part, QQuickItem *text)
{
    if (part)
        part->disconnect(this);
    part = text;
    if (text)
        connect(text, &QQuickItem::heightChanged, this, &ContactRowFrame::layoutParts);
    applyStyles();
    layoutParts();
    emit partsChanged();
}

void ContactRowFrame::setTitleText(QQuickItem *text)
{
    if (text != m_titleText)
        _setText(m_titleText, text);
}

void ContactRowFrame::setSubtitleText(QQuickItem *text)
{
    if (text != m_subtitleText)
        _setText(m_subtitleText, text);
}

void ContactRowFrame::setWriteButton(RowIconButton *button)
{
    if (button == m_writeButton)
        return;
    if (m_writeButton)
        m_writeButton->disconnect(this);
    m_writeButton = button;
    if (button) {
        connect(button, &RowIconButton::clicked, this, &ContactRowFrame::writeRequested);
        connect(button, &RowIconButton::stateChanged, this, &ContactRowFrame::_syncTip);
    }
    layoutParts();
    emit partsChanged();
}

void ContactRowFrame::applyStyles()
{
    // Written before the texts are first laid out (a Text lays itself out once complete):
    // a row being made sets each value once.
    const RowStyles *st = styles();
    if (!st)
        return;
    if (QQuickItem *text = m_titleText)
        applyText(text, st->titleFont, st->titleColor, st->titleLine, m_info.title);
    if (QQuickItem *text = m_subtitleText)
        applyText(text, st->subtitleFont, st->subtitleColor, st->subtitleLine, m_info.subtitle);
}

void ContactRowFrame::_syncTip()
{
    // A tooltip is a popup of its own: made on the hover that shows it, dropped after it.
    QQuickItem *target = m_mark->isVisible() && m_mark->hovered()                    ? m_mark
                         : m_writeButton && m_writeButton->hovered() ? static_cast<QQuickItem *>(m_writeButton)
                                                                     : nullptr;
    if (target == m_tipTarget && (m_tip || !target))
        return;
    m_tipTarget = target;
    dropViewPart(m_tip);
    if (!target)
        return;
    QQmlComponent *component =
        sharedViewPart(qmlEngine(this), QUrl(QStringLiteral("qrc:/Sovra/Contacts/ContactRowTip.qml")));
    m_tip = makeViewPart(component, this, target, {{QStringLiteral("mark"), target == m_mark}}, qmlContext(this));
}

void ContactRowFrame::layoutParts()
{
    // Also while the row is being made: the texts get their widths before they are first
    // laid out, and their places again once they know their heights.
    if (m_layingOut)
        return;
    m_layingOut = true;
    const double w = width();
    const double h = height();
    m_avatar->setY((h - kAvatar) / 2);
    // The trailing part, 8 from the right edge: the mark (16 + 4) before the button.
    const bool shared = m_info.shared();
    const double markWidth = shared ? 16 + 4 : 0;
    const double trailingX = w - 8 - (markWidth + RowIconButton::kSize);
    const double trailingY = (h - RowIconButton::kSize) / 2;
    if (shared)
        m_mark->setPosition(QPointF(trailingX, trailingY));
    if (m_writeButton)
        m_writeButton->setPosition(QPointF(trailingX + markWidth, trailingY));
    // The texts between the avatar and the trailing part, 8 clear of it; centred together
    // as an anchor centres: on a whole pixel, rounded up.
    const double textWidth = trailingX - kTextX - 8;
    const double titleHeight = m_titleText ? m_titleText->height() : 0;
    const double subtitleHeight = m_subtitleText ? m_subtitleText->height() : 0;
    const double titleY = std::floor((h - titleHeight - subtitleHeight) / 2);
    if (m_titleText) {
        m_titleText->setPosition(QPointF(kTextX, titleY));
        m_titleText->setWidth(textWidth);
    }
    if (m_subtitleText) {
        m_subtitleText->setPosition(QPointF(kTextX, titleY + titleHeight));
        m_subtitleText->setWidth(textWidth);
    }
    m_layingOut = false;
}

} // namespace sovra
