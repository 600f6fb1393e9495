/*
 * Paints one domain card of the dashboard with QPainter: the bordered card, the name with the days
 * left on one baseline, the plan, and a disk bar and a mailbox bar. Setters that change sizes
 * (info, textScale) call relayout, which rebuilds the fonts and line heights and sets the implicit
 * height; setters that change only colours or labels just call update. paint reads the fonts and
 * line heights that relayout stored, so relayout runs in the constructor before any paint.
 */
#include "DomainCardFace.h"

#include "core/theme/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sovra {

namespace {

// Fixed pixel sizes, not scaled by textScale: side and vertical padding, the gap between blocks,
// the gap from a bar's text line to its track, and the track's height.
constexpr double kPadX = 16;
constexpr double kPadY = 14;
constexpr double kGap = 10;
constexpr double kBarGap = 4;
constexpr double kBar = 5;

// The pixel size is rounded and kept at least 1, so a tiny scale still gives a usable font: 13 ×
// 0.03 = 0.39 rounds to 0 and becomes 1.
QFont fontOf(double px, QFont::Weight weight, double letterSpacing = 0)
{
    QFont f(interfaceFontFamily());
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setWeight(weight);
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

} // namespace

DomainCardFace::DomainCardFace(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Sets the fonts and implicit height before any info arrives, so an empty card already has the
    // full height.
    relayout();
}

void DomainCardFace::setInfo(const QVariant &info)
{
    m_info = info;
    // Any value that is not a DomainCardRow clears the card, and paint then draws only the frame.
    if (info.canConvert<DomainCardRow>())
        m_card = info.value<DomainCardRow>();
    else
        m_card.reset();
    relayout();
    emit infoChanged();
}

void DomainCardFace::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    update();
    emit darkChanged();
}

void DomainCardFace::setTextScale(double scale)
{
    // Non-positive scales are ignored, as are scales qFuzzyCompare takes as equal to the current
    // one.
    if (scale <= 0 || qFuzzyCompare(scale, m_textScale))
        return;
    m_textScale = scale;
    relayout();
    emit textScaleChanged();
}

void DomainCardFace::setDiskLabel(const QString &label)
{
    if (m_diskLabel == label)
        return;
    m_diskLabel = label;
    update();
    emit labelsChanged();
}

void DomainCardFace::setMailLabel(const QString &label)
{
    if (m_mailLabel == label)
        return;
    m_mailLabel = label;
    update();
    emit labelsChanged();
}

void DomainCardFace::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Bar lengths and elision depend on the width, so only a change of size repaints; a move alone
    // does not.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void DomainCardFace::relayout()
{
    // As the row texts: the name 16 px bold at 1.3 lines, the rest 13 px at 1.35 lines.
    m_titleFont = fontOf(16 * m_textScale, QFont::Bold, -0.1);
    m_daysFont = fontOf(13 * m_textScale, QFont::DemiBold);
    m_smallFont = fontOf(13 * m_textScale, QFont::Medium);
    // At scale 1 the title line is round(20.8) = 21 and the small line round(17.55) = 18.
    m_titleLine = std::round(16 * m_textScale * 1.3);
    m_smallLine = std::round(13 * m_textScale * 1.35);

    double header = m_titleLine;
    if (m_card && !m_card->plan.isEmpty())
        header += m_smallLine + 2;
    const double bar = m_smallLine + kBarGap + kBar;
    // At scale 1 with a plan: header 21 + 18 + 2 = 41, each bar 18 + 4 + 5 = 27, so 14 + 41 + 10 +
    // 27 + 10 + 27 + 14 = 143; without a plan, 123.
    setImplicitHeight(kPadY + header + kGap + bar + kGap + bar + kPadY);
    update();
}

QColor DomainCardFace::toneColor(DashTone tone) const
{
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

void DomainCardFace::paintBar(QPainter *p, double top, const QString &label, const QString &value, double ratio,
                              const QColor &fill, const QColor &valueColor) const
{
    const AppColors &c = AppColors::of(m_dark);
    const double inner = std::max(0.0, width() - 2 * kPadX);
    p->setFont(m_smallFont);
    const QFontMetricsF metrics(m_smallFont);
    // The value is capped at the inner width and drawn first; the label gets what remains less an
    // 8 px gap, elided at the right.
    const double valueWidth = std::min(inner, metrics.horizontalAdvance(value));
    p->setPen(valueColor);
    p->drawText(QRectF(kPadX + inner - valueWidth, top, valueWidth, m_smallLine), Qt::AlignRight | Qt::AlignVCenter,
                value);
    p->setPen(c.textMuted);
    const double labelRoom = std::max(0.0, inner - valueWidth - 8);
    p->drawText(QRectF(kPadX, top, labelRoom, m_smallLine), Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(label, Qt::ElideRight, labelRoom));

    const double y = top + m_smallLine + kBarGap;
    p->setPen(Qt::NoPen);
    p->setBrush(c.surfaceSunken);
    p->drawRoundedRect(QRectF(kPadX, y, inner, kBar), kBar / 2, kBar / 2);
    // A width of 300 with ratio 0.25 fills 75 px; ratios over 1 fill 300. An empty fill draws no
    // rounded rect.
    const double filled = inner * std::clamp(ratio, 0.0, 1.0);
    if (filled > 0) {
        p->setBrush(fill);
        p->drawRoundedRect(QRectF(kPadX, y, filled, kBar), kBar / 2, kBar / 2);
    }
}

void DomainCardFace::paint(QPainter *p)
{
    const AppColors &c = AppColors::of(m_dark);
    const double w = width();
    const double h = height();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);

    p->setPen(QPen(c.border, 1));
    p->setBrush(c.surface);
    // The frame is inset by half a pixel so the 1 px pen falls on whole pixels; it is drawn even
    // without a card.
    p->drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), kRadius, kRadius);
    if (!m_card)
        return;
    const DomainCardRow &card = *m_card;
    const double inner = std::max(0.0, w - 2 * kPadX);
    double y = kPadY;

    // The name, cut to leave room for the days left, which sit on its baseline.
    const QFontMetricsF titleMetrics(m_titleFont);
    const QFontMetricsF daysMetrics(m_daysFont);
    const double daysWidth = card.days.isEmpty() ? 0 : daysMetrics.horizontalAdvance(card.days);
    const double titleRoom = std::max(0.0, inner - (daysWidth > 0 ? daysWidth + 12 : 0));
    // Centres the title font's height in the title line; the days use the same baseline.
    const double baseline = y + (m_titleLine - titleMetrics.height()) / 2 + titleMetrics.ascent();
    p->setFont(m_titleFont);
    p->setPen(c.text);
    p->drawText(QPointF(kPadX, baseline), titleMetrics.elidedText(card.name, Qt::ElideRight, titleRoom));
    if (daysWidth > 0) {
        p->setFont(m_daysFont);
        p->setPen(toneColor(card.daysTone));
        p->drawText(QPointF(kPadX + inner - daysWidth, baseline), card.days);
    }
    y += m_titleLine;
    if (!card.plan.isEmpty()) {
        y += 2;
        p->setFont(m_smallFont);
        p->setPen(c.textMuted);
        p->drawText(QRectF(kPadX, y, inner, m_smallLine), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(m_smallFont).elidedText(card.plan, Qt::ElideRight, inner));
        y += m_smallLine;
    }

    y += kGap;
    paintBar(p, y, m_diskLabel, card.diskValue, card.diskRatio, toneColor(card.diskTone), c.textSecondary);
    // Advances by the same bar height relayout counted, so the painted card matches its implicit
    // height.
    y += m_smallLine + kBarGap + kBar + kGap;
    paintBar(p, y, m_mailLabel, card.mailValue, card.mailRatio, toneColor(card.mailTone),
             card.mailFull ? c.danger : c.textSecondary);
}

} // namespace sovra
