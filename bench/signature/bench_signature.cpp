// The cost of preparing a signature photo for sending next to the cost of merely decoding it.
//
//   Resize_Photo:     resizeImageNow(photo, square): decode at 256 × 192, cut 192 × 192, PNG.
//   Decode_FullSize:  QImageReader::read() of the same bytes at full size, nothing more.
//   Paired_ResizePhoto: both in turn in every iteration, alternating which goes first; its
//                     counters are the ratios (median and 10th/90th percentiles).
//
// The photo is a 4000 × 3000 JPEG (quality 85) made once: smooth gradients with fine
// grain, so that it compresses like a camera picture rather than a flat colour.
#include "PairedRun.h"
#include "features/signature/SignatureHtml.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>

#include <cmath>
#include "BenchMain.h"

using namespace sovra;

namespace {

const QByteArray &photo()
{
    static const QByteArray bytes = [] {
        // Broad light and shade, a few soft-edged shapes (the subject), fine detail in
        // the lower half and a little sensor grain everywhere.
        QImage image(4000, 3000, QImage::Format_RGB32);
        QRandomGenerator grain(42);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const double u = x / 4000.0;
                const double v = y / 3000.0;
                double r = 120 + 90 * std::sin(3.1 * u + 1.3 * v) + 20 * std::sin(40 * u * v);
                double g = 110 + 80 * std::cos(2.3 * v - 0.7 * u);
                double b = 140 + 70 * std::sin(1.7 * (u + v) + 0.5);
                const double dx = u - 0.5, dy = v - 0.45;
                if (dx * dx / 0.04 + dy * dy / 0.09 < 1) { // a face-like oval
                    r = 205 + 25 * std::sin(60 * v);
                    g = 160 + 15 * std::cos(50 * u);
                    b = 140;
                }
                if (v > 0.7) // texture: fabric or foliage
                    g += 30 * std::sin(400 * u) * std::sin(300 * v);
                const int n = int(grain.bounded(9)) - 4;
                line[x] = qRgb(qBound(0, int(r) + n, 255), qBound(0, int(g) + n, 255), qBound(0, int(b) + n, 255));
            }
        }
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 85);
        return out;
    }();
    return bytes;
}

QImage decodeFullSize(const QByteArray &bytes)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    return reader.read();
}

void Resize_Photo(benchmark::State &state)
{
    const QByteArray &bytes = photo();
    for (auto _ : state) {
        std::optional<QByteArray> out = resizeImageNow(bytes, true);
        if (!out)
            state.SkipWithError("resizeImage gave nothing");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(Resize_Photo)->Unit(benchmark::kMillisecond)->UseRealTime();

void Decode_FullSize(benchmark::State &state)
{
    const QByteArray &bytes = photo();
    for (auto _ : state) {
        QImage image = decodeFullSize(bytes);
        if (image.width() != 4000)
            state.SkipWithError("the photo did not decode");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(Decode_FullSize)->Unit(benchmark::kMillisecond)->UseRealTime();

void Paired_ResizePhoto(benchmark::State &state)
{
    const QByteArray &bytes = photo();
    bench::Alternating turns;
    bench::PairedRatios ratios;
    for (auto _ : state) {
        std::optional<QByteArray> resized;
        QImage whole;
        const auto [resizeNs, decodeNs] = turns.time([&] { resized = resizeImageNow(bytes, true); },
                                                     [&] { whole = decodeFullSize(bytes); });
        if (!resized || whole.isNull())
            state.SkipWithError("a step failed");
        benchmark::DoNotOptimize(resized);
        benchmark::DoNotOptimize(whole);
        ratios.add(resizeNs, decodeNs);
    }
    ratios.report(state, "resize", "decode");
}
BENCHMARK(Paired_ResizePhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

} // namespace

BENCH_MAIN(QCoreApplication)
