/*
 * Paints a chat message's time and, on the user's own messages, a delivery glyph, all within one
 * painted item. Setters store the message, side, font and texts. refresh derives the time string
 * and delivery from them, relayout measures the time and sets the implicit size, and paint draws
 * from these cached values. Nothing is derived before componentComplete, which runs the first
 * refresh. contentChanged is the single notifier for every derived property: it fires when the
 * time or delivery changes, when the side changes, and when the palette does.
 */
#include "MessageMetaItem.h"

#include "core/theme/AppColors.h"
#include "core/theme/IconCatalog.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace sovra {

namespace {

/// The mark's icon font at `size` pixels, as an icon item of that size draws it.
QFont markFont(const QString &name, int size)
{
    // The family is looked up per glyph name, so each mark can come from its own icon font.
    QFont font(IconCatalog::family(name));
    font.setPixelSize(size);
    return font;
}

} // namespace

MessageMetaItem::MessageMetaItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    m_timeLayout.setTextFormat(Qt::PlainText);
    m_timeLayout.setPerformanceHint(QStaticText::AggressiveCaching);
    // The palette in effect: the colours change with it, nothing else does.
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, [this]() {
        // Only colours depend on the palette, so readers are told and the item repaints, but the
        // size is not measured again.
        emit contentChanged();
        update();
    });
}

void MessageMetaItem::setMessage(const QVariant &message)
{
    m_message = message;
    // Emitted on every set, even of the same message; refresh still emits contentChanged only when
    // the time or delivery differ.
    emit messageChanged();
    refresh();
}

void MessageMetaItem::setMine(bool mine)
{
    if (mine == m_mine)
        return;
    m_mine = mine;
    emit mineChanged();
    // The side changes the width (gap and mark) and the colours but not the time or delivery, so a
    // relayout is enough without refresh.
    relayout();
    emit contentChanged();
}

void MessageMetaItem::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    emit fontChanged();
    refresh();
}

void MessageMetaItem::setTexts(LObject *texts)
{
    const bool changed = texts != m_texts;
    m_texts = texts;
    if (changed)
        emit textsChanged();
    // Runs even for the same pointer, so a binding that sets the texts again after a language
    // change formats the time again.
    refresh();
}

void MessageMetaItem::setContent(const QVariant &message, bool mine, const QFont &font, LObject *texts)
{
    m_message = message;
    const bool mineChanged = mine != m_mine;
    const bool fontChanged = font != m_font;
    const bool textsChanged = texts != m_texts;
    m_mine = mine;
    m_font = font;
    m_texts = texts;
    emit messageChanged();
    if (mineChanged)
        emit this->mineChanged();
    if (fontChanged)
        emit this->fontChanged();
    if (textsChanged)
        emit this->textsChanged();
    // refresh() tells of a new time or mark; a new side alone changes the colours.
    if (!refresh() && mineChanged)
        emit contentChanged();
}

QString MessageMetaItem::markName() const
{
    switch (m_delivery) {
    case ChatViews::Delivery::Sending:
        return QStringLiteral("schedule_outlined");
    case ChatViews::Delivery::Read:
        return QStringLiteral("done_all");
    case ChatViews::Delivery::Failed:
        return QStringLiteral("error_outline");
    case ChatViews::Delivery::Sent:
        break;
    }
    // Sent leaves the switch and gets the single tick.
    return QStringLiteral("done");
}

QColor MessageMetaItem::textColor() const
{
    const AppColors &colors = AppColorsBridge::instance()->colors();
    if (!m_mine)
        return colors.textMuted;
    QColor tone = colors.onBubbleMine;
    tone.setAlphaF(0.65f);
    return tone;
}

QColor MessageMetaItem::markColor() const
{
    const AppColors &colors = AppColorsBridge::instance()->colors();
    switch (m_delivery) {
    case ChatViews::Delivery::Read:
        return colors.readTick;
    case ChatViews::Delivery::Failed:
        return colors.danger;
    default:
        // Sending and Sent marks take the time's colour, so they follow the side's rule.
        return textColor();
    }
}

void MessageMetaItem::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    // refresh and relayout do nothing before completion, so properties set from QML until now were
    // only stored.
    refresh();
}

bool MessageMetaItem::refresh()
{
    if (!isComponentComplete())
        return false;
    // Only a QVariant holding exactly a ChatMessage is read; undefined or any other type leaves
    // message null, giving an empty time and delivery Sent.
    const auto *message = m_message.isValid() ? static_cast<const ChatMessage *>(
                              m_message.metaType() == QMetaType::fromType<ChatMessage>()
                                  ? m_message.constData() : nullptr)
                                              : nullptr;
    QString time;
    ChatViews::Delivery delivery = ChatViews::Delivery::Sent;
    if (message) {
        // Without texts the time stays empty while the delivery is still derived, so paint draws
        // only the mark.
        if (m_texts)
            time = messageTimeText(message->createdAt(), m_texts->l());
        delivery = ChatViews::Delivery(int(deliveryOf(*message)));
    }
    const bool changed = time != m_time || delivery != m_delivery;
    m_time = time;
    m_delivery = delivery;
    // Runs even when nothing changed, because a font change reaches the layout only through
    // refresh.
    relayout();
    if (changed)
        emit contentChanged();
    return changed;
}

void MessageMetaItem::relayout()
{
    if (!isComponentComplete())
        return;
    const QFontMetricsF metrics(m_font);
    // As a text item measures one line of plain text: its advance, and the line's height
    // rounded up to whole pixels.
    m_timeLayout.setText(m_time);
    m_timeLayout.prepare(QTransform(), m_font);
    m_timeWidth = m_timeLayout.size().width();
    // Example: a line height of 15.2 px gives m_timeHeight 16.
    m_timeHeight = std::ceil(metrics.height());
    m_timeAscent = metrics.ascent();
    const double mark = markSize();
    // Example: a 30 px wide time with a 14 px tick gives an own message 30 + 3 + 14 = 47 by 3 +
    // max(16, 14) = 19, and someone else's message 30 by 19.
    setImplicitSize(m_mine ? m_timeWidth + kGap + mark : m_timeWidth,
                    kTop + (m_mine ? std::max(m_timeHeight, mark) : m_timeHeight));
    update();
}

void MessageMetaItem::paint(QPainter *painter)
{
    // For own messages this is the taller of the time and the mark; otherwise it is the time's
    // height.
    const double lineHeight = implicitHeight() - kTop;
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (!m_time.isEmpty()) {
        painter->setFont(m_font);
        painter->setPen(textColor());
        // Own messages centre the time in the line: a 16 px time with a 14 px mark gives y = 3.
        const double y = m_mine ? kTop + (lineHeight - m_timeHeight) / 2 : kTop;
        painter->drawStaticText(QPointF(0, y), m_timeLayout);
    }
    if (!m_mine)
        return;
    const QString name = markName();
    const int size = markSize();
    painter->setFont(markFont(name, size));
    painter->setPen(markColor());
    // A square of the mark's size, vertically centred: a 13 px clock beside a 16 px line has its
    // top at 3 + 1.5 = 4.5.
    const QRectF box(m_timeWidth + kGap, kTop + (lineHeight - size) / 2, size, size);
    painter->drawText(box, Qt::AlignCenter, IconCatalog::glyph(name));
}

} // namespace sovra
