/*
 * Draws one dashboard domain card: a rounded card with the name, days left, plan line and two
 * labelled bars for disk and mail use. The texts are child items that the QML declares by object
 * name. componentComplete collects them, refont sizes the card from the style's line heights, and
 * updatePolish positions and fills them from the current DomainCardRow. updatePaintNode builds the
 * card and bar backgrounds from five nine-patch nodes whose images come from a shared cache keyed
 * by size, scale and colours, and redraws a patch only when its colours or the scale change.
 * Without a row, every text is hidden and neither bar is shown.
 */
#include "DomainCardFace.h"

#include "core/theme/Fonts.h"
#include "core/widgets/FrameTexts.h"
#include "core/widgets/painted/ViewParts.h"

#include <QCursor>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGNinePatchNode>
#include <QSGNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>

namespace sovra {

namespace {

// Layout in logical pixels: horizontal and vertical padding, the gap between sections, the gap
// between a bar's label line and the bar, and the bar's height.
constexpr double kPadX = 16;
constexpr double kPadY = 14;
constexpr double kGap = 10;
constexpr double kBarGap = 4;
constexpr double kBar = 5;

// Index i names the text item for Part(i); componentComplete matches children against these names
// by index.
const char *const kPartNames[] = {"cardName", "cardDays", "cardPlan", "cardDiskLabel",
                                  "cardDiskValue", "cardMailLabel", "cardMailValue"};

/// An image of `size` (logical pixels) at the device's scale, drawn by `paint` once for each
/// `look` and shared by every card: a palette has a handful of looks.
template<class Paint>
QImage drawnOnce(const QString &look, QSizeF size, qreal dpr, Paint paint)
{
    // Nodes are updated on a render thread when the scene graph has one per window.
    static QMutex guard;
    // The lock is held through both lookup and drawing, so two threads cannot draw and insert the
    // same key at once.
    const QMutexLocker lock(&guard);
    static QHash<QString, QImage> drawn;
    // The key includes size and scale as well as the look, so the same colours at another size or
    // scale get their own image.
    const QString key = QStringLiteral("%1x%2 %3 %4").arg(size.width()).arg(size.height()).arg(dpr).arg(look);
    if (const auto found = drawn.constFind(key); found != drawn.constEnd())
        return *found;
    // Past 64 entries the cache is emptied whole rather than trimmed; images already handed out
    // stay valid, since QImage is implicitly shared.
    if (drawn.size() > 64)
        drawn.clear();
    // Rounded up to whole device pixels: a 6x5 bar box at scale 1.5 becomes 9x8 pixels.
    QImage image(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // Cleared to transparent so the area outside the rounded shape stays see-through in the
    // texture.
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint(p);
    p.end();
    drawn.insert(key, image);
    return image;
}

/// A rounded box of `size`: its corners are what a nine-patch keeps, its middle row and
/// column what it stretches.
QImage roundedBox(QSizeF size, double radius, const QColor &fill, const QColor &border, qreal dpr)
{
    // The look names the radius, fill and border colours, with a missing border written as 0.
    const QString look = QStringLiteral("box %1 %2 %3").arg(radius).arg(fill.rgba()).arg(border.isValid() ? border.rgba() : 0);
    return drawnOnce(look, size, dpr, [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        if (border.isValid()) {
            p.setPen(QPen(border, 1));
            p.setBrush(fill);
            // A 1-pixel pen on a half-pixel inset keeps the whole border inside the image, and the
            // radius shrinks by the same half pixel to follow it.
            p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), radius - 0.5, radius - 0.5);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
        }
    });
}

/// The card's nodes: the card, then each bar's track and fill, with the colours their images
/// were drawn in.
class CardNode : public QSGNode {
public:
    // A nine-patch node together with the colours its current texture was drawn in, so paintPatch
    // can skip redrawing when they are unchanged.
    struct Patch {
        QSGNinePatchNode *node = nullptr;
        QColor fill;
        QColor border;
    };
    std::array<Patch, 5> patches; // card, disk track, disk fill, mail track, mail fill
    // The scale the textures were last drawn at; it is 0 until the first update, so the first pass
    // counts as rescaled.
    qreal dpr = 0;

    ~CardNode() override
    {
        // A patch taken out of the tree (an empty bar) is not deleted with it.
        for (Patch &patch : patches)
            if (patch.node && !patch.node->parent())
                delete patch.node;
    }

    /// Shows the patch in `bounds`, or takes it out of the tree when they are empty (a
    /// nine-patch would still draw its corners).
    void show(size_t i, const QRectF &bounds)
    {
        QSGNinePatchNode *node = patches[i].node;
        if (bounds.isEmpty()) {
            if (node->parent())
                removeChildNode(node);
            return;
        }
        // Bounds are set before insertion, so a newly shown patch enters the tree already sized.
        node->setBounds(bounds);
        node->update();
        if (!node->parent()) {
            // In drawing order: after the nearest patch before it that is shown.
            QSGNode *before = nullptr;
            // Walks back from i-1 to 0, and the k-- > 0 form stops after index 0 without wrapping.
            // Showing the disk fill (2) while the disk track (1) is hidden places it after the
            // card (0).
            for (size_t k = i; k-- > 0;)
                if (patches[k].node->parent()) {
                    before = patches[k].node;
                    break;
                }
            if (before)
                insertChildNodeAfter(node, before);
            else
                prependChildNode(node);
        }
    }
};

/// Sets a patch's image when its colours or the scale changed; the node owns the texture.
void paintPatch(QQuickWindow *window, CardNode::Patch &patch, qreal dpr, bool rescaled, QSizeF box, double radius,
                const QColor &fill, const QColor &border)
{
    // Each call past this check creates a new texture from the image, so an unchanged look at the
    // same scale keeps its current one.
    if (!rescaled && patch.fill == fill && patch.border == border)
        return;
    patch.fill = fill;
    patch.border = border;
    patch.node->setTexture(window->createTextureFromImage(roundedBox(box, radius, fill, border, dpr)));
    patch.node->setDevicePixelRatio(dpr);
    // Padding up to the middle minus half a pixel leaves a one-pixel middle row and column to
    // stretch; a 6x5 bar box keeps 2.5 on the left and right and 2 on the top and bottom.
    patch.node->setPadding(box.width() / 2 - 0.5, box.height() / 2 - 0.5, box.width() / 2 - 0.5,
                           box.height() / 2 - 0.5);
}

} // namespace

DomainCardFace::DomainCardFace(QQuickItem *parent) : RowFrame(parent)
{
    // A card starts out untappable; setCard turns tapping on only for a row marked tappable.
    setInteractive(false);
    setFocusRadius(kRadius);
    connect(this, &RowFrame::tapped, this, &DomainCardFace::tap);
    refont();
}

void DomainCardFace::setInfo(const DomainCardRow &info) { setCard(info); }
void DomainCardFace::resetInfo() { setCard(std::nullopt); }

void DomainCardFace::setCard(std::optional<DomainCardRow> card)
{
    m_card = std::move(card);
    // Cursor and focus change only when tappability flips, and a card that stops being tappable
    // gives up its focus.
    const bool tappable = m_card && m_card->tappable;
    if (tappable != interactive()) {
        setInteractive(tappable);
        if (tappable)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
        if (!tappable && hasActiveFocus())
            setFocus(false);
    }
    // Rerun because whether a plan line is present changes the card's height.
    refont();
    emit infoChanged();
}

void DomainCardFace::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    // A palette change needs a new text layout for the text colours and a new paint pass for the
    // patches.
    polish();
    update();
    emit darkChanged();
}

void DomainCardFace::setDiskLabel(const QString &label)
{
    if (m_diskLabel == label)
        return;
    m_diskLabel = label;
    // Labels are text only, so a polish is enough and the painted bars are left alone.
    polish();
    emit diskLabelChanged();
}

void DomainCardFace::setMailLabel(const QString &label)
{
    if (m_mailLabel == label)
        return;
    m_mailLabel = label;
    polish();
    emit mailLabelChanged();
}

void DomainCardFace::componentComplete()
{
    // The texts DomainCard.qml declares, by their names.
    for (QQuickItem *child : childItems())
        for (int i = 0; i < int(Part::Count); ++i)
            if (child->objectName() == QLatin1String(kPartNames[i]))
                m_texts[size_t(i)] = child;
    RowFrame::componentComplete();
    // Set after the base class completes; updatePolish does nothing until then, because the texts
    // are not yet found.
    m_completed = true;
    polish();
}

void DomainCardFace::layoutParts()
{
    // After a change of size (the frame redraws).
    polish();
}

void DomainCardFace::applyStyles() { refont(); }

// Without a text-styles object, the fonts and line heights keep their previous values.
void DomainCardFace::refont()
{
    // The styles' fonts and lines (DomainCardStyles.qml); none yet: defaults.
    if (const auto *s = qobject_cast<const DomainCardTextStyles *>(styles())) {
        m_titleFont = s->titleFont;
        m_daysFont = s->daysFont;
        m_smallFont = s->subtitleFont;
        m_titleLine = s->titleLine;
        m_smallLine = s->subtitleLine;
    }

    // For example, with a title line of 22, no plan and a small line of 16, each bar row is 25 and
    // the height is 14+22+10+25+10+25+14 = 120.
    double header = m_titleLine;
    if (m_card && !m_card->plan.isEmpty())
        header += m_smallLine + 2;
    const double bar = m_smallLine + kBarGap + kBar;
    setImplicitHeight(kPadY + header + kGap + bar + kGap + bar + kPadY);
    polish();
    update();
}

QColor DomainCardFace::toneColor(DashTone tone) const
{
    // Normal breaks out of the switch to the plain text colour.
    const AppColors &c = AppColors::of(m_dark);
    switch (tone) {
    case DashTone::Danger:
        return c.danger;
    case DashTone::Warning:
        return c.warning;
    case DashTone::Muted:
        return c.textMuted;
    case DashTone::Accent:
        return c.accent;
    case DashTone::Normal:
        break;
    }
    return c.text;
}

std::array<double, 2> DomainCardFace::barTops() const
{
    // Mirrors refont's stacking; with the values above, the first bar row starts at 46 and the
    // second at 46+25+10 = 81.
    double y = kPadY + m_titleLine;
    if (m_card && !m_card->plan.isEmpty())
        y += 2 + m_smallLine;
    y += kGap;
    return {y, y + m_smallLine + kBarGap + kBar + kGap};
}

double DomainCardFace::filledWidth(int bar) const
{
    if (!m_card || bar < 0 || bar > 1)
        return 0;
    // With an inner width of 300, a ratio of 0.01 fills 3 pixels, which is raised to 5 so the
    // rounded ends still show; a ratio of 0 or below gives 0, and no fill patch is shown.
    const double inner = std::max(0.0, width() - 2 * kPadX);
    const double ratio = bar == 0 ? m_card->diskRatio : m_card->mailRatio;
    const double filled = inner * std::clamp(ratio, 0.0, 1.0);
    // A bar with anything in it shows at least its rounded end.
    return filled > 0 ? std::min(inner, std::max(filled, kBar)) : 0;
}

void DomainCardFace::place(Part part, const QString &value, const QFont &font, const QColor &color, double x,
                           double y, double width)
{
    QQuickItem *t = m_texts[size_t(part)];
    // An empty value hides its text even when the row exists; a card without a plan hides the plan
    // line this way.
    if (value.isEmpty()) {
        if (t)
            t->setVisible(false);
        return;
    }
    if (!t)
        return;
    const TextProperties &p = TextProperties::of(t);
    writeIfChanged(p.font, t, font);
    writeIfChanged(p.color, t, color);
    writeIfChanged(p.text, t, value);
    t->setPosition(QPointF(x, y));
    t->setWidth(width);
    t->setVisible(true);
}

void DomainCardFace::updatePolish()
{
    if (!m_completed)
        return;
    const AppColors &c = AppColors::of(m_dark);
    const double inner = std::max(0.0, width() - 2 * kPadX);
    if (!m_card) {
        // Without a row, every text is hidden by passing it an empty value.
        for (int i = 0; i < int(Part::Count); ++i)
            place(Part(i), QString(), QFont(), QColor(), 0, 0, 0);
        return;
    }
    const DomainCardRow &card = *m_card;

    // The name, cut to leave room for the days left, which sit on its baseline.
    const QFontMetricsF titleMetrics(m_titleFont);
    const QFontMetricsF daysMetrics(m_daysFont);
    const QFontMetricsF smallMetrics(m_smallFont);
    // The days text keeps its full width and the name gets the rest less 12 pixels; an inner width
    // of 300 and days text 60 wide leave 228 for the name.
    const double daysWidth = card.days.isEmpty() ? 0 : std::ceil(daysMetrics.horizontalAdvance(card.days));
    const double titleRoom = std::max(0.0, inner - (daysWidth > 0 ? daysWidth + 12 : 0));
    // Centres the title font in its line and gives the days text the same baseline through its own
    // ascent, so the two fonts line up.
    const double baseline = kPadY + (m_titleLine - titleMetrics.height()) / 2 + titleMetrics.ascent();
    place(Part::Name, card.name, m_titleFont, c.text, kPadX, baseline - titleMetrics.ascent(), titleRoom);
    place(Part::Days, card.days, m_daysFont, toneColor(card.daysTone), kPadX + inner - daysWidth,
          baseline - daysMetrics.ascent(), daysWidth);
    // The offset that centres small text in a small line, used for the plan and for both bar rows.
    const double smallTop = (m_smallLine - smallMetrics.height()) / 2;
    place(Part::Plan, card.plan, m_smallFont, c.textMuted, kPadX, kPadY + m_titleLine + 2 + smallTop, inner);

    // Each bar's value at the right end and its label cut to the room left of it.
    const auto [diskTop, mailTop] = barTops();
    const auto bar = [&](Part label, Part value, double top, const QString &labelText, const QString &valueText,
                         const QColor &valueColor) {
        // The value keeps its width up to the full inner width, and the label gets what is left
        // less 8 pixels.
        const double valueWidth = std::min(inner, std::ceil(smallMetrics.horizontalAdvance(valueText)));
        place(value, valueText, m_smallFont, valueColor, kPadX + inner - valueWidth, top + smallTop, valueWidth);
        place(label, labelText, m_smallFont, c.textMuted, kPadX, top + smallTop,
              std::max(0.0, inner - valueWidth - 8));
    };
    bar(Part::DiskLabel, Part::DiskValue, diskTop, m_diskLabel, card.diskValue, c.textSecondary);
    // A reached mailbox limit shows the mail value in the danger colour.
    bar(Part::MailLabel, Part::MailValue, mailTop, m_mailLabel, card.mailValue,
        card.mailFull ? c.danger : c.textSecondary);
}

QSGNode *DomainCardFace::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QQuickWindow *w = window();
    // Without a window or with no area, the whole node tree is dropped, and a later pass builds it
    // again from scratch.
    if (!w || width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<CardNode *>(old);
    if (!node) {
        // A fresh CardNode creates its five nine-patch nodes outside the tree, and show inserts
        // each one when it first gets bounds.
        node = new CardNode;
        for (CardNode::Patch &patch : node->patches)
            patch.node = w->createNinePatchNode();
    }
    const qreal dpr = w->effectiveDevicePixelRatio();
    // A change of scale redraws every patch's image.
    const bool rescaled = dpr != node->dpr;
    node->dpr = dpr;
    const AppColors &c = AppColors::of(m_dark);

    // Two full corners plus a two-pixel middle; the padding of kRadius + 0.5 on each side leaves
    // one pixel to stretch.
    const QSizeF cardBox(2 * kRadius + 2, 2 * kRadius + 2);
    paintPatch(w, node->patches[0], dpr, rescaled, cardBox, kRadius, c.surface, c.border);
    node->show(0, QRectF(0, 0, width(), height()));

    const double inner = std::max(0.0, width() - 2 * kPadX);
    // One pixel wider than a bar so the middle column can stretch; since the box is exactly the
    // bar's height, bars stretch only in width.
    const QSizeF barBox(kBar + 1, kBar);
    const auto tops = barTops();
    for (int bar = 0; bar < 2; ++bar) {
        const double y = tops[size_t(bar)] + m_smallLine + kBarGap;
        CardNode::Patch &track = node->patches[size_t(1 + 2 * bar)];
        CardNode::Patch &fill = node->patches[size_t(2 + 2 * bar)];
        const DashTone tone = !m_card ? DashTone::Normal : bar == 0 ? m_card->diskTone : m_card->mailTone;
        // The track's texture is kept current even while it is hidden, so it has the right palette
        // when it appears.
        paintPatch(w, track, dpr, rescaled, barBox, kBar / 2, c.surfaceSunken, QColor());
        paintPatch(w, fill, dpr, rescaled, barBox, kBar / 2, toneColor(tone), QColor());
        // The track shows only for a row with room, and is at least one bar height wide.
        node->show(size_t(1 + 2 * bar), m_card && inner > 0 ? QRectF(kPadX, y, std::max(inner, kBar), kBar) : QRectF());
        const double filled = filledWidth(bar);
        node->show(size_t(2 + 2 * bar), filled > 0 ? QRectF(kPadX, y, filled, kBar) : QRectF());
    }

    return node;
}

} // namespace sovra
