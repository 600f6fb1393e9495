// A bar chart of mail counts drawn by one item in one paint pass: for every slot one bar per
// series side by side (the day chart: received and sent) or one bar filling the slot (the
// hour chart), standing on a base line, with rounded tops, and under the line the slots'
// labels. A bar's height is its share of the largest value, at least a sliver.
//
// Bars keep their width while the slots have room for them and narrow to fit when they do
// not (a long period); labels thin out, counted back from the last slot, so that none
// overlap. `indexAt(x)` tells the slot under a point, for the view's one tooltip.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <algorithm>

namespace sovra {

/// What a chart shows: the series' values (each as long as the labels, or as the first
/// series without labels) and one label per slot ("" for none). With `slotCount` larger, the
/// chart has that many slots and those past the values stay empty (hours yet to come).
class MailBarChartData {
    Q_GADGET
    Q_PROPERTY(int count READ count CONSTANT)
public:
    QList<QList<qint64>> series;
    QStringList labels;
    int slotCount = 0;

    int count() const
    {
        return std::max(slotCount, series.isEmpty() ? int(labels.size()) : int(series.first().size()));
    }
    /// The slots that have values, from the first.
    int filled() const { return series.isEmpty() ? 0 : int(series.first().size()); }
    bool operator==(const MailBarChartData &) const = default;
};

class MailBarChart : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(sovra::MailBarChartData bars READ bars WRITE setBars NOTIFY barsChanged)
    Q_PROPERTY(int count READ count NOTIFY barsChanged)
    /// One colour per series.
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY lookChanged)
    /// A bar's width while the slot has room; 0: the bars share the slot less `slotInset`
    /// on each side.
    Q_PROPERTY(qreal barWidth READ barWidth WRITE setBarWidth NOTIFY lookChanged)
    /// The space between the bars of one slot.
    Q_PROPERTY(qreal barGap READ barGap WRITE setBarGap NOTIFY lookChanged)
    Q_PROPERTY(qreal slotInset READ slotInset WRITE setSlotInset NOTIFY lookChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(QColor baseLineColor READ baseLineColor WRITE setBaseLineColor NOTIFY lookChanged)
    Q_PROPERTY(QColor labelColor READ labelColor WRITE setLabelColor NOTIFY lookChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY lookChanged)
    /// The room under the base line for the labels (none without labels).
    Q_PROPERTY(qreal labelHeight READ labelHeight NOTIFY lookChanged)
    /// How many slots apart the shown labels stand at the present width.
    Q_PROPERTY(int labelStep READ labelStep NOTIFY layoutChanged)
public:
    explicit MailBarChart(QQuickItem *parent = nullptr);

    const MailBarChartData &bars() const { return m_data; }
    void setBars(const MailBarChartData &bars);
    int count() const { return m_data.count(); }
    QVariantList colors() const;
    void setColors(const QVariantList &colors);
    qreal barWidth() const { return m_barWidth; }
    void setBarWidth(qreal w);
    qreal barGap() const { return m_barGap; }
    void setBarGap(qreal g);
    qreal slotInset() const { return m_slotInset; }
    void setSlotInset(qreal i);
    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    QColor baseLineColor() const { return m_baseLine; }
    void setBaseLineColor(const QColor &c);
    QColor labelColor() const { return m_labelColor; }
    void setLabelColor(const QColor &c);
    QFont font() const { return m_font; }
    void setFont(const QFont &f);
    qreal labelHeight() const;
    int labelStep() const;

    /// The slot under `x` (item coordinates), or -1 outside the bars and over an empty slot.
    Q_INVOKABLE int indexAt(qreal x) const;
    /// The centre of slot `index`, for placing a tooltip.
    Q_INVOKABLE qreal slotCenter(int index) const;
    /// Where the bars of slot `index` are drawn, series by series (for tests).
    QList<QRectF> barRects(int index) const;
    /// The slots whose labels show at the present width.
    QList<int> labelledSlots() const;

    void paint(QPainter *painter) override;

signals:
    void barsChanged();
    void lookChanged();
    void layoutChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    struct Layout {
        double slot = 0;     // a slot's width
        double bar = 0;      // a bar's width
        double gap = 0;      // between bars of a slot
        double offset = 0;   // from the slot's left edge to its first bar
        double bottom = 0;   // the base line's y
        double area = 0;     // the bars' full height
    };
    Layout layout() const;
    void measureLabels();
    void restyle();

    MailBarChartData m_data;
    QList<QColor> m_colors;
    qreal m_barWidth = 0;
    qreal m_barGap = 3;
    qreal m_slotInset = 1.5;
    qreal m_radius = 4;
    QColor m_baseLine = QColor(0, 0, 0, 40);
    QColor m_labelColor = QColor(0, 0, 0, 140);
    QFont m_font;
    /// The widest label at the present font.
    double m_labelWidth = 0;
    qint64 m_scale = 1;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::MailBarChartData)
