// The day chart's cost next to the plainest chart of the same numbers.
//
//   Paired_DayChart365/<series>: `MailBarChart` in a 1100 × 180 item with 365 days of 2 (or
//              4) series and a date label per day, from setting the series to the window's
//              next frame; against a `QQuickPaintedItem` of the same size that draws one
//              antialiased `QPainter::drawPolyline` per series through the same points (the
//              bars' tops at the slots' centres) and the same labels at the same places. The
//              series alternate between two sets, so every iteration paints anew; the two
//              sides run in alternating order, each alone in the window. The counters are
//              the ratios (median and 10th/90th percentiles of the iterations' own ratios).
//
// Time is wall-clock time on the interface thread; the offscreen platform and the "basic"
// render loop, as in the client.
#include "BenchMain.h"
#include "PairedRun.h"

#include "features/company/analytics/AnalyticsFigures.h"
#include "features/company/analytics/MailBarChart.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QTimer>

#include <memory>

using namespace sovra;

namespace {

constexpr int kDays = 365;
constexpr QSize kSize(1100, 180);

/// The baseline: one polyline per series through the bars' tops, and the same labels.
class PolylineChart : public QQuickPaintedItem {
public:
    explicit PolylineChart(QQuickItem *parent = nullptr) : QQuickPaintedItem(parent) { setAntialiasing(true); }

    void setData(const MailBarChartData &data, const QList<int> &labelled, double bottom)
    {
        m_data = data;
        m_labelled = labelled;
        m_bottom = bottom;
        update();
    }
    QList<QColor> colors;
    QFont font;

    void paint(QPainter *p) override
    {
        p->setRenderHint(QPainter::Antialiasing, true);
        const int n = int(m_data.series.isEmpty() ? 0 : m_data.series.first().size());
        const qint64 scale = analytics::chartScale(m_data.series);
        const double slot = width() / n;
        QList<QPointF> points(n);
        for (int s = 0; s < m_data.series.size(); ++s) {
            for (int i = 0; i < n; ++i)
                points[i] = QPointF((i + 0.5) * slot, m_bottom - analytics::barFraction(m_data.series[s][i], scale) * m_bottom);
            p->setPen(QPen(colors[s % colors.size()], 1.5));
            p->drawPolyline(points.constData(), n);
        }
        p->setFont(font);
        p->setPen(QColor(120, 120, 120));
        const QFontMetricsF fm(font);
        const double baseline = m_bottom + 6 + fm.ascent();
        for (const int j : m_labelled) {
            const QString &text = m_data.labels[j];
            const double tw = fm.horizontalAdvance(text);
            p->drawText(QPointF(std::clamp((j + 0.5) * slot - tw / 2, 0.0, std::max(0.0, width() - tw)), baseline), text);
        }
    }

private:
    MailBarChartData m_data;
    QList<int> m_labelled;
    double m_bottom = 0;
};

/// A year of made-up counts for `series` series; `variant` shifts them.
MailBarChartData yearOf(int series, int variant)
{
    MailBarChartData d;
    const QLocale english(QLocale::English);
    for (int i = 0; i < kDays; ++i)
        d.labels << english.toString(QDate(2026, 1, 1).addDays(i), QStringLiteral("MMM d"));
    for (int s = 0; s < series; ++s) {
        QList<qint64> values;
        for (int i = 0; i < kDays; ++i)
            values << ((i + variant) * (7 + 2 * s)) % (31 + s) + (i % 7 == 5 ? 0 : 4);
        d.series << values;
    }
    return d;
}

struct Stage {
    QQuickWindow window;
    MailBarChart *chart = nullptr;
    PolylineChart *lines = nullptr;

    Stage()
    {
        window.resize(kSize);
        window.show();
        chart = new MailBarChart(window.contentItem());
        chart->setSize(kSize);
        chart->setBarWidth(10);
        chart->setBarGap(3);
        const QVariantList colours{QColor(0x2f, 0x6f, 0xeb), QColor(0x8a, 0x93, 0xa6), QColor(0x16, 0xa3, 0x4a),
                                   QColor(0xd9, 0x77, 0x06)};
        chart->setColors(colours);
        lines = new PolylineChart(window.contentItem());
        lines->setSize(kSize);
        for (const QVariant &c : colours)
            lines->colors << c.value<QColor>();
        lines->font = chart->font();
    }

    /// Waits for the window's next frame.
    void nextFrame()
    {
        QEventLoop loop;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        window.update();
        loop.exec();
    }
};

Stage *stage = nullptr;

void Paired_DayChart365(benchmark::State &state)
{
    const int series = int(state.range(0));
    const MailBarChartData sets[2] = {yearOf(series, 0), yearOf(series, 3)};
    // The baseline draws the labels the chart shows, at the same base line.
    stage->chart->setBars(sets[0]);
    const QList<int> labelled = stage->chart->labelledSlots();
    const double bottom = std::floor(kSize.height() - stage->chart->labelHeight() - 1);

    QElapsedTimer clock;
    // Each side is shown alone, made visible in a frame of its own before its time starts;
    // its time runs from setting the series to the next frame.
    const auto chartSide = [&](int k) {
        stage->lines->setVisible(false);
        stage->chart->setVisible(true);
        stage->nextFrame();
        clock.start();
        stage->chart->setBars(sets[k]);
        stage->nextFrame();
        return double(clock.nsecsElapsed());
    };
    const auto linesSide = [&](int k) {
        stage->chart->setVisible(false);
        stage->lines->setVisible(true);
        stage->nextFrame();
        clock.start();
        stage->lines->setData(sets[k], labelled, bottom);
        stage->nextFrame();
        return double(clock.nsecsElapsed());
    };
    // A frame of each first, so that no iteration loads a font or a glyph cache.
    chartSide(1);
    linesSide(1);

    bench::PairedRatios ratios;
    bool chartFirst = true;
    int k = 0;
    for (auto _ : state) {
        k = 1 - k;
        double c = 0, l = 0;
        if (chartFirst) {
            c = chartSide(k);
            l = linesSide(k);
        } else {
            l = linesSide(k);
            c = chartSide(k);
        }
        chartFirst = !chartFirst;
        ratios.add(c, l);
    }
    ratios.report(state, "barchart", "polylines");
    state.counters["labels"] = double(labelled.size());
}
BENCHMARK(Paired_DayChart365)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    return bench::runBenchmarks<QGuiApplication>(argc, argv, true, [] {
        auto made = std::make_unique<Stage>();
        stage = made.get();
        return made;
    });
}
