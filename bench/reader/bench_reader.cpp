// The reader's cost of showing a message body next to what Qt's text document does with
// the same bytes.
//
//   Paired_Html/<body>: the reader's path — MailHtml's rewrite (sanitizeMailHtml, with the
//              reader's options: no remote images, a 720 px width limit, a link colour),
//              QTextDocument::setHtml of its output, the layout of the whole body at the
//              reader's width (as the read-only TextEdit of MailBodyView does to know its
//              height) and the first screen painted — against QTextDocument::setHtml of the
//              body as it came, the same layout and the same first screen. Bodies: a 50 KB
//              newsletter and a 1 MB report of tables with inline data: pictures.
//   Paired_Plain: a 5 MB plain-text body: plainTextToHtml, setHtml, layout and first
//              screen, against QTextDocument::setPlainText of the same text with the same
//              layout and first screen (rich text of plain words would read them as one
//              paragraph).
//   Memory/<body>: each side once, with the heap counted: the bytes allocated at the peak
//              and the bytes still held at the first paint (the document and, on the
//              reader's side, the rewritten text the view keeps), over what was held
//              before.
//
// The bodies are made here, the same on every run: no samples are read from anywhere.
// The paired ones run as paired iterations (PairedRun.h); the counters are the ratios.
#include "PairedRun.h"

#include "features/mail/MailHtml.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include "BenchMain.h"

// ---- heap counting ----------------------------------------------------------------------
// The program's own allocation functions, forwarding to the C library's, so that the bytes
// of each side can be counted without tools around the process. Counting is on only inside
// the memory runs; the others pay one relaxed load per call on both sides alike.
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
void *__libc_memalign(size_t, size_t);
}

namespace {
std::atomic<bool> counting{false};
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void counted(void *p)
{
    if (!p || !counting.load(std::memory_order_relaxed))
        return;
    const auto size = static_cast<long long>(malloc_usable_size(p));
    const long long now = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    long long peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void uncounted(void *p)
{
    if (p && counting.load(std::memory_order_relaxed))
        liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}
} // namespace

extern "C" {
void *malloc(size_t n)
{
    void *p = __libc_malloc(n);
    counted(p);
    return p;
}
void *calloc(size_t n, size_t size)
{
    void *p = __libc_calloc(n, size);
    counted(p);
    return p;
}
void *realloc(void *old, size_t n)
{
    uncounted(old);
    void *p = __libc_realloc(old, n);
    counted(p);
    if (!p && n && old)
        counted(old); // it failed and the old block stays
    return p;
}
void free(void *p)
{
    uncounted(p);
    __libc_free(p);
}
void *memalign(size_t alignment, size_t n)
{
    void *p = __libc_memalign(alignment, n);
    counted(p);
    return p;
}
void *aligned_alloc(size_t alignment, size_t n)
{
    return memalign(alignment, n);
}
int posix_memalign(void **out, size_t alignment, size_t n)
{
    void *p = memalign(alignment, n);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
}

using namespace sovra;

namespace {

// ---- bodies -----------------------------------------------------------------------------

/// A small picture as mail programs embed them: a PNG of a gradient with some noise, as
/// base64 for a data: address.
QString inlinePicture(int seed, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    quint32 state = 2166136261u ^ quint32(seed);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = int(state >> 28);
            image.setPixel(x, y, qRgb((x * 255 / size + noise) & 255, (y * 255 / size + seed * 40) & 255, (128 + noise * 4) & 255));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

const QString kHead = QStringLiteral(
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
    "<title>News</title><style type=\"text/css\">body{margin:0;font-family:Helvetica,Arial,sans-serif}"
    ".btn{display:inline-block;padding:12px 20px;background:#1a73e8;color:#fff}"
    "@media (max-width:600px){.col{width:100%!important}}</style>"
    "<script>window.track && track('open')</script></head>");

/// About 50 KB of a newsletter: a centred layout table, a header with a logo, stories with
/// headings, teaser text, pictures from the web, buttons, a two-column block and a footer
/// of small print, all with inline styles.
const QString &newsletter()
{
    static const QString html = [] {
        QString out = kHead;
        out += QStringLiteral("<body style=\"margin:0;background-color:#f2f4f7\"><center>"
                              "<table width=\"640\" cellpadding=\"0\" cellspacing=\"0\" border=\"0\" align=\"center\" "
                              "bgcolor=\"#ffffff\" style=\"width:640px;border-collapse:collapse\"><tr><td "
                              "style=\"padding:24px 32px\"><img src=\"https://news.example.az/logo.png\" width=\"180\" "
                              "height=\"40\" alt=\"Example News\" style=\"display:block;border:0\"></td></tr>");
        int n = 0;
        while (out.size() < 50'000) {
            ++n;
            out += QStringLiteral(
                       "<tr><td style=\"padding:0 32px 24px 32px\" onclick=\"track(%1)\">"
                       "<img src=\"https://news.example.az/img/story-%1.jpg\" width=\"576\" height=\"288\" alt=\"\" "
                       "style=\"display:block;width:576px;max-width:100%%\">"
                       "<h2 style=\"font-size:22px;color:#111;margin:16px 0 8px 0\">Story %1: the port's new cranes "
                       "are working</h2><p style=\"font-size:15px;line-height:22px;color:#444;margin:0 0 12px 0\">"
                       "The third berth opened this week, and the first ships were unloaded in half the time. "
                       "<a href=\"https://news.example.az/r/%1?utm_source=mail&amp;utm_medium=news\" "
                       "style=\"color:#1a73e8;text-decoration:underline\">Read more</a> &raquo;</p>"
                       "<table cellpadding=\"0\" cellspacing=\"0\" border=\"0\"><tr><td class=\"col\" width=\"280\" "
                       "valign=\"top\" style=\"padding-right:16px;font-size:14px;color:#555\"><b>Figures</b><br>"
                       "%2 containers, %3 hours at the berth.</td><td class=\"col\" width=\"280\" valign=\"top\" "
                       "style=\"font-size:14px;color:#555\"><i>Next</i>: the rail link, due in spring.</td></tr>"
                       "</table><p style=\"margin:16px 0 0 0\"><a class=\"btn\" "
                       "href=\"https://news.example.az/go/%1\" style=\"background-color:#1a73e8;color:#ffffff;"
                       "padding:10px 18px;font-weight:bold;text-decoration:none\">Open the story</a></p>"
                       "</td></tr>\n")
                       .arg(n)
                       .arg(1200 + n * 37)
                       .arg(6 + n % 9);
        }
        out += QStringLiteral("<tr><td style=\"padding:24px 32px;font-size:11px;color:#999;text-align:center\">"
                              "You receive this because you subscribed at example.az. "
                              "<a href=\"https://news.example.az/unsubscribe?u=42\" style=\"color:#999\">Unsubscribe</a>"
                              "<img src=\"https://news.example.az/open.gif?u=42\" width=\"1\" height=\"1\">"
                              "</td></tr></table></center></body></html>");
        return out;
    }();
    return html;
}

/// About 1 MB of a report: section headings and tables of twelve rows of six cells with
/// borders, colours and alignment, and every few sections a chart as an inline PNG
/// (about a fifth of the bytes are pictures).
const QString &tableReport()
{
    static const QString html = [] {
        QStringList pictures;
        for (int i = 0; i < 6; ++i)
            pictures << inlinePicture(i, 120);
        QString out = kHead;
        out += QStringLiteral("<body><div style=\"font-family:Arial;font-size:13px;color:#222\">"
                              "<h1 style=\"font-size:20px\">Monthly sales by branch</h1>");
        int n = 0;
        while (out.size() < 1'000'000) {
            ++n;
            out += QStringLiteral("<h3 style=\"margin:18px 0 6px 0;color:#0b3d91\">Branch %1</h3>"
                                  "<table width=\"100%\" cellpadding=\"4\" cellspacing=\"0\" border=\"1\" "
                                  "style=\"border-collapse:collapse;border-color:#ccc\"><thead><tr bgcolor=\"#e8eef8\">"
                                  "<th align=\"left\">Item</th><th align=\"right\">Units</th><th align=\"right\">Price</th>"
                                  "<th align=\"right\">Total</th><th>Region</th><th>Note</th></tr></thead><tbody>")
                       .arg(n);
            for (int r = 0; r < 12; ++r) {
                const int k = n * 12 + r;
                out += QStringLiteral("<tr%1><td style=\"color:#333\">Article %2-%3</td><td align=\"right\">%4</td>"
                                      "<td align=\"right\">%5.%6</td><td align=\"right\" style=\"font-weight:bold\">%7</td>"
                                      "<td align=\"center\">%8</td><td><span style=\"color:#777\">%9</span></td></tr>")
                           .arg(r % 2 ? QStringLiteral(" bgcolor=\"#fafafa\"") : QString())
                           .arg(n)
                           .arg(r)
                           .arg(k % 500 + 1)
                           .arg(k % 90 + 10)
                           .arg(k % 100, 2, 10, QChar(u'0'))
                           .arg((k % 500 + 1) * (k % 90 + 10))
                           .arg(QStringLiteral("North,South,East,West,Centre").split(u',').at(k % 5))
                           .arg(k % 7 == 0 ? QStringLiteral("late delivery &amp; credit note") : QStringLiteral("&mdash;"));
            }
            out += QStringLiteral("</tbody></table>");
            if (n % 4 == 0)
                out += QStringLiteral("<p><img src=\"%1\" width=\"480\" height=\"480\" alt=\"Chart %2\"></p>")
                           .arg(pictures.at((n / 4) % pictures.size()))
                           .arg(n);
        }
        out += QStringLiteral("<p>Figures are preliminary.</p></div></body></html>");
        return out;
    }();
    return html;
}

/// About 5 MB of plain text: paragraphs of wrapped lines with web and mail addresses,
/// as a long log or a digest sent as text.
const QString &plainBody()
{
    static const QString text = [] {
        QString out;
        out.reserve(5'300'000);
        int n = 0;
        while (out.size() < 5'000'000) {
            ++n;
            out += QStringLiteral("Entry %1: the nightly export of the warehouse finished at 03:%2 with %3 rows.\n"
                                  "Details are on https://reports.example.az/export/%1 and questions go to\n"
                                  "ops-%4@example.az; the previous run is at www.example.az/runs/%5.\n\n")
                       .arg(n)
                       .arg(n % 60, 2, 10, QChar(u'0'))
                       .arg(10000 + n * 7)
                       .arg(n % 17)
                       .arg(n - 1);
        }
        return out;
    }();
    return text;
}

// ---- the two paths ----------------------------------------------------------------------

constexpr int kWidth = 720;
constexpr int kScreenHeight = 900;

MailHtmlOptions readerOptions()
{
    MailHtmlOptions options;
    options.maxWidth = kWidth;
    options.linkColor = QColor(QStringLiteral("#1a73e8"));
    return options;
}

/// A document laid out whole at the reader's width, with its first screen painted.
struct Shown {
    QTextDocument document;
    QString text; // what the view keeps of the rewrite
    double height = 0;
};

void layOutAndPaint(Shown &shown, QImage &screen)
{
    shown.height = shown.document.size().height(); // the whole layout, as the view needs its height
    screen.fill(Qt::white);
    QPainter painter(&screen);
    shown.document.drawContents(&painter, QRectF(0, 0, kWidth, kScreenHeight));
}

void prepare(QTextDocument &document)
{
    QFont font = document.defaultFont();
    font.setPixelSize(15);
    document.setDefaultFont(font);
    document.setTextWidth(kWidth);
}

void readerHtml(Shown &shown, const QString &html, QImage &screen)
{
    prepare(shown.document);
    shown.text = sanitizeMailHtml(html, readerOptions()).html;
    shown.document.setHtml(shown.text);
    layOutAndPaint(shown, screen);
}

void qtHtml(Shown &shown, const QString &html, QImage &screen)
{
    prepare(shown.document);
    shown.document.setHtml(html);
    layOutAndPaint(shown, screen);
}

void readerPlain(Shown &shown, const QString &text, QImage &screen)
{
    prepare(shown.document);
    shown.text = plainTextToHtml(text, readerOptions().linkColor);
    shown.document.setHtml(shown.text);
    layOutAndPaint(shown, screen);
}

void qtPlain(Shown &shown, const QString &text, QImage &screen)
{
    prepare(shown.document);
    shown.document.setPlainText(text);
    layOutAndPaint(shown, screen);
}

using Path = void (*)(Shown &, const QString &, QImage &);

void paired(benchmark::State &state, Path reader, Path qt, const QString &body)
{
    QImage screen(kWidth, kScreenHeight, QImage::Format_ARGB32_Premultiplied);
    bench::Alternating turns;
    bench::PairedRatios ratios;
    double readerHeight = 0, qtHeight = 0;
    for (auto _ : state) {
        // Destruction is timed on both sides: leaving the message pays for it too.
        const auto [r, q] = turns.time(
            [&] {
                Shown shown;
                reader(shown, body, screen);
                readerHeight = shown.height;
            },
            [&] {
                Shown shown;
                qt(shown, body, screen);
                qtHeight = shown.height;
            });
        ratios.add(r, q);
    }
    if (readerHeight < kScreenHeight || qtHeight < kScreenHeight)
        state.SkipWithError("a body laid out shorter than one screen");
    ratios.report(state, "reader", "qt");
    state.counters["reader_height"] = readerHeight;
    state.counters["qt_height"] = qtHeight;
    state.counters["body_kb"] = double(body.toUtf8().size()) / 1024.0;
}

const QString &bodyOf(int which)
{
    return which == 0 ? newsletter() : tableReport();
}

void Paired_Html(benchmark::State &state)
{
    const QString &body = bodyOf(int(state.range(0)));
    state.SetLabel(state.range(0) == 0 ? "newsletter 50 KB" : "tables and pictures 1 MB");
    paired(state, readerHtml, qtHtml, body);
}
BENCHMARK(Paired_Html)->Arg(0)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Paired_Html)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void Paired_Plain(benchmark::State &state)
{
    state.SetLabel("plain text 5 MB");
    paired(state, readerPlain, qtPlain, plainBody());
}
BENCHMARK(Paired_Plain)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Peak and held heap bytes (MiB) of one run of `path`, over what was held before it.
std::pair<double, double> heapOf(Path path, const QString &body)
{
    QImage screen(kWidth, kScreenHeight, QImage::Format_ARGB32_Premultiplied);
    liveBytes = 0;
    peakBytes = 0;
    counting = true;
    double held = 0;
    {
        Shown shown;
        path(shown, body, screen);
        held = double(liveBytes.load());
    }
    counting = false;
    constexpr double mib = 1024.0 * 1024.0;
    return {double(peakBytes.load()) / mib, held / mib};
}

void Memory(benchmark::State &state)
{
    const int which = int(state.range(0));
    const QString &body = which == 2 ? plainBody() : bodyOf(which);
    const Path reader = which == 2 ? readerPlain : readerHtml;
    const Path qt = which == 2 ? qtPlain : qtHtml;
    state.SetLabel(which == 0 ? "newsletter 50 KB" : which == 1 ? "tables and pictures 1 MB" : "plain text 5 MB");
    std::pair<double, double> r, q;
    for (auto _ : state) {
        r = heapOf(reader, body);
        q = heapOf(qt, body);
    }
    state.counters["reader_peak_mib"] = r.first;
    state.counters["qt_peak_mib"] = q.first;
    state.counters["reader_held_mib"] = r.second;
    state.counters["qt_held_mib"] = q.second;
    state.counters["peak_ratio"] = q.first > 0 ? r.first / q.first : 0;
}
BENCHMARK(Memory)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCH_OFFSCREEN_MAIN(QGuiApplication)
