/*
 * A base QQuickItem for list rows that draws its ink and divider as scene-graph rectangle nodes,
 * adds a painted focus ring child the first time it is needed, and routes pointer, hover, key,
 * focus and timer events through one ControlInput member. Each event handler passes the input's
 * result to `_changed`, which (when something changed) refreshes either the drawn ink and ring or
 * a declared ink item, then calls `inputChanged` and emits `stateChanged`. Size changes, new
 * styles and component completion call `applyStyles` and `layoutParts` for subclasses. Taps come
 * from a pointer or key click or from `press()`.
 */
#include "RowFrame.h"
#include "core/widgets/FrameTexts.h"

#include "core/theme/AppColors.h"
#include "core/theme/IconCatalog.h"

#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSGRectangleNode>

namespace sovra {

namespace {

/// The row's focus ring over everything it shows.
class RowFocusRing : public QQuickPaintedItem {
public:
    // z 10 puts the ring above the row's own children at the default z 0; it is painted again on
    // each change of the current colours.
    RowFocusRing(QQuickItem *parent, qreal radius) : QQuickPaintedItem(parent), m_radius(radius)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAntialiasing(true);
        setZ(10);
        connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, [this] { update(); });
    }
    // Stores the new corners and repaints; called when the frame's focusRadius changes after the
    // ring exists.
    void setRadius(qreal radius)
    {
        m_radius = radius;
        update();
    }
    void paint(QPainter *painter) override { paintFocusRing(painter, QRectF(0, 0, width(), height()), m_radius); }

private:
    qreal m_radius;
};

/// The row's ink under everything and its divider.
struct RowNode : QSGNode {
    QSGRectangleNode *ink = nullptr;
    QSGRectangleNode *divider = nullptr;
};

} // namespace

// ItemHasContents is needed for updatePaintNode to run at all; both buttons are accepted here, and
// mousePressEvent narrows them per press.
RowFrame::RowFrame(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    m_input.setInteractive(this, true);
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, &QQuickItem::update);
}

// Turning it off drops any grab and the pressed state so no ink stays stuck; `_changed(true)`
// forces a refresh because inkColor depends on interactive even when no input flag changed.
void RowFrame::setInteractive(bool interactive)
{
    if (interactive == m_input.interactive())
        return;
    m_input.setInteractive(this, interactive);
    setAcceptedMouseButtons(interactive ? Qt::LeftButton | Qt::RightButton : Qt::NoButton);
    if (!interactive) {
        m_input.ungrab();
        m_input.pressed = false;
    }
    emit interactiveChanged();
    _changed(true);
}

// focusableChanged is emitted on every new value, but the look is refreshed only when the input
// reports a state change.
void RowFrame::setFocusable(bool focusable)
{
    if (focusable == m_input.focusable())
        return;
    const bool changed = m_input.setFocusable(this, focusable);
    emit focusableChanged();
    _changed(changed);
}

// Disconnects the old styles from this row only, so a styles object shared by many rows keeps
// driving the others; applyStyles and layoutParts also run when styles is null.
void RowFrame::setStyles(RowStyles *styles)
{
    if (styles == m_styles)
        return;
    if (m_styles)
        m_styles->disconnect(this);
    m_styles = styles;
    if (styles)
        connect(styles, &RowStyles::changed, this, [this] {
            applyStyles();
            layoutParts();
        });
    applyStyles();
    layoutParts();
    emit stylesChanged();
}

void RowFrame::setDividerInset(qreal inset)
{
    if (inset == m_dividerInset)
        return;
    m_dividerInset = inset;
    update();
    emit dividerInsetChanged();
}

// Until the keyboard first focuses the row there is no ring; the stored radius is then passed to
// its constructor.
void RowFrame::setFocusRadius(qreal radius)
{
    if (radius == m_focusRadius)
        return;
    m_focusRadius = radius;
    if (m_ring)
        static_cast<RowFocusRing *>(m_ring)->setRadius(radius);
    emit focusRadiusChanged();
}

// update() lets updatePaintNode drop the drawn ink, which is transparent whenever an ink item is
// set.
void RowFrame::setInkItem(QQuickItem *item)
{
    if (item == m_inkItem)
        return;
    m_inkItem = item;
    _applyInk();
    update();
    emit inkItemChanged();
}

void RowFrame::press()
{
    if (interactive())
        emit tapped();
}

// Does not check interactive; mouseReleaseEvent checks it before calling.
void RowFrame::pointerTap(const QPointF &)
{
    emit tapped();
}

// A no-op until the ring has been made.
void RowFrame::placeFocusRing()
{
    if (!m_ring)
        return;
    const QRectF r = focusRect();
    m_ring->setPosition(r.topLeft());
    m_ring->setSize(r.size());
}

void RowFrame::applyText(QQuickItem *text, const QFont &font, const QColor &color, int line, const QString &value)
{
    const TextProperties &p = TextProperties::of(text);
    writeIfChanged(p.font, text, font);
    writeIfChanged(p.color, text, color);
    if (line > 0)
        writeIfChanged(p.lineHeight, text, qreal(line));
    writeIfChanged(p.text, text, value);
}

// Starts from the Text's current font so its other attributes stay; only the family and pixel size
// are replaced.
void RowFrame::applyIcon(QQuickItem *text, const QString &name, int size, const QColor &color)
{
    const TextProperties &p = TextProperties::of(text);
    QFont font = p.font.read(text).value<QFont>();
    font.setFamily(IconCatalog::family(name));
    font.setPixelSize(size);
    writeIfChanged(p.font, text, font);
    writeIfChanged(p.text, text, IconCatalog::glyph(name));
    writeIfChanged(p.color, text, color);
}

// E.g. pressed or keyboard-focused gives the pressed colour even while hovered; hovered alone
// gives the hover colour.
QColor RowFrame::inkColor() const
{
    if (!interactive())
        return Qt::transparent;
    const AppColors &c = AppColorsBridge::instance()->colors();
    return m_input.pressed || m_input.visualFocus ? c.pressed : m_input.hovered ? c.hover : QColor(Qt::transparent);
}

// The first full pass, once QML has set every declared property.
void RowFrame::componentComplete()
{
    QQuickItem::componentComplete();
    applyStyles();
    layoutParts();
    _applyInk();
}

// Only a change of size matters: ink, divider and ring are in the item's own coordinates, so a
// pure move needs none of this.
void RowFrame::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        layoutParts();
        update();
        placeFocusRing();
    }
}

// With no area the whole node is deleted and null returned; the next call gets a null `old` and
// builds a fresh RowNode.
QSGNode *RowFrame::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<RowNode *>(old);
    if (!node)
        node = new RowNode;
    const QColor ink = m_inkItem ? QColor(Qt::transparent) : inkColor();
    // A transparent ink removes the ink node instead of drawing an invisible rectangle.
    if (ink.alpha() == 0) {
        if (node->ink) {
            node->removeChildNode(node->ink);
            delete node->ink;
            node->ink = nullptr;
        }
    } else {
        if (!node->ink) {
            node->ink = window()->createRectangleNode();
            node->prependChildNode(node->ink);
        }
        node->ink->setRect(inkRect());
        node->ink->setColor(ink);
    }
    // E.g. inset 16 on a 300 x 48 row gives the rect (16, 47.5, 284, 0.5).
    if (m_dividerInset < 0) {
        if (node->divider) {
            node->removeChildNode(node->divider);
            delete node->divider;
            node->divider = nullptr;
        }
    } else {
        if (!node->divider) {
            node->divider = window()->createRectangleNode();
            node->appendChildNode(node->divider);
        }
        node->divider->setRect(QRectF(m_dividerInset, height() - 0.5, width() - m_dividerInset, 0.5));
        node->divider->setColor(AppColorsBridge::instance()->colors().border);
    }
    return node;
}

// Writes the state to the ink item by property name.
void RowFrame::_applyInk()
{
    QQuickItem *ink = m_inkItem;
    if (!ink)
        return;
    ink->setProperty("enabled", interactive());
    ink->setProperty("hovered", m_input.hovered);
    ink->setProperty("focused", m_input.visualFocus);
    ink->setProperty("pressed", m_input.pressed);
}

// The ring is created only when the keyboard focus first shows, then stays and follows
// visualFocus; with an ink item no ring is made or shown.
void RowFrame::_changed(bool changed)
{
    if (!changed)
        return;
    if (!m_inkItem) {
        if (m_input.visualFocus && !m_ring)
            m_ring = new RowFocusRing(this, m_focusRadius);
        if (m_ring) {
            placeFocusRing();
            m_ring->setVisible(m_input.visualFocus);
        }
        update();
    } else {
        _applyInk();
    }
    inputChanged();
    emit stateChanged();
}

void RowFrame::mousePressEvent(QMouseEvent *event)
{
    // The right button and a held press count only while someone listens for them.
    const bool context = isSignalConnected(QMetaMethod::fromSignal(&RowFrame::contextRequested));
    m_input.buttons = context ? Qt::LeftButton | Qt::RightButton : Qt::LeftButton;
    m_input.holds = isSignalConnected(QMetaMethod::fromSignal(&RowFrame::held));
    bool changed = m_input.press(this, event);
    // The pointer is on the row while it presses it, and hides the keyboard's focus ring
    // until a key is used again.
    if (changed) {
        m_input.hover(true);
        m_input.visualFocus = false;
    }
    _changed(changed);
}

void RowFrame::mouseMoveEvent(QMouseEvent *event) { _changed(m_input.move(this, event)); }

// A release outside the row ends the hover that the press set; signals go out only after the state
// is refreshed, and only for a click on an interactive row.
void RowFrame::mouseReleaseEvent(QMouseEvent *event)
{
    bool clicked = false;
    bool changed = m_input.release(this, event, clicked);
    if (event->isAccepted() && !contains(event->position()) && m_input.hovered)
        changed |= m_input.hover(false);
    _changed(changed);
    if (!clicked || !interactive())
        return;
    // The right button reaches a click only when contextRequested had a receiver at the press.
    if (event->button() == Qt::RightButton)
        emit contextRequested(event->position());
    else
        pointerTap(event->position());
}

void RowFrame::mouseUngrabEvent() { _changed(m_input.ungrab()); }
void RowFrame::hoverEnterEvent(QHoverEvent *) { _changed(m_input.hover(true)); }
void RowFrame::hoverLeaveEvent(QHoverEvent *) { _changed(m_input.hover(false)); }

void RowFrame::keyPressEvent(QKeyEvent *event)
{
    bool changed = m_input.keyPress(event);
    // A press key used while the pointer's focus is here shows the focus again.
    if (event->isAccepted() && !m_input.visualFocus && hasActiveFocus()) {
        m_input.visualFocus = true;
        changed = true;
    }
    _changed(changed);
}

// A press key's click comes with its release, not its press.
void RowFrame::keyReleaseEvent(QKeyEvent *event)
{
    bool clicked = false;
    _changed(m_input.keyRelease(event, clicked));
    if (clicked && interactive())
        emit tapped();
}

// Timers that are not the input's hold timer go on to the base class.
void RowFrame::timerEvent(QTimerEvent *event)
{
    bool held = false;
    if (!m_input.holdTimer(event, held)) {
        QQuickItem::timerEvent(event);
        return;
    }
    if (held && interactive())
        emit this->held(m_input.pressPosition());
}

// The base handler runs first, then the input takes the focus reason.
void RowFrame::focusInEvent(QFocusEvent *event)
{
    QQuickItem::focusInEvent(event);
    _changed(m_input.focus(true, event->reason()));
}

void RowFrame::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    _changed(m_input.focus(false, event->reason()));
}

} // namespace sovra
