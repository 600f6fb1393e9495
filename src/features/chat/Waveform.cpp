/*
 * Paints 26 bars whose heights are a fixed arithmetic function of the seed and whose colours split
 * at the progress fraction; each setter repaints and notifies only on a real change.
 */
#include "Waveform.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace sovra {

Waveform::Waveform(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(132, kHeight);
}

int Waveform::barHeight(qint64 seed, int i)
{
    // Taken modulo 14 first, so that no seed overflows; the remainder is kept non-negative.
    const qint64 s = ((seed % 14) + 14) % 14;
    // Example: seed 3, bar 2 gives s = 3, r = 47 mod 14 = 5, height 10; seed -1 gives s = 13.
    const qint64 r = ((s * 7 + qint64(i) * 13) % 14 + 14) % 14;
    return int(r) + 5;
}

bool Waveform::barActive(int i, double progress)
{
    // Example: progress 0.5 makes bars 0 to 12 active, since 13/26 = 0.5.
    return double(i + 1) / kBars <= progress;
}

void Waveform::setSeed(qint64 seed)
{
    if (seed == m_seed)
        return;
    m_seed = seed;
    update();
    emit seedChanged();
}

void Waveform::setProgress(double progress)
{
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
    emit progressChanged();
}

void Waveform::setActive(const QColor &color)
{
    if (color == m_active)
        return;
    m_active = color;
    update();
    emit activeChanged();
}

void Waveform::setIdle(const QColor &color)
{
    if (color == m_idle)
        return;
    m_idle = color;
    update();
    emit idleChanged();
}

void Waveform::paint(QPainter *painter)
{
    const double slot = width() / kBars;
    const double barWidth = slot - 2 * kGap;
    // At widths up to 36.4 (26 bars times two gaps of 0.7) bars have no width, so nothing is
    // drawn.
    if (barWidth <= 0 || height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    // The radius is capped at half the bar width, and each bar's height at the item's.
    const double radius = std::min(kRadius, barWidth / 2);
    for (int i = 0; i < kBars; ++i) {
        const double h = std::min<double>(barHeight(m_seed, i), height());
        const QRectF bar(i * slot + kGap, (height() - h) / 2, barWidth, h);
        painter->setBrush(barActive(i, m_progress) ? m_active : m_idle);
        painter->drawRoundedRect(bar, radius, radius);
    }
}

} // namespace sovra
