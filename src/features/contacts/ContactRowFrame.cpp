#include "ContactRowFrame.h"
#include "core/widgets/FrameTexts.h"

#include "ContactsModel.h"

#include "core/theme/AppColors.h"
#include "core/theme/IconCatalog.h"
#include "core/widgets/ViewParts.h"
#include "features/mail/MailRowFrame.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRectangleNode>

#include <cmath>

namespace sovra {

namespace {

/// Draws the icon `name` at `size` pixels in `color` where an icon item of the box's size
/// (a Text centred both ways) draws it.
void paintIcon(QPainter *painter, const QString &name, int size, const QColor &color, const QRectF &box)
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

} // namespace

// --- Text styles ----------------------------------------------------------------------

ContactRowTextStyles &ContactRowTextStyles::of(QObject *source)
{
    static auto *styles = new ContactRowTextStyles();
    styles->follow(source);
    return *styles;
}

void ContactRowTextStyles::read(const QObject *s)
{
    titleFont = s->property("titleFont").value<QFont>();
    titleColor = s->property("titleColor").value<QColor>();
    titleLine = s->property("titleLine").toInt();
    subtitleFont = s->property("subtitleFont").value<QFont>();
    subtitleColor = s->property("subtitleColor").value<QColor>();
    subtitleLine = s->property("subtitleLine").toInt();
}

// --- Write button ---------------------------------------------------------------------

ContactWriteButton::ContactWriteButton(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    m_input.setInteractive(this, true);
    setImplicitSize(kSize, kSize);
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, [this] { update(); });
}

void ContactWriteButton::_changed(bool changed)
{
    if (!changed)
        return;
    update();
    emit stateChanged();
}

void ContactWriteButton::mousePressEvent(QMouseEvent *event) { _changed(m_input.press(this, event)); }
void ContactWriteButton::mouseMoveEvent(QMouseEvent *event) { _changed(m_input.move(this, event)); }

void ContactWriteButton::mouseReleaseEvent(QMouseEvent *event)
{
    bool clicked = false;
    _changed(m_input.release(this, event, clicked));
    if (clicked)
        emit this->clicked();
}

void ContactWriteButton::mouseUngrabEvent() { _changed(m_input.ungrab()); }
void ContactWriteButton::hoverEnterEvent(QHoverEvent *) { _changed(m_input.hover(true)); }
void ContactWriteButton::hoverLeaveEvent(QHoverEvent *) { _changed(m_input.hover(false)); }
void ContactWriteButton::keyPressEvent(QKeyEvent *event) { _changed(m_input.keyPress(event)); }

void ContactWriteButton::keyReleaseEvent(QKeyEvent *event)
{
    bool clicked = false;
    _changed(m_input.keyRelease(event, clicked));
    if (clicked)
        emit this->clicked();
}

void ContactWriteButton::focusInEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusInEvent(event);
    _changed(m_input.focus(true, event->reason()));
}

void ContactWriteButton::focusOutEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusOutEvent(event);
    _changed(m_input.focus(false, event->reason()));
}

void ContactWriteButton::paint(QPainter *painter)
{
    const AppColors &c = AppColorsBridge::instance()->colors();
    const QColor tint = m_input.pressed || m_input.visualFocus ? c.pressed
                        : m_input.hovered                     ? c.hover
                                                              : QColor(Qt::transparent);
    if (tint.alpha() > 0) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tint);
        painter->drawRoundedRect(QRectF(0, 0, width(), height()), 6, 6);
    }
    if (m_input.visualFocus)
        paintFocusRing(painter, QRectF(0, 0, width(), height()), 6);
    // The icon's box (19) centred as anchors centre it: each centre on a whole pixel.
    const double box = 19;
    const QPointF at(centreOf(width()) - centreOf(box), centreOf(height()) - centreOf(box));
    paintIcon(painter, QStringLiteral("edit_outlined"), int(box), c.textSecondary, QRectF(at, QSizeF(box, box)));
}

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
    paintIcon(painter, QStringLiteral("business"), 16, AppColorsBridge::instance()->colors().textMuted,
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

namespace {

/// The row's focus ring over everything it shows, made the first time the keyboard brings
/// the focus to the row.
class RowFocusRing : public QQuickPaintedItem {
public:
    explicit RowFocusRing(QQuickItem *parent) : QQuickPaintedItem(parent)
    {
        setAntialiasing(true);
        setZ(10);
        connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, [this] { update(); });
    }
    void paint(QPainter *painter) override { paintFocusRing(painter, QRectF(0, 0, width(), height()), 0); }
};

/// The row's ink under everything and its divider.
struct RowNode : QSGNode {
    QSGRectangleNode *ink = nullptr;
    QSGRectangleNode *divider = nullptr;
};

} // namespace

ContactRowFrame::ContactRowFrame(QQuickItem *parent)
    : QQuickItem(parent), m_avatar(new MailRowAvatar(this)), m_mark(new ContactSharedMark(this))
{
    m_mark->setVisible(false);
    connect(m_mark, &ContactSharedMark::hoveredChanged, this, &ContactRowFrame::_syncTip);
    setFlag(ItemHasContents, true);
    setAcceptedMouseButtons(Qt::LeftButton);
    m_input.setInteractive(this, true);
    setImplicitSize(360, 72);
    m_avatar->setSize(kAvatar);
    m_avatar->setWidth(kAvatar);
    m_avatar->setHeight(kAvatar);
    m_avatar->setX(16);
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, &QQuickItem::update);
}

void ContactRowFrame::setInfo(const QVariant &info)
{
    static const QMetaType rowType = QMetaType::fromType<ContactListRow>();
    m_info = info;
    const ContactListRow *row =
        info.metaType() == rowType ? static_cast<const ContactListRow *>(info.constData()) : nullptr;
    m_title = row ? row->title : QString();
    m_subtitle = row ? row->subtitle : QString();
    m_email = row ? row->email() : QString();
    const bool shared = row && row->shared();
    if (shared != m_shared) {
        m_shared = shared;
        m_input.setInteractive(this, !shared);
        update();
    }
    m_avatar->setName(m_title);
    m_avatar->setEmail(m_email);
    _applyTexts();
    _syncMark();
    _layout();
    emit infoChanged();
}

void ContactRowFrame::setStyles(QObject *styles)
{
    if (styles == m_styles)
        return;
    QObject::disconnect(m_stylesConnection);
    m_styles = styles;
    if (styles)
        m_stylesConnection =
            connect(&ContactRowTextStyles::of(styles), &ContactRowTextStyles::changed, this, [this] {
                _applyTexts();
                _layout();
            });
    _applyTexts();
    _layout();
    emit stylesChanged();
}

void ContactRowFrame::setTitleText(QQuickItem *text)
{
    if (text == m_titleText)
        return;
    if (m_titleText)
        m_titleText->disconnect(this);
    m_titleText = text;
    if (text)
        connect(text, &QQuickItem::heightChanged, this, &ContactRowFrame::_layout);
    _applyTexts();
    _layout();
    emit textsChanged();
}

void ContactRowFrame::setSubtitleText(QQuickItem *text)
{
    if (text == m_subtitleText)
        return;
    if (m_subtitleText)
        m_subtitleText->disconnect(this);
    m_subtitleText = text;
    if (text)
        connect(text, &QQuickItem::heightChanged, this, &ContactRowFrame::_layout);
    _applyTexts();
    _layout();
    emit textsChanged();
}

void ContactRowFrame::setWriteButton(ContactWriteButton *button)
{
    if (button == m_writeButton)
        return;
    if (m_writeButton)
        m_writeButton->disconnect(this);
    m_writeButton = button;
    if (button) {
        button->setSize(QSizeF(ContactWriteButton::kSize, ContactWriteButton::kSize));
        connect(button, &ContactWriteButton::clicked, this, &ContactRowFrame::writeRequested);
        connect(button, &ContactWriteButton::stateChanged, this, &ContactRowFrame::_syncTip);
    }
    _layout();
    emit writeButtonChanged();
}

void ContactRowFrame::_applyTexts()
{
    // Written before the texts are first laid out (a Text lays itself out once complete):
    // a row being made sets each value once.
    const ContactRowTextStyles *st = m_styles ? &ContactRowTextStyles::of(m_styles) : nullptr;
    if (QQuickItem *text = m_titleText) {
        const TextProperties &p = TextProperties::of(text);
        if (st) {
            p.font.write(text, st->titleFont);
            p.color.write(text, st->titleColor);
            p.lineHeight.write(text, qreal(st->titleLine));
        }
        p.text.write(text, m_title);
    }
    if (QQuickItem *text = m_subtitleText) {
        const TextProperties &p = TextProperties::of(text);
        if (st) {
            p.font.write(text, st->subtitleFont);
            p.color.write(text, st->subtitleColor);
            p.lineHeight.write(text, qreal(st->subtitleLine));
        }
        p.text.write(text, m_subtitle);
    }
}

void ContactRowFrame::_syncMark()
{
    m_mark->setVisible(m_shared);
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

void ContactRowFrame::componentComplete()
{
    QQuickItem::componentComplete();
    _applyTexts();
    _syncMark();
    _layout();
}

void ContactRowFrame::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        _layout();
        update();
        if (m_ring)
            m_ring->setSize(newGeometry.size());
    }
}

void ContactRowFrame::_layout()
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
    const double markWidth = m_shared ? 16 + 4 : 0;
    const double trailingX = w - 8 - (markWidth + ContactWriteButton::kSize);
    const double trailingY = (h - ContactWriteButton::kSize) / 2;
    if (m_shared)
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

QColor ContactRowFrame::ink() const
{
    if (m_shared)
        return Qt::transparent;
    const AppColors &c = AppColorsBridge::instance()->colors();
    return m_input.pressed || m_input.visualFocus ? c.pressed : m_input.hovered ? c.hover : QColor(Qt::transparent);
}

QSGNode *ContactRowFrame::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<RowNode *>(old);
    if (!node)
        node = new RowNode;
    const QColor ink = this->ink();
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
        node->ink->setRect(boundingRect());
        node->ink->setColor(ink);
    }
    if (!node->divider) {
        node->divider = window()->createRectangleNode();
        node->appendChildNode(node->divider);
    }
    node->divider->setRect(QRectF(kTextX, height() - 0.5, width() - kTextX, 0.5));
    node->divider->setColor(AppColorsBridge::instance()->colors().border);
    return node;
}

void ContactRowFrame::_changed(bool changed)
{
    if (!changed)
        return;
    if (m_input.visualFocus && !m_ring)
        m_ring = new RowFocusRing(this);
    if (m_ring) {
        m_ring->setSize(size());
        m_ring->setVisible(m_input.visualFocus);
    }
    update();
    emit stateChanged();
}

void ContactRowFrame::mousePressEvent(QMouseEvent *event) { _changed(m_input.press(this, event)); }
void ContactRowFrame::mouseMoveEvent(QMouseEvent *event) { _changed(m_input.move(this, event)); }

void ContactRowFrame::mouseReleaseEvent(QMouseEvent *event)
{
    bool clicked = false;
    _changed(m_input.release(this, event, clicked));
    if (clicked && !m_shared)
        emit editRequested();
}

void ContactRowFrame::mouseUngrabEvent() { _changed(m_input.ungrab()); }
void ContactRowFrame::hoverEnterEvent(QHoverEvent *) { _changed(m_input.hover(true)); }
void ContactRowFrame::hoverLeaveEvent(QHoverEvent *) { _changed(m_input.hover(false)); }
void ContactRowFrame::keyPressEvent(QKeyEvent *event) { _changed(m_input.keyPress(event)); }

void ContactRowFrame::keyReleaseEvent(QKeyEvent *event)
{
    bool clicked = false;
    _changed(m_input.keyRelease(event, clicked));
    if (clicked && !m_shared)
        emit editRequested();
}

void ContactRowFrame::focusInEvent(QFocusEvent *event)
{
    QQuickItem::focusInEvent(event);
    _changed(m_input.focus(true, event->reason()));
}

void ContactRowFrame::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    _changed(m_input.focus(false, event->reason()));
}

} // namespace sovra
