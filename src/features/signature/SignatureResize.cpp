// The photo and the logo of a sent signature, shrunk and re-encoded as PNG.
#include "SignatureHtml.h"

#include <QBuffer>
#include <QFuture>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPromise>
#include <QThreadPool>

#include <QCoroFuture>

#include <memory>
#include <mutex>

namespace sovra {

namespace {

constexpr int kSide = 192;
/// Larger images are refused before any pixel is decoded.
constexpr qint64 kMaxPixels = 50'000'000;
/// The most a reader may allocate for one image, in megabytes: a 50-megapixel image at
/// four bytes a pixel, and a little room.
constexpr int kAllocationLimitMb = 256;
/// The PNG writer's quality: 100 minus it, times 9/91, is the zlib level (here 4).
constexpr int kPngQuality = 50;

/// The reader's allocation limit is one value for the whole process: it is only ever
/// tightened here, never loosened below what someone else set.
void limitReaderAllocations()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const int current = QImageReader::allocationLimit();
        if (current == 0 || current > kAllocationLimitMb)
            QImageReader::setAllocationLimit(kAllocationLimitMb);
    });
}

/// The decode size: the shorter side 192 with `square`, else the longer side at most 192.
QSize targetSize(QSize source, bool square)
{
    const int w = source.width();
    const int h = source.height();
    if (square) {
        if (w >= h)
            return QSize(std::max(1, qRound(double(w) * kSide / h)), kSide);
        return QSize(kSide, std::max(1, qRound(double(h) * kSide / w)));
    }
    if (w <= kSide && h <= kSide)
        return source;
    if (w >= h)
        return QSize(kSide, std::max(1, qRound(double(h) * kSide / w)));
    return QSize(std::max(1, qRound(double(w) * kSide / h)), kSide);
}

bool rotatesQuarter(QImageIOHandler::Transformations t) { return t.testFlag(QImageIOHandler::TransformationRotate90); }

/// The first frame, decoded at its target size (the reader's decoder scales while it
/// decodes where it can), turned as its orientation tag says.
QImage decodeFrame(const QByteArray &bytes, bool square)
{
    QBuffer in;
    in.setData(bytes);
    if (!in.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&in);
    reader.setAutoTransform(true);
    QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) {
        // A format that tells its size only by decoding: decoded whole (under the
        // allocation limit), then scaled.
        QImage whole = reader.read();
        if (whole.isNull() || qint64(whole.width()) * whole.height() > kMaxPixels)
            return QImage();
        const QSize target = targetSize(whole.size(), square);
        if (target == whole.size())
            return whole;
        return whole.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (qint64(stored.width()) * stored.height() > kMaxPixels)
        return QImage();
    const bool turned = rotatesQuarter(reader.transformation());
    const QSize shown = turned ? stored.transposed() : stored;
    const QSize target = targetSize(shown, square);
    if (target != shown)
        reader.setScaledSize(turned ? target.transposed() : target);
    return reader.read();
}

} // namespace

std::optional<QByteArray> resizeImageNow(const QByteArray &bytes, bool square)
{
    if (bytes.isEmpty())
        return std::nullopt;
    limitReaderAllocations();
    try {
        QImage output;
        {
            QImage frame = decodeFrame(bytes, square);
            if (frame.isNull())
                return std::nullopt;
            if (square) {
                output = QImage(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
                output.fill(Qt::transparent);
                const double left = std::clamp((frame.width() - kSide) / 2.0, 0.0, double(frame.width()));
                const double top = std::clamp((frame.height() - kSide) / 2.0, 0.0, double(frame.height()));
                QPainter painter(&output);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(QRectF(0, 0, kSide, kSide), frame, QRectF(left, top, kSide, kSide));
                painter.end();
            } else {
                output = std::move(frame);
            }
        }
        QByteArray png;
        {
            QBuffer out(&png);
            if (!out.open(QIODevice::WriteOnly))
                return std::nullopt;
            QImageWriter writer(&out, "png");
            // zlib level 4: a few per cent larger than the default level, and a third of
            // its time, which otherwise is most of the work after a scaled decode.
            writer.setQuality(kPngQuality);
            if (!writer.write(output))
                return std::nullopt;
        }
        if (png.isEmpty())
            return std::nullopt;
        return png;
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<QByteArray>> resizeImage(QByteArray bytes, bool square)
{
    auto promise = std::make_shared<QPromise<std::optional<QByteArray>>>();
    QFuture<std::optional<QByteArray>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, bytes = std::move(bytes), square]() {
        promise->addResult(resizeImageNow(bytes, square));
        promise->finish();
    });
    const std::optional<QByteArray> result = co_await future;
    co_return result;
}

} // namespace sovra
