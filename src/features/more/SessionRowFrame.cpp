#include "SessionRowFrame.h"
#include "core/widgets/FrameTexts.h"

#include "SessionListView.h"
#include "SessionRows.h"

#include "core/theme/AppColors.h"
#include "core/theme/IconCatalog.h"
#include "core/widgets/ViewParts.h"

#include <QKeyEvent>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>

#include <algorithm>

namespace sovra {

namespace {

/// Shows the icon `name` at `size` pixels in `color` in a Text item, as an icon item does.
void applyIcon(QQuickItem *text, const QString &name, int size, const QColor &color)
{
    const TextProperties &p = TextProperties::of(text);
    QFont font = p.font.read(text).value<QFont>();
    font.setFamily(IconCatalog::family(name));
    font.setPixelSize(size);
    p.font.write(text, font);
    p.color.write(text, color);
    p.text.write(text, IconCatalog::glyph(name));
}

} // namespace

// --- Close button ---------------------------------------------------------------------

SessionCloseButton::SessionCloseButton(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setActiveFocusOnTab(true);
    setImplicitSize(kSize, kSize);
    setSize(QSizeF(kSize, kSize));
    // Nothing of its own to draw until it shows a tint.
    setFlag(ItemHasContents, false);
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, &SessionCloseButton::_applyLook);
}

void SessionCloseButton::setIconText(QQuickItem *text)
{
    if (text == m_iconText)
        return;
    m_iconText = text;
    if (text) {
        // The icon's box centred as anchors centre it: each centre on a whole pixel.
        text->setSize(QSizeF(kIcon, kIcon));
        text->setPosition(QPointF(centreOf(kSize) - centreOf(kIcon), centreOf(kSize) - centreOf(kIcon)));
    }
    _applyLook();
    emit iconTextChanged();
}

void SessionCloseButton::_applyLook()
{
    const AppColors &c = AppColorsBridge::instance()->colors();
    const bool enabled = isEnabled();
    if (m_iconText)
        applyIcon(m_iconText, QStringLiteral("logout"), int(kIcon), enabled ? c.danger : c.textMuted);
    // Drawn from its first tint on (an item cannot drop what it drew by losing its contents).
    if (enabled && (m_pressed || m_visualFocus || m_hovered))
        setFlag(ItemHasContents, true);
    if (flags() & ItemHasContents)
        update();
}

void SessionCloseButton::_set(bool pressed, bool hovered, bool visualFocus)
{
    if (pressed == m_pressed && hovered == m_hovered && visualFocus == m_visualFocus)
        return;
    const bool hoverChanged = hovered != m_hovered;
    m_pressed = pressed;
    m_hovered = hovered;
    m_visualFocus = visualFocus;
    _applyLook();
    emit stateChanged();
    if (hoverChanged)
        _syncTip();
}

void SessionCloseButton::_syncTip()
{
    // A tooltip is a popup of its own: made on the hover that shows it, dropped after it.
    if (m_hovered == bool(m_tip))
        return;
    if (m_tip) {
        dropViewPart(m_tip);
        return;
    }
    QQmlComponent *component =
        sharedViewPart(qmlEngine(this), QUrl(QStringLiteral("qrc:/Sovra/More/SessionCloseTip.qml")));
    m_tip = makeViewPart(component, this, this, {}, qmlContext(this));
}

void SessionCloseButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_pressed)
        return;
    m_inside = true;
    forceActiveFocus(Qt::MouseFocusReason);
    _set(true, m_hovered, m_visualFocus);
}

void SessionCloseButton::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_keyDown)
        return;
    m_inside = contains(event->position());
    _set(m_inside, m_hovered, m_visualFocus);
}

void SessionCloseButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    const bool clicked = m_inside && contains(event->position()) && !m_keyDown;
    m_inside = false;
    if (!m_keyDown)
        _set(false, m_hovered, m_visualFocus);
    if (clicked)
        emit this->clicked();
}

void SessionCloseButton::mouseUngrabEvent()
{
    // Taken over (a flick): no click.
    m_inside = false;
    if (!m_keyDown)
        _set(false, m_hovered, m_visualFocus);
}

void SessionCloseButton::hoverEnterEvent(QHoverEvent *) { _set(m_pressed, true, m_visualFocus); }
void SessionCloseButton::hoverLeaveEvent(QHoverEvent *) { _set(m_pressed, false, m_visualFocus); }

void SessionCloseButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space) {
        event->ignore();
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || m_keyDown)
        return;
    m_keyDown = true;
    _set(true, m_hovered, m_visualFocus);
}

void SessionCloseButton::keyReleaseEvent(QKeyEvent *event)
{
    if (!m_keyDown || event->key() != Qt::Key_Space) {
        event->ignore();
        return;
    }
    event->accept();
    if (event->isAutoRepeat())
        return;
    m_keyDown = false;
    _set(false, m_hovered, m_visualFocus);
    emit clicked();
}

void SessionCloseButton::focusInEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusInEvent(event);
    _set(m_pressed, m_hovered, showsFocus(event->reason()));
}

void SessionCloseButton::focusOutEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusOutEvent(event);
    // A key's press ends without a click when the focus goes.
    const bool pressed = m_keyDown ? false : m_pressed;
    m_keyDown = false;
    _set(pressed, m_hovered, false);
}

void SessionCloseButton::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemEnabledHasChanged) {
        // A disabled button takes no events: whatever it showed ends.
        if (!value.boolValue) {
            m_inside = false;
            m_keyDown = false;
            _set(false, false, m_visualFocus);
        }
        _applyLook();
    }
}

void SessionCloseButton::paint(QPainter *painter)
{
    const AppColors &c = AppColorsBridge::instance()->colors();
    const QColor tint = !isEnabled()                   ? QColor(Qt::transparent)
                        : m_pressed || m_visualFocus ? c.pressed
                        : m_hovered                  ? c.hover
                                                     : QColor(Qt::transparent);
    if (tint.alpha() == 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint);
    painter->drawRoundedRect(QRectF(0, 0, width(), height()), 6, 6);
}

// --- Row ------------------------------------------------------------------------------

SessionRowFrame::SessionRowFrame(QQuickItem *parent) : QQuickItem(parent)
{
    setImplicitSize(320, 56);
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, &SessionRowFrame::_applyGlyph);
}

void SessionRowFrame::setGlyphText(QQuickItem *text)
{
    if (text == m_glyphText)
        return;
    m_glyphText = text;
    if (text) {
        text->setSize(QSizeF(kGlyph, kGlyph));
        text->setX(kPadding);
    }
    _applyGlyph();
    _layout();
    emit partsChanged();
}

void SessionRowFrame::_applyGlyph()
{
    if (!m_glyphText || m_icon.isEmpty())
        return;
    const AppColors &c = AppColorsBridge::instance()->colors();
    applyIcon(m_glyphText, m_icon, int(kGlyph), m_current ? c.accent : c.textMuted);
}

void SessionRowFrame::setRecord(const QVariant &record)
{
    static const QMetaType rowType = QMetaType::fromType<SessionRow>();
    m_record = record;
    const SessionRow *row = record.metaType() == rowType ? static_cast<const SessionRow *>(record.constData()) : nullptr;
    m_title = row ? row->title : QString();
    m_subtitle = row ? row->detail : QString();
    m_icon = row ? row->icon : QString();
    m_current = row && row->current;
    m_busy = row && row->busy;
    setObjectName(QStringLiteral("session_") + (row ? row->id : QString()));
    _applyGlyph();
    _applyTexts();
    _applyButton();
    _layout();
    emit recordChanged();
}

void SessionRowFrame::setStyles(SessionListView *list)
{
    if (list == m_styles)
        return;
    QObject::disconnect(m_stylesConnection);
    m_styles = list;
    if (list)
        m_stylesConnection = connect(list, &SessionListView::stylesChanged, this, [this] {
            _applyTexts();
            _layout();
        });
    _applyTexts();
    _layout();
}

void SessionRowFrame::setTitleText(QQuickItem *text)
{
    if (text == m_titleText)
        return;
    if (m_titleText)
        m_titleText->disconnect(this);
    m_titleText = text;
    if (text)
        connect(text, &QQuickItem::heightChanged, this, &SessionRowFrame::_layout);
    _applyTexts();
    _layout();
    emit partsChanged();
}

void SessionRowFrame::setSubtitleText(QQuickItem *text)
{
    if (text == m_subtitleText)
        return;
    if (m_subtitleText)
        m_subtitleText->disconnect(this);
    m_subtitleText = text;
    if (text)
        connect(text, &QQuickItem::heightChanged, this, &SessionRowFrame::_layout);
    _applyTexts();
    _layout();
    emit partsChanged();
}

void SessionRowFrame::setCloseButton(SessionCloseButton *button)
{
    if (button == m_closeButton)
        return;
    if (m_closeButton)
        m_closeButton->disconnect(this);
    m_closeButton = button;
    if (button)
        connect(button, &SessionCloseButton::clicked, this, &SessionRowFrame::closeRequested);
    _applyButton();
    _layout();
    emit partsChanged();
}

void SessionRowFrame::_applyTexts()
{
    // Written before the texts are first laid out (a Text lays itself out once complete):
    // a row being made sets each value once.
    const SessionListView *st = m_styles;
    if (QQuickItem *text = m_titleText) {
        const TextProperties &p = TextProperties::of(text);
        if (st) {
            p.font.write(text, st->titleFont());
            p.color.write(text, st->titleColor());
            p.lineHeight.write(text, qreal(st->titleLine()));
        }
        p.text.write(text, m_title);
    }
    if (QQuickItem *text = m_subtitleText) {
        const TextProperties &p = TextProperties::of(text);
        if (st) {
            p.font.write(text, st->subtitleFont());
            p.color.write(text, st->subtitleColor());
            p.lineHeight.write(text, qreal(st->subtitleLine()));
        }
        p.text.write(text, m_subtitle);
        text->setVisible(!m_subtitle.isEmpty());
    }
}

void SessionRowFrame::_applyButton()
{
    if (!m_closeButton)
        return;
    m_closeButton->setVisible(!m_current);
    m_closeButton->setEnabled(!m_busy);
}

void SessionRowFrame::_layout()
{
    // Also while the row is being made: the texts get their widths before they are first
    // laid out, and their places again once they know their heights.
    if (m_layingOut)
        return;
    m_layingOut = true;
    const double titleHeight = m_titleText ? m_titleText->height() : 0;
    const double subtitleHeight = m_subtitleText && m_subtitleText->isVisible() ? m_subtitleText->height() : 0;
    const double textsHeight = titleHeight + subtitleHeight;
    setImplicitHeight(std::max(56.0, textsHeight + 20));
    // Inside the padding: 16 on either side, 10 above and below.
    const double innerWidth = width() - 2 * kPadding;
    const double innerHeight = height() - 20;
    const double middle = 10 + centreOf(innerHeight);
    if (m_glyphText)
        m_glyphText->setY(middle - centreOf(kGlyph));
    const bool button = m_closeButton && m_closeButton->isVisible();
    if (m_closeButton)
        m_closeButton->setPosition(QPointF(kPadding + innerWidth - SessionCloseButton::kSize,
                                           middle - centreOf(SessionCloseButton::kSize)));
    const double textX = kPadding + kGlyph + 16;
    const double textWidth = innerWidth - (kGlyph + 16) - (button ? SessionCloseButton::kSize + 8 : 0);
    const double textY = middle - centreOf(textsHeight);
    if (m_titleText) {
        m_titleText->setPosition(QPointF(textX, textY));
        m_titleText->setWidth(textWidth);
    }
    if (m_subtitleText) {
        m_subtitleText->setPosition(QPointF(textX, textY + titleHeight));
        m_subtitleText->setWidth(textWidth);
    }
    m_layingOut = false;
}

void SessionRowFrame::componentComplete()
{
    QQuickItem::componentComplete();
    _applyTexts();
    _applyButton();
    _layout();
}

void SessionRowFrame::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        _layout();
}

} // namespace sovra
