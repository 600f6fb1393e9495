/*
 * Turns a picked picture into an upload. The gallery picker returns the one chosen path, and
 * prepareUploadImage runs prepareUploadImageNow on a thread-pool thread. That work caps the
 * reader's allocations once, then decodes through decode, which sizes the read with fitted and
 * refuses oversized pictures. It lays any transparency on white and writes a JPEG into a temporary
 * file that is kept. Every failure reaches the caller as a std::runtime_error.
 */
#include "ImagePicker.h"

#include "FilePicker.h"

#include <QCameraDevice>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMediaDevices>
#include <QPainter>
#include <QPromise>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QUrl>

#include <QCoroFuture>

#include <mutex>
#include <stdexcept>

namespace sovra {

namespace {

/// Larger pictures are refused before any pixel is decoded.
constexpr qint64 kMaxPixels = 50'000'000;
/// The most a reader may allocate for one image, in megabytes.
constexpr int kAllocationLimitMb = 256;

// QImageReader's limit is process-wide, and 0 means no limit. So on the first call only, it is
// lowered to 256 MB unless a smaller limit is already set.
void limitReaderAllocations()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const int current = QImageReader::allocationLimit();
        if (current == 0 || current > kAllocationLimitMb)
            QImageReader::setAllocationLimit(kAllocationLimitMb);
    });
}

/// `source` shrunk to fit inside `box`, keeping its proportions; unchanged when it fits.
QSize fitted(QSize source, QSize box)
{
    if (source.width() <= box.width() && source.height() <= box.height())
        return source;
    // Example: 4000×3000 into 1024×1024 gives 1024×768. 100000×1 rounds to 1024×0, which
    // expandedTo lifts to 1024×1, so a scaled read never asks for an empty image.
    QSize out = source.scaled(box, Qt::KeepAspectRatio);
    return out.expandedTo(QSize(1, 1));
}

QImage decode(const QString &path, QSize box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // A format that cannot report its size before decoding is read whole, so the pixel cap is
    // checked only afterwards, with the allocation limit bounding that read.
    if (!stored.isValid() || stored.isEmpty()) {
        QImage whole = reader.read();
        if (whole.isNull() || qint64(whole.width()) * whole.height() > kMaxPixels)
            return QImage();
        const QSize target = fitted(whole.size(), box);
        return target == whole.size() ? whole : whole.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (qint64(stored.width()) * stored.height() > kMaxPixels)
        return QImage();
    // The scaled size applies to the stored orientation, before auto-rotation. Example: 4000×3000
    // turned 90° shows as 3000×4000, fits to 768×1024, and is read at 1024×768.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize shown = turned ? stored.transposed() : stored;
    const QSize target = fitted(shown, box);
    if (target != shown)
        reader.setScaledSize(turned ? target.transposed() : target);
    QImage image = reader.read();
    // A decoder that ignores the scaled size still gives at most the box.
    if (!image.isNull() && (image.width() > box.width() || image.height() > box.height()))
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

class SystemImagePicker final : public ImagePicker {
public:
    bool cameraAvailable() const override { return !QMediaDevices::videoInputs().isEmpty(); }

    // The source is not consulted: every pick opens the dialog for one file, starting in the
    // pictures folder when it exists. A cancelled or empty result gives no picture.
    QCoro::Task<std::optional<PickedImage>> pick(QObject *context, ImageSource source) override
    {
        Q_UNUSED(source);
        OpenDialogOptions options;
        options.several = false;
        options.nameFilters = imageNameFilters();
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
            options.folder = QUrl::fromLocalFile(pictures);
        const std::optional<QStringList> paths = co_await showOpenDialog(context, std::move(options));
        if (!paths || paths->isEmpty())
            co_return std::nullopt;
        co_return PickedImage{paths->first(), false};
    }
};

} // namespace

QStringList imageNameFilters()
{
    QStringList patterns;
    // Builds one filter such as "Images (*.png *.jpg)" from every format the reader lists.
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return {QStringLiteral("Images (%1)").arg(patterns.join(u' '))};
}

std::shared_ptr<ImagePicker> makeSystemImagePicker()
{
    return std::make_shared<SystemImagePicker>();
}

const state::Provider<std::shared_ptr<ImagePicker>> imagePickerProvider(
    QStringLiteral("imagePickerProvider"), [](state::Ref) { return makeSystemImagePicker(); });

UploadImage prepareUploadImageNow(const QString &path, const UploadImageLimits &limits)
{
    limitReaderAllocations();
    QImage image;
    // An allocation failure while decoding is treated like an unreadable picture.
    try {
        image = decode(path, limits.maxSize);
    } catch (const std::bad_alloc &) {
        image = QImage();
    }
    if (image.isNull())
        throw std::runtime_error("the picture cannot be read");
    // JPEG keeps no alpha, so the picture is painted over white rather than left to the writer.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = std::move(flat);
    }
    // Owner-only, under a name nobody can guess.
    QTemporaryFile out(QDir::tempPath() + QStringLiteral("/sovra-upload-XXXXXX.jpg"));
    // The file must outlive this QTemporaryFile, because the uploader removes it afterwards; only
    // a failed write removes it here.
    out.setAutoRemove(false);
    if (!out.open())
        throw std::runtime_error("the picture cannot be written");
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(limits.quality);
    if (!writer.write(image)) {
        out.remove();
        throw std::runtime_error("the picture cannot be written");
    }
    out.close();
    // completeBaseName keeps inner dots, so "trip.2.png" becomes "trip.2.jpg"; a blank base
    // becomes "photo.jpg".
    QString base = QFileInfo(path).completeBaseName();
    if (base.trimmed().isEmpty())
        base = QStringLiteral("photo");
    return {out.fileName(), base + QStringLiteral(".jpg")};
}

QCoro::Task<UploadImage> prepareUploadImage(QString path, UploadImageLimits limits)
{
    // The promise is shared so the worker can still report into it if the awaiting coroutine is
    // gone.
    auto promise = std::make_shared<QPromise<std::optional<UploadImage>>>();
    QFuture<std::optional<UploadImage>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path = std::move(path), limits]() {
        std::optional<UploadImage> made;
        try {
            made = prepareUploadImageNow(path, limits);
        } catch (...) {
        }
        promise->addResult(made);
        promise->finish();
    });
    const std::optional<UploadImage> made = co_await future;
    if (!made)
        throw std::runtime_error("the picture cannot be prepared");
    co_return *made;
}

} // namespace sovra
