/*
 * A small painted icon button for rows: it paints a rounded tint, the focus ring and, when no Text
 * item is handed over, its icon glyph centred. With a declared Text item as `iconText`, the glyph
 * goes into that item through RowFrame::applyIcon and the button paints only its tint and ring.
 * Input runs through a ControlInput as in RowFrame, and each change refreshes the look, emits
 * stateChanged and creates or drops the tooltip popup. A pointer or key click and `press()` emit
 * `clicked`.
 */
#include "RowIconButton.h"
#include "core/widgets/FrameTexts.h"
#include "RowFrame.h"
#include "core/widgets/painted/ViewParts.h"

#include "core/theme/AppColors.h"
#include "core/theme/IconCatalog.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>

namespace sovra {

// Centres the glyph by its advance and by ascent plus descent; e.g. box y 0, height 24, ascent 15,
// descent 5 gives top 2 and the baseline at 17.
void paintRowIcon(QPainter *painter, const QString &name, int size, const QColor &color, const QRectF &box)
{
    QFont font(IconCatalog::family(name));
    font.setPixelSize(size);
    const QString glyph = IconCatalog::glyph(name);
    const QFontMetricsF metrics(font);
    const double x = box.x() + (box.width() - metrics.horizontalAdvance(glyph)) / 2;
    const double top = box.y() + (box.height() - (metrics.ascent() + metrics.descent())) / 2;
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(QPointF(x, top + metrics.ascent()), glyph);
}

// Only the left button; the item starts square at kSize, both implicit and actual.
RowIconButton::RowIconButton(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    m_input.setInteractive(this, true);
    setImplicitSize(kSize, kSize);
    setSize(QSizeF(kSize, kSize));
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, &RowIconButton::_applyLook);
}

// Turning contents off before any tint leaves only the Text item showing the icon.
void RowIconButton::setIconText(QQuickItem *text)
{
    if (text == m_iconText)
        return;
    m_iconText = text;
    if (text) {
        // Nothing of its own to draw until it shows a tint.
        if (!m_input.pressed && !m_input.hovered && !m_input.visualFocus)
            setFlag(ItemHasContents, false);
        // The icon's box centred as anchors centre it: each centre on a whole pixel.
        text->setSize(QSizeF(kIcon, kIcon));
        text->setPosition(QPointF(centreOf(kSize) - centreOf(kIcon), centreOf(kSize) - centreOf(kIcon)));
    }
    _applyLook();
    emit iconTextChanged();
}

// Disabled wins over tone: a disabled Danger button is muted, not red.
QColor RowIconButton::_iconColour() const
{
    const AppColors &c = AppColorsBridge::instance()->colors();
    return !isEnabled() ? c.textMuted : m_tone == Tone::Danger ? c.danger : c.textSecondary;
}

void RowIconButton::_applyLook()
{
    if (m_iconText && !m_iconName.isEmpty())
        RowFrame::applyIcon(m_iconText, m_iconName, int(kIcon), _iconColour());
    // Drawn from its first tint on (an item cannot drop what it drew by losing its contents).
    if ((isEnabled() && (m_input.pressed || m_input.hovered)) || m_input.visualFocus)
        setFlag(ItemHasContents, true);
    // An item without contents is not repainted; nothing of its own would show.
    if (flags() & ItemHasContents)
        update();
}

void RowIconButton::setIconName(const QString &name)
{
    if (name == m_iconName)
        return;
    m_iconName = name;
    _applyLook();
    emit iconNameChanged();
}

void RowIconButton::setTone(Tone tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    _applyLook();
    emit toneChanged();
}

void RowIconButton::setToolTip(const QString &text)
{
    if (text == m_toolTip)
        return;
    m_toolTip = text;
    emit toolTipChanged();
}

// Checks enabled itself, since an accessible action can arrive on a disabled item that takes no
// pointer or key events.
void RowIconButton::press()
{
    if (isEnabled())
        emit clicked();
}

void RowIconButton::_changed(bool changed)
{
    if (!changed)
        return;
    _applyLook();
    emit stateChanged();
    _syncTip();
}

void RowIconButton::_syncTip()
{
    // A tooltip is a popup of its own: made on the hover that shows it, dropped after it.
    const bool shown = m_input.hovered && !m_toolTip.isEmpty();
    // Nothing to do when the popup already matches the hover.
    if (shown == bool(m_tip))
        return;
    if (m_tip) {
        dropViewPart(m_tip);
        return;
    }
    // The component is shared through sharedViewPart; each popup is made with the tooltip's text
    // at that moment.
    QQmlComponent *component = sharedViewPart(qmlEngine(this), QUrl(QStringLiteral("qrc:/Sovra/RowTip.qml")));
    m_tip = makeViewPart(component, this, this, {{QStringLiteral("text"), m_toolTip}}, qmlContext(this));
}

void RowIconButton::mousePressEvent(QMouseEvent *event) { _changed(m_input.press(this, event)); }
void RowIconButton::mouseMoveEvent(QMouseEvent *event) { _changed(m_input.move(this, event)); }

void RowIconButton::mouseReleaseEvent(QMouseEvent *event)
{
    bool clicked = false;
    _changed(m_input.release(this, event, clicked));
    if (clicked)
        emit this->clicked();
}

void RowIconButton::mouseUngrabEvent() { _changed(m_input.ungrab()); }
void RowIconButton::hoverEnterEvent(QHoverEvent *) { _changed(m_input.hover(true)); }
void RowIconButton::hoverLeaveEvent(QHoverEvent *) { _changed(m_input.hover(false)); }
void RowIconButton::keyPressEvent(QKeyEvent *event) { _changed(m_input.keyPress(event)); }

void RowIconButton::keyReleaseEvent(QKeyEvent *event)
{
    bool clicked = false;
    _changed(m_input.keyRelease(event, clicked));
    if (clicked)
        emit this->clicked();
}

void RowIconButton::focusInEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusInEvent(event);
    _changed(m_input.focus(true, event->reason()));
}

void RowIconButton::focusOutEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusOutEvent(event);
    _changed(m_input.focus(false, event->reason()));
}

void RowIconButton::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemEnabledHasChanged) {
        // A disabled button takes no events: a press or hover it showed ends.
        if (!value.boolValue)
            _changed(m_input.ungrab() | m_input.hover(false));
        // The icon takes the muted or normal colour for the new enabled state.
        _applyLook();
    }
}

void RowIconButton::paint(QPainter *painter)
{
    const AppColors &c = AppColorsBridge::instance()->colors();
    const bool enabled = isEnabled();
    // Disabled shows no tint; pressed or keyboard focus beats hover.
    const QColor tint = !enabled                                  ? QColor(Qt::transparent)
                        : m_input.pressed || m_input.visualFocus ? c.pressed
                        : m_input.hovered                         ? c.hover
                                                                  : QColor(Qt::transparent);
    const QRectF box(0, 0, width(), height());
    if (tint.alpha() > 0) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tint);
        painter->drawRoundedRect(box, 6, 6);
    }
    // The ring is drawn after the tint so it stays on top.
    if (m_input.visualFocus)
        paintFocusRing(painter, box, 6);
    // With a handed-over Text item the icon is that item's, so nothing more is painted here.
    if (m_iconName.isEmpty() || m_iconText)
        return;
    // The icon's box centred as anchors centre it: each centre on a whole pixel.
    const QPointF at(centreOf(width()) - centreOf(kIcon), centreOf(height()) - centreOf(kIcon));
    paintRowIcon(painter, m_iconName, int(kIcon), _iconColour(), QRectF(at, QSizeF(kIcon, kIcon)));
}

} // namespace sovra
