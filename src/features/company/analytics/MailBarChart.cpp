/*
 * Paints grouped bar charts in Qt Quick: one bar per series in each slot, a base line, and
 * thinned-out labels below. setBars stores the data, takes its scale from chartScale and measures
 * the widest label. The style setters call restyle, which emits lookChanged and repaints. layout()
 * works out the geometry from the item's current size on every call. paint, barRects, indexAt and
 * slotCenter all use it, so hit testing and tooltips match what is drawn. Size, font and data
 * changes emit layoutChanged.
 */
#include "MailBarChart.h"

#include "AnalyticsFigures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace sovra {

namespace {

/// The least space between two labels.
constexpr double kLabelGap = 8;
/// The space between the base line and the labels.
constexpr double kLabelTop = 5;

} // namespace

MailBarChart::MailBarChart(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setOpaquePainting(false);
    // Measured here with the default font, so labelStep has a width from the start.
    measureLabels();
}

void MailBarChart::setBars(const MailBarChartData &data)
{
    // Equal data returns without signals or a repaint. Otherwise the scale and label widths are
    // recomputed before the signals, so listeners read the new layout.
    if (data == m_data)
        return;
    m_data = data;
    m_scale = analytics::chartScale(m_data.series);
    measureLabels();
    emit barsChanged();
    emit layoutChanged();
    update();
}

QVariantList MailBarChart::colors() const
{
    QVariantList out;
    for (const QColor &c : m_colors)
        out << c;
    return out;
}

void MailBarChart::setColors(const QVariantList &colors)
{
    QList<QColor> next;
    for (const QVariant &v : colors)
        next << v.value<QColor>();
    if (next == m_colors)
        return;
    m_colors = next;
    restyle();
}

void MailBarChart::setBarWidth(qreal w)
{
    // Adding 1 on both sides makes the comparison work near zero, where qFuzzyCompare alone does
    // not.
    if (qFuzzyCompare(w + 1, m_barWidth + 1))
        return;
    m_barWidth = w;
    restyle();
}

void MailBarChart::setBarGap(qreal g)
{
    if (qFuzzyCompare(g + 1, m_barGap + 1))
        return;
    m_barGap = g;
    restyle();
}

void MailBarChart::setSlotInset(qreal i)
{
    if (qFuzzyCompare(i + 1, m_slotInset + 1))
        return;
    m_slotInset = i;
    restyle();
}

void MailBarChart::setRadius(qreal r)
{
    if (qFuzzyCompare(r + 1, m_radius + 1))
        return;
    m_radius = r;
    restyle();
}

void MailBarChart::setBaseLineColor(const QColor &c)
{
    if (c == m_baseLine)
        return;
    m_baseLine = c;
    restyle();
}

void MailBarChart::setLabelColor(const QColor &c)
{
    if (c == m_labelColor)
        return;
    m_labelColor = c;
    restyle();
}

void MailBarChart::setFont(const QFont &f)
{
    if (f == m_font)
        return;
    m_font = f;
    // A new font changes the label widths and height, so the labels are measured again and the
    // layout is announced as changed.
    measureLabels();
    restyle();
    emit layoutChanged();
}

void MailBarChart::restyle()
{
    emit lookChanged();
    update();
}

void MailBarChart::measureLabels()
{
    const QFontMetricsF fm(m_font);
    double widest = 0;
    // Empty labels are ignored; with none, the width stays 0.
    for (const QString &label : std::as_const(m_data.labels))
        if (!label.isEmpty())
            widest = std::max(widest, fm.horizontalAdvance(label));
    m_labelWidth = widest;
}

qreal MailBarChart::labelHeight() const
{
    const bool any = std::any_of(m_data.labels.cbegin(), m_data.labels.cend(), [](const QString &s) { return !s.isEmpty(); });
    // E.g. a font 15.2 high reserves 16 + 5 + 1 = 22; with no label text at all, nothing is
    // reserved.
    return any ? std::ceil(QFontMetricsF(m_font).height()) + kLabelTop + 1 : 0;
}

MailBarChart::Layout MailBarChart::layout() const
{
    Layout g;
    const int n = count();
    // The base line sits one pixel above the label band, on a whole pixel; the bars' area reaches
    // from it to the top.
    g.bottom = std::floor(std::max(0.0, height() - labelHeight() - 1));
    g.area = g.bottom;
    // With no slots or no width, only bottom and area are set.
    if (n == 0 || width() <= 0)
        return g;
    // k is at least 1, so the divisions below hold even without series.
    const int k = std::max<int>(1, int(m_data.series.size()));
    g.slot = width() / n;
    if (m_barWidth > 0) {
        // The bars keep their width while the slot has room for them and a little space
        // beside them; past that the whole group narrows in proportion.
        const double group = k * m_barWidth + (k - 1) * m_barGap;
        // E.g. k 2, bars 8, gap 2 give a group of 18. A 20-wide slot leaves room 18, so nothing
        // shrinks; a 12-wide slot leaves 10, so the bars become 4.44 and the gap 1.11.
        const double room = g.slot - std::min(2.0, g.slot * 0.25);
        const double shrink = group > room ? room / group : 1.0;
        g.bar = m_barWidth * shrink;
        g.gap = m_barGap * shrink;
    } else {
        // E.g. slot 40, inset 6, gap 4, k 2: room is 28, the gap is min(4, 3.5) = 3.5, and each
        // bar is (28 − 3.5)/2 = 12.25.
        const double inset = std::min<double>(m_slotInset, g.slot / 4);
        const double room = g.slot - 2 * inset;
        g.gap = k > 1 ? std::min<double>(m_barGap, room / (4.0 * k)) : 0;
        g.bar = (room - (k - 1) * g.gap) / k;
    }
    // offset centres the group in its slot.
    g.offset = (g.slot - (k * g.bar + (k - 1) * g.gap)) / 2;
    return g;
}

int MailBarChart::labelStep() const
{
    const int n = count();
    if (n == 0)
        return 1;
    return analytics::fittedLabelStep(n, width() / n, m_labelWidth, kLabelGap);
}

QList<int> MailBarChart::labelledSlots() const
{
    QList<int> out;
    // n stops at the shorter of the slots and the labels.
    const int n = std::min<int>(count(), int(m_data.labels.size()));
    if (n == 0)
        return out;
    const int step = labelStep();
    // Starting at (n − 1) % step keeps the last slot labelled, as isLabelled counts. E.g. n 30,
    // step 3 gives 2, 5, …, 29; empty labels are skipped.
    for (int j = (n - 1) % step; j < n; j += step)
        if (!m_data.labels[j].isEmpty())
            out << j;
    return out;
}

int MailBarChart::indexAt(qreal x) const
{
    const int n = count();
    if (n == 0 || x < 0 || x >= width())
        return -1;
    // The clamp guards against rounding at the right edge; slots at or past the filled count give
    // -1.
    const int index = std::clamp(int(x / (width() / n)), 0, n - 1);
    return index < m_data.filled() ? index : -1;
}

qreal MailBarChart::slotCenter(int index) const
{
    const int n = count();
    return n == 0 ? 0 : (index + 0.5) * width() / n;
}

QList<QRectF> MailBarChart::barRects(int index) const
{
    QList<QRectF> out;
    if (index < 0 || index >= count())
        return out;
    const Layout g = layout();
    for (int s = 0; s < m_data.series.size(); ++s) {
        const QList<qint64> &values = m_data.series[s];
        // A series shorter than the index adds no rectangle.
        if (index >= values.size())
            continue;
        const qint64 v = values[index];
        // Height and x follow the same formula as paint, so the rectangles match the drawn bars.
        const double h = analytics::barFraction(v, m_scale) * g.area;
        const double x = index * g.slot + g.offset + s * (g.bar + g.gap);
        out << QRectF(x, g.bottom - h, g.bar, h);
    }
    return out;
}

void MailBarChart::paint(QPainter *p)
{
    const Layout g = layout();
    const int n = count();
    p->setRenderHint(QPainter::Antialiasing, true);

    // Every bar of a series goes into one path (tall enough to round) or one batch of
    // rectangles (slivers and hairline bars), filled once.
    p->setPen(Qt::NoPen);
    QList<QRectF> flat;
    for (int s = 0; s < m_data.series.size() && n > 0; ++s) {
        const QList<qint64> &values = m_data.series[s];
        // Series beyond the given colours are drawn gray.
        const QColor colour = s < m_colors.size() ? m_colors[s] : QColor(Qt::gray);
        QPainterPath path;
        flat.clear();
        const double w = g.bar;
        // A slot past the series' values has no bar at all, not even a sliver.
        for (int i = 0; i < std::min<int>(n, int(values.size())); ++i) {
            const qint64 v = values[i];
            const double h = analytics::barFraction(v, m_scale) * g.area;
            const double x = i * g.slot + g.offset + s * (g.bar + g.gap);
            const double top = g.bottom - h;
            // The radius is capped at half the bar width and at the bar height. Under 0.75 px, as
            // with a zero's sliver, the bar is drawn as a plain rectangle.
            const double r = std::min({double(m_radius), w / 2, h});
            if (r < 0.75) {
                flat << QRectF(x, top, w, h);
                continue;
            }
            // Each bar has straight sides, top corners as quadratic curves, and a flat foot along
            // the base line.
            path.moveTo(x, g.bottom);
            path.lineTo(x, top + r);
            path.quadTo(x, top, x + r, top);
            path.lineTo(x + w - r, top);
            path.quadTo(x + w, top, x + w, top + r);
            path.lineTo(x + w, g.bottom);
            path.closeSubpath();
        }
        p->setBrush(colour);
        if (!flat.isEmpty())
            p->drawRects(flat.constData(), int(flat.size()));
        if (!path.isEmpty())
            p->drawPath(path);
    }

    // The base line, over the bars' feet.
    p->setPen(QPen(m_baseLine, 1));
    p->setBrush(Qt::NoBrush);
    // Half a pixel down centres the 1-px line on a pixel row.
    p->drawLine(QPointF(0, g.bottom + 0.5), QPointF(width(), g.bottom + 0.5));

    // The labels, centred under their slots and kept inside the chart.
    const QList<int> shown = labelledSlots();
    if (shown.isEmpty())
        return;
    p->setFont(m_font);
    p->setPen(m_labelColor);
    const QFontMetricsF fm(m_font);
    // The label baseline lies past the base line's pixel and kLabelTop, plus the font's ascent.
    const double baseline = g.bottom + 1 + kLabelTop + fm.ascent();
    for (const int j : shown) {
        const QString &text = m_data.labels[j];
        const double tw = fm.horizontalAdvance(text);
        // The upper bound is held at 0 or more, so the clamp's bounds stay ordered when a label is
        // wider than the chart.
        const double x = std::clamp((j + 0.5) * g.slot - tw / 2, 0.0, std::max(0.0, width() - tw));
        p->drawText(QPointF(x, baseline), text);
    }
}

void MailBarChart::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A move alone changes no geometry here, so only a resize re-lays out and repaints.
    if (newGeometry.size() != oldGeometry.size()) {
        emit layoutChanged();
        update();
    }
}

} // namespace sovra
