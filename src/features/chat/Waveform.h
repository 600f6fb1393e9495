// The bar pattern of a voice message: 26 rounded bars whose heights follow from the
// message id, so every message keeps its own fixed pattern; the bars up to the played
// fraction take the active colour.
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class Waveform : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /// The message id; any integer, negative ones (pending messages) included.
    Q_PROPERTY(qint64 seed READ seed WRITE setSeed NOTIFY seedChanged)
    /// The played fraction, 0 to 1.
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    /// The colours of played and unplayed bars.
    Q_PROPERTY(QColor active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QColor idle READ idle WRITE setIdle NOTIFY idleChanged)
public:
    static constexpr int kBars = 26;
    static constexpr double kHeight = 22;
    /// Space on either side of a bar.
    static constexpr double kGap = 0.7;
    static constexpr double kRadius = 2;

    explicit Waveform(QQuickItem *parent = nullptr);

    /// Bar i's height in pixels: 5 to 18.
    static int barHeight(qint64 seed, int i);
    /// Whether bar i shows as played at this progress.
    static bool barActive(int i, double progress);

    qint64 seed() const { return m_seed; }
    void setSeed(qint64 seed);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    QColor active() const { return m_active; }
    void setActive(const QColor &color);
    QColor idle() const { return m_idle; }
    void setIdle(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void seedChanged();
    void progressChanged();
    void activeChanged();
    void idleChanged();

private:
    qint64 m_seed = 0;
    double m_progress = 0;
    QColor m_active;
    QColor m_idle;
};

} // namespace sovra
