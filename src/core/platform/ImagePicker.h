// Choosing one picture for an upload: from the picture gallery (the platform's open dialog
// with the image formats as its filter), behind an interface that tests replace
// (`imagePickerProvider`), which also says whether a camera can be offered. A photo is
// taken only in the camera sheet (CameraSheet.qml), where the user sees the preview, takes
// the photo and confirms it. What is picked is never sent as it is:
// `prepareUploadImage` decodes it at most 1024 × 1024 and writes it as a JPEG of quality 85
// into a new owner-only temporary file, which the uploader removes afterwards.
#pragma once

#include "core/state/Container.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace sovra {

/// Where a picture comes from.
enum class ImageSource { gallery };

/// A picked picture: its local path, and whether the file was made for this pick alone (a
/// camera's photo), so that it goes once the picture has been prepared.
struct PickedImage {
    QString path;
    bool temporary = false;
};

class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    /// A camera can be offered (the platform lists a video input).
    virtual bool cameraAvailable() const = 0;
    /// The picked picture, none when the user cancelled. Throws when the source cannot be
    /// used. `context` is a view of the window that asks.
    virtual QCoro::Task<std::optional<PickedImage>> pick(QObject *context, ImageSource source) = 0;
};

/// The gallery through Qt's FileDialog (one file, the image formats Qt reads); a camera is
/// offered when Qt Multimedia lists a video input.
std::shared_ptr<ImagePicker> makeSystemImagePicker();

extern const state::Provider<std::shared_ptr<ImagePicker>> imagePickerProvider;

/// The open dialog's filter of the image formats this build reads.
QStringList imageNameFilters();

/// A picture made ready for an upload: a temporary JPEG and the name it is sent under (the
/// picked file's name with ".jpg").
struct UploadImage {
    QString path;
    QString name;
};

/// How a picked picture is shrunk for an upload.
struct UploadImageLimits {
    QSize maxSize{1024, 1024};
    int quality = 85;
};

/// Decodes the picture at `path` no larger than `limits.maxSize` (a scaled read: the decoder
/// skips what it can; turned upright as recorded; transparency laid on white), refusing one
/// that announces more than 50 megapixels, and writes it as a JPEG into a new owner-only
/// file in the temporary folder. Throws when it cannot be read or written. Runs on a worker
/// thread.
QCoro::Task<UploadImage> prepareUploadImage(QString path, UploadImageLimits limits = {});
/// The same work on the calling thread.
UploadImage prepareUploadImageNow(const QString &path, const UploadImageLimits &limits = {});

} // namespace sovra
