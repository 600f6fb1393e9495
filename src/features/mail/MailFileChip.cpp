/*
 * Draws file chips for a mail row and places them side by side. Each MailFileChip paints its own
 * outline, pointer tint and coloured badge. It tracks pressed, hover and busy state and emits
 * `tapped` only for a press and release inside the chip while tappable. MailFileChipRow follows
 * one MailRowFrame: on each change of the row's info it reuses, creates or hides chips by index,
 * makes the "+N" item on first need and lays everything out in one line. Spinners and chips are
 * built from QML files through makeMailPart, and only after the item's component is complete.
 */
#include "MailFileChip.h"

#include "MailParts.h"
#include "MailRowFrame.h"

#include "core/theme/AppColors.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlEngine>

namespace sovra {

namespace {
constexpr double chipWidth = 168;
constexpr double chipHeight = 44;
constexpr double badgeSide = 32;
} // namespace

MailFileChip::MailFileChip(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The chip has a fixed size; its width and height are not derived from its content.
    setImplicitSize(chipWidth, chipHeight);
    setWidth(chipWidth);
    setHeight(chipHeight);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
#if QT_CONFIG(cursor)
    setCursor(Qt::PointingHandCursor);
#endif
    // Colours are read at paint time, so a theme switch only needs a repaint.
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, [this] { update(); });
}

void MailFileChip::setAttachment(const QVariant &attachment)
{
    // The attachment is stored and the signal emitted even when the value is unchanged. A value
    // that is not an Attachment clears the name and chip info.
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
    // Busy changes tappable, so the pointer handling and tint follow it.
    _tappableChanged();
    _syncSpinner();
}

void MailFileChip::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    // A busy flag set before completion is applied here, since _syncSpinner does nothing until
    // then.
    _syncSpinner();
}

void MailFileChip::_syncSpinner()
{
    if (!isComponentComplete())
        return;
    // The spinner is made only on the first busy state and then kept. Later busy changes only
    // toggle its visibility.
    if (m_busy && !m_spinner)
        m_spinner = makeMailPart(mailPart(qmlEngine(this), QStringLiteral("MailChipSpinner.qml")), this, "chip", this,
                                 nullptr);
    if (m_spinner)
        m_spinner->setVisible(m_busy);
}

void MailFileChip::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    // Disabling the item also makes it untappable.
    if (change == ItemEnabledHasChanged)
        _tappableChanged();
}

// A chip that cannot be tapped lets taps and the pointer through to its row, as a disabled
// tap area does.
void MailFileChip::_tappableChanged()
{
    const bool tappable = this->tappable();
    // The cached flag keeps `tappableChanged` from firing when enabled and busy change without
    // changing the result.
    if (tappable == m_tappable)
        return;
    m_tappable = tappable;
    setAcceptedMouseButtons(tappable ? Qt::LeftButton : Qt::NoButton);
    setAcceptHoverEvents(tappable);
    // Clearing pressed and hover keeps the tint from sticking while taps pass through to the row.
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
    // Only a tappable chip is tinted: pressed wins over hover, otherwise there is no fill.
    const QColor fill = !m_tappable ? QColor(Qt::transparent) : m_pressed ? c.pressed : m_hovered ? c.hover : QColor(Qt::transparent);
    // The outline inside the box, as a Qt Quick rectangle draws its border.
    p->setPen(QPen(c.border, 1));
    p->setBrush(fill.alpha() ? QBrush(fill) : QBrush(Qt::NoBrush));
    // Insetting the box by half a pixel centres the 1-pixel pen on whole pixels. A radius of 7.5
    // then gives an outer radius of 8.
    p->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    p->setPen(Qt::NoPen);
    p->setBrush(AppColors::fileBadge(m_info.extension));
    // The badge's vertical offset is rounded down. At 44 high it is floor((44 - 32) / 2) = 6,
    // matching the 6 from the left.
    p->drawRoundedRect(QRectF(6, std::floor((height() - badgeSide) / 2), badgeSide, badgeSide), 6, 6);
}

void MailFileChip::mousePressEvent(QMouseEvent *event)
{
    _setPressed(true);
    // Accepting the press makes this item receive the release.
    event->accept();
}

void MailFileChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    _setPressed(false);
    event->accept();
    // Releasing outside the chip cancels the tap without emitting.
    if (contains(event->position()))
        emit tapped();
}

void MailFileChip::mouseUngrabEvent()
{
    // A lost grab, for example when a flick takes over, ends the press with no tap.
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
    // Hover only changes the tint, so no signal is emitted.
    update();
}

// --- The chips of a row ------------------------------------------------------------------

namespace {
constexpr double chipSpacing = 8;
} // namespace

MailFileChipRow::MailFileChipRow(QQuickItem *parent) : QQuickItem(parent) {}

QQuickItem *MailFileChipRow::row() const { return m_row; }

void MailFileChipRow::setRow(QQuickItem *row)
{
    // Any item that is not a MailRowFrame, or null, detaches the row.
    auto *frame = qobject_cast<MailRowFrame *>(row);
    if (frame == m_row)
        return;
    // The old row's connection is dropped before switching, so its info changes stop syncing this
    // row.
    disconnect(m_rowInfo);
    m_row = frame;
    if (frame)
        m_rowInfo = connect(frame, &MailRowFrame::infoChanged, this, &MailFileChipRow::_sync);
    emit rowChanged();
    _sync();
}

void MailFileChipRow::componentComplete()
{
    QQuickItem::componentComplete();
    _sync();
}

void MailFileChipRow::_sync()
{
    // Nothing is made before completion or without a row. componentComplete calls this again.
    if (!isComponentComplete() || !m_row)
        return;
    const QVariantList chips = m_row->chips();
    QQmlComponent *component = nullptr;
    for (int i = 0; i < chips.size(); ++i) {
        const QString key = m_row->chipKey(i);
        // A live chip at this index is reused and given the new attachment. This keeps chips from
        // being rebuilt when a reused row changes.
        if (i < m_chips.size() && m_chips[i]) {
            MailFileChip *chip = m_chips[i];
            chip->setAttachment(chips[i]);
            chip->setAttachmentKey(key);
            chip->setVisible(true);
            continue;
        }
        // The chip component is looked up at most once per sync, and only if a chip must be made.
        if (!component)
            component = mailPart(qmlEngine(this), QStringLiteral("MailFileChipView.qml"));
        auto *chip = qobject_cast<MailFileChip *>(
            makeMailPart(component, m_row, "row", this, nullptr,
                         {{QStringLiteral("index"), i}, {QStringLiteral("attachment"), chips[i]},
                          {QStringLiteral("attachmentKey"), key}}));
        // If a chip cannot be made, the sync stops here. m_shown and the layout keep their
        // previous values.
        if (!chip)
            return;
        m_chips.append(chip);
    }
    m_shown = chips.size();
    // Chips beyond the row's count are hidden, not destroyed, so a later row with more files can
    // reuse them.
    for (qsizetype i = m_shown; i < m_chips.size(); ++i) {
        if (m_chips[i])
            m_chips[i]->setVisible(false);
    }
    const bool more = m_row->moreFiles() > 0;
    if (more && !m_more) {
        // The "+N" item is made the first time more files exist. Its size changes trigger a
        // relayout, since its text sets its width.
        m_more = makeMailPart(mailPart(qmlEngine(this), QStringLiteral("MailMoreFiles.qml")), m_row, "row", this,
                              nullptr);
        if (m_more) {
            connect(m_more, &QQuickItem::widthChanged, this, &MailFileChipRow::_layout);
            connect(m_more, &QQuickItem::heightChanged, this, &MailFileChipRow::_layout);
        }
    }
    // The "+N" item is laid out only when it exists and is needed.
    m_moreShown = more && m_more;
    if (m_more)
        m_more->setVisible(more);
    _layout();
}

void MailFileChipRow::_layout()
{
    double x = 0;
    double height = 0;
    for (qsizetype i = 0; i < m_shown && i < m_chips.size(); ++i) {
        MailFileChip *chip = m_chips[i];
        if (!chip)
            continue;
        chip->setPosition(QPointF(x, 0));
        // Each chip is followed by the 8 spacing. Two chips bring x to 168 + 8 + 168 + 8 = 352.
        x += chip->width() + chipSpacing;
        height = std::max(height, chip->height());
    }
    if (m_more && m_moreShown) {
        height = std::max(height, m_more->height());
        // The "+N" item is centred vertically on the tallest chip, for example at (44 - h) / 2.
        m_more->setPosition(QPointF(x, (height - m_more->height()) / 2));
        x += m_more->width() + chipSpacing;
    }
    // The trailing spacing is removed: two chips give 352 - 8 = 344. With no chips and no "+N", x
    // is 0 and the width clamps to 0.
    const double width = std::max(0.0, x - chipSpacing);
    setImplicitSize(width, height);
    setSize(QSizeF(width, height));
}

} // namespace sovra
