/*
 * Lays out and styles one session row in C++: the row is handed its glyph, title and subtitle Text
 * items and a SessionCloseButton through setters, and writes their fonts, colors, texts, sizes and
 * positions itself. setRecord unpacks a SessionRow, the SessionListView from setStyles supplies
 * the text styles, and color changes from AppColorsBridge reapply the icons. Every change to the
 * record, the styles, the parts or the size ends in _layout, which centres everything on one
 * vertical middle and grows the implicit height with the texts. The close button turns its input
 * state into a painted tint, a focus ring, a tooltip part and a clicked signal.
 */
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
    // The current font is read first, so its other attributes survive while the family and pixel
    // size change.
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
        // Places the icon so its centre matches the button's.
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
    if ((enabled && (m_input.pressed || m_input.hovered)) || m_input.visualFocus)
        setFlag(ItemHasContents, true);
    if (flags() & ItemHasContents)
        update();
}

void SessionCloseButton::_changed(bool changed)
{
    // Inputs that changed nothing emit nothing. Otherwise the look updates first, then the signal,
    // then the tooltip.
    if (!changed)
        return;
    _applyLook();
    emit stateChanged();
    _syncTip();
}

void SessionCloseButton::_syncTip()
{
    // A tooltip is a popup of its own: made on the hover that shows it, dropped after it.
    if (m_input.hovered == bool(m_tip))
        return;
    if (m_tip) {
        dropViewPart(m_tip);
        return;
    }
    QQmlComponent *component =
        sharedViewPart(qmlEngine(this), QUrl(QStringLiteral("qrc:/Sovra/More/SessionCloseTip.qml")));
    m_tip = makeViewPart(component, this, this, {}, qmlContext(this));
}

void SessionCloseButton::mousePressEvent(QMouseEvent *event) { _changed(m_input.press(this, event)); }
void SessionCloseButton::mouseMoveEvent(QMouseEvent *event) { _changed(m_input.move(this, event)); }

void SessionCloseButton::mouseReleaseEvent(QMouseEvent *event)
{
    bool clicked = false;
    // The press state is updated before clicked is emitted, so listeners see the released look.
    _changed(m_input.release(this, event, clicked));
    if (clicked)
        emit this->clicked();
}

void SessionCloseButton::mouseUngrabEvent() { _changed(m_input.ungrab()); }
void SessionCloseButton::hoverEnterEvent(QHoverEvent *) { _changed(m_input.hover(true)); }
void SessionCloseButton::hoverLeaveEvent(QHoverEvent *) { _changed(m_input.hover(false)); }
void SessionCloseButton::keyPressEvent(QKeyEvent *event) { _changed(m_input.keyPress(event)); }

void SessionCloseButton::keyReleaseEvent(QKeyEvent *event)
{
    bool clicked = false;
    _changed(m_input.keyRelease(event, clicked));
    if (clicked)
        emit this->clicked();
}

void SessionCloseButton::focusInEvent(QFocusEvent *event)
{
    // The base class handles focus first; the focus reason lets m_input decide whether focus shows
    // visually.
    QQuickPaintedItem::focusInEvent(event);
    _changed(m_input.focus(true, event->reason()));
}

void SessionCloseButton::focusOutEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusOutEvent(event);
    _changed(m_input.focus(false, event->reason()));
}

void SessionCloseButton::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemEnabledHasChanged) {
        // A disabled button takes no events: a press or hover it showed ends.
        if (!value.boolValue) {
            // A bitwise | so that hover(false) runs even when ungrab already reported a change; ||
            // would skip it.
            const bool changed = m_input.ungrab() | m_input.hover(false);
            if (changed)
                emit stateChanged();
            _syncTip();
        }
        // Runs on both enable and disable, so the icon switches between the danger and muted
        // colors.
        _applyLook();
    }
}

void SessionCloseButton::paint(QPainter *painter)
{
    const AppColors &c = AppColorsBridge::instance()->colors();
    const bool enabled = isEnabled();
    // Disabled gives no tint; a press or visual focus gives the pressed color, hover alone the
    // hover color. Focus also gets a ring.
    const QColor tint = !enabled                                    ? QColor(Qt::transparent)
                        : m_input.pressed || m_input.visualFocus ? c.pressed
                        : m_input.hovered                         ? c.hover
                                                                  : QColor(Qt::transparent);
    const QRectF box(0, 0, width(), height());
    if (tint.alpha() != 0) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tint);
        painter->drawRoundedRect(box, 6, 6);
    }
    if (m_input.visualFocus)
        paintFocusRing(painter, box, 6);
}

// --- Row ------------------------------------------------------------------------------

SessionRowFrame::SessionRowFrame(QQuickItem *parent) : QQuickItem(parent)
{
    // 56 is also the minimum height _layout keeps.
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
        // Only x is fixed here; y follows the row's middle in _layout.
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
    // Anything other than a SessionRow clears every field, leaving the object name as "session_".
    const SessionRow *row = record.metaType() == rowType ? static_cast<const SessionRow *>(record.constData()) : nullptr;
    m_title = row ? row->title : QString();
    m_subtitle = row ? row->detail : QString();
    m_icon = row ? row->icon : QString();
    // The current session gets the accent glyph and no close button (_applyButton), and a busy one
    // gets a disabled button.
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
    // Drops the old list's connection, so a list that was swapped out no longer restyles this row.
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
    // Removes every connection from the old text to this row, including its heightChanged
    // relayout.
    if (m_titleText)
        m_titleText->disconnect(this);
    m_titleText = text;
    // A height change moves the block's middle and the subtitle's place, so it relays out.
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
        // Hidden when empty, so _layout counts its height as 0 and centres the title alone.
        text->setVisible(!m_subtitle.isEmpty());
    }
}

void SessionRowFrame::_applyButton()
{
    if (!m_closeButton)
        return;
    // The current session is hidden, not just disabled.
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
    // For example, a title of 20 and a subtitle of 16 give 36 + 20 = 56, so 56; 24 and 34 give 78.
    setImplicitHeight(std::max(56.0, textsHeight + 20));
    // Inside the padding: 16 on either side, 10 above and below.
    const double innerWidth = width() - 2 * kPadding;
    // Uses the actual height, not the implicit one, so a row given a fixed height still centres
    // within it.
    const double innerHeight = height() - 20;
    const double middle = 10 + centreOf(innerHeight);
    if (m_glyphText)
        m_glyphText->setY(middle - centreOf(kGlyph));
    const bool button = m_closeButton && m_closeButton->isVisible();
    if (m_closeButton)
        m_closeButton->setPosition(QPointF(kPadding + innerWidth - SessionCloseButton::kSize,
                                           middle - centreOf(SessionCloseButton::kSize)));
    const double textX = kPadding + kGlyph + 16;
    // With a width of 320, innerWidth is 288, from which the glyph with its gap and, when the
    // button is shown, the button plus 8 are taken.
    const double textWidth = innerWidth - (kGlyph + 16) - (button ? SessionCloseButton::kSize + 8 : 0);
    // Title and subtitle are centred as one block, with the subtitle directly under the title.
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
    // Applied again once complete, as the Text items may have been set before the row's own
    // properties were.
    QQuickItem::componentComplete();
    _applyTexts();
    _applyButton();
    _layout();
}

void SessionRowFrame::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only a size change relays out; a plain move needs nothing, since the children are placed
    // relative to the row.
    if (newGeometry.size() != oldGeometry.size())
        _layout();
}

} // namespace sovra
