/*
 * Holds the task detail's file rules and the TaskAttachmentsModel view model that uses them. Free
 * functions classify a file (size text, kind, icon, saved name), list the add sheet's sources and
 * re-encode pictures as JPEG, while openTaskAttachment describes a file to the shared attachment
 * opener. The model keeps rows rebuilt from the task set on it, plus a set of ids being opened and
 * an upload count, both reported through busyChanged. Each action runs through act, which turns a
 * thrown failure into an ActionResult carrying a text to show. The camera flow calls photoTarget
 * first; uploadPhoto or dropPhoto then consume that stored target.
 */
#include "TaskFiles.h"

#include "features/tasks/state/TasksController.h"
#include "features/tasks/state/TasksState.h"

#include "L.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/AuthState.h"
#include "core/config/ServiceAddresses.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/AttachmentFiles.h"
#include "core/platform/FilePicker.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>


#include <stdexcept>
#include <utility>

namespace sovra {

// ---- rules ---------------------------------------------------------------------------------

QString taskFileSizeText(qint64 bytes)
{
    // Negative sizes are clamped, so they show as "0 B".
    bytes = std::max<qint64>(bytes, 0);
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    // Example: 1,572,864 bytes is 1.5 × 1,048,576 and gives "1.5 MB"; 1,048,575 bytes stays in the
    // KB branch and rounds to "1024 KB".
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1));
    // Example: 1536 bytes is 1.5 KB, which qRound64 rounds to "2 KB".
    return QStringLiteral("%1 KB").arg(qRound64(double(bytes) / 1024.0));
}

// The checks run in order and the first match wins. An image MIME type beats any extension. Next
// comes "pdf" anywhere in the MIME type or a .pdf name, then the extension groups. A missing MIME
// type becomes empty, so only the name decides. Example: "x.tar.gz" matches no group and is a
// plain file.
TaskFileKind taskFileKind(const std::optional<QString> &mime, const QString &name)
{
    const QString type = mime.value_or(QString()).toLower();
    const QString lower = name.toLower();
    // Compares against the lower-cased name, so "Report.DOCX" counts as a document.
    const auto endsWithAny = [&lower](std::initializer_list<const char *> endings) {
        for (const char *e : endings) {
            if (lower.endsWith(QLatin1String(e)))
                return true;
        }
        return false;
    };
    if (type.startsWith(QLatin1String("image/")))
        return TaskFileKind::picture;
    if (type.contains(QLatin1String("pdf")) || lower.endsWith(QLatin1String(".pdf")))
        return TaskFileKind::pdf;
    if (endsWithAny({".zip", ".rar", ".7z"}))
        return TaskFileKind::archive;
    if (endsWithAny({".doc", ".docx"}))
        return TaskFileKind::document;
    if (endsWithAny({".xls", ".xlsx", ".csv"}))
        return TaskFileKind::table;
    return TaskFileKind::file;
}

QString taskFileIconName(TaskFileKind kind)
{
    // The file kind leaves the switch and shares the generic icon returned after it.
    switch (kind) {
    case TaskFileKind::picture:
        return QStringLiteral("image_outlined");
    case TaskFileKind::pdf:
        return QStringLiteral("picture_as_pdf_outlined");
    case TaskFileKind::archive:
        return QStringLiteral("folder_zip_outlined");
    case TaskFileKind::document:
        return QStringLiteral("description_outlined");
    case TaskFileKind::table:
        return QStringLiteral("table_chart_outlined");
    case TaskFileKind::file:
        break;
    }
    return QStringLiteral("insert_drive_file_outlined");
}

QString taskFileSavedName(qint64 taskId, const QString &name)
{
    // Example: task 42 and "report.pdf" give "task42_report.pdf". Only the name is cleaned, never
    // the prefix.
    return QStringLiteral("task%1_").arg(taskId) + cleanAttachmentName(name);
}

namespace {

QCoro::Task<void> downloadTaskFile(std::shared_ptr<SovraApi> api, qint64 taskId, qint64 attachmentId, QString path)
{
    // Streams the attachment straight into the file at `path` through FileTarget; any failure
    // propagates to whoever awaits the download.
    co_await api->taskAttachment(taskId, attachmentId, FileTarget(path));
}

} // namespace

QCoro::Task<std::optional<QString>> openTaskAttachment(state::Container &container, qint64 taskId,
                                                       TaskAttachment attachment)
{
    // Describes the file to openAttachmentFile: the account, a scope, the saved name, the origin
    // and how to fetch it. The opener's optional text is passed back unchanged.
    AttachmentFile file;
    // The identity at the tap (the active mailbox, else the company session): a switch
    // while it downloads does not move the file.
    file.account = container.read(authControllerProvider).activeAddress();
    file.scope = QStringList{QStringLiteral("task"), QString::number(taskId), QString::number(attachment.id())};
    file.name = taskFileSavedName(taskId, attachment.name());
    file.source = QUrl(container.read(mailApiBaseProvider)
                       + QStringLiteral("/todos/%1/attachments/%2").arg(taskId).arg(attachment.id()));
    // Programs and scripts are refused by the opener before this client is asked for.
    std::shared_ptr<SovraApi> api = isRunnableAttachment(file.name) ? nullptr : tasksApi(container);
    // The API pointer and ids are captured by value, so the download does not depend on this
    // coroutine's frame.
    file.download = [api, taskId, id = attachment.id()](QString path) {
        return downloadTaskFile(api, taskId, id, std::move(path));
    };
    co_return co_await openAttachmentFile(container, std::move(file));
}

QList<TaskFileSource> taskFileSources(bool hasCamera)
{
    // The order is fixed: the camera first when present, then gallery, then file.
    QList<TaskFileSource> out;
    if (hasCamera)
        out << TaskFileSource::camera;
    out << TaskFileSource::gallery << TaskFileSource::file;
    return out;
}

// The provider yields a function rather than a bool, so video inputs are queried anew on every
// call.
const state::Provider<std::function<bool()>> taskCameraPresenceProvider(
    QStringLiteral("taskCameraPresenceProvider"), [](state::Ref) -> std::function<bool()> {
        return [] { return !QMediaDevices::videoInputs().isEmpty(); };
    });

namespace {

// Builds one filter listing every format the image reader decodes, such as "Images (*.png *.jpg)".
QStringList imageNameFilters()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return {QStringLiteral("Images (%1)").arg(patterns.join(u' '))};
}

// Qt's FileDialog for one picture, opened in the user's pictures folder.
class SystemImagePicker final : public TaskImagePicker {
public:
    // Starts in the pictures folder only when it exists as a directory. A cancelled dialog or an
    // empty selection gives none; otherwise the first path is returned, which callers pass through
    // localPathOf.
    QCoro::Task<std::optional<QString>> pickImage(QObject *context) override
    {
        OpenDialogOptions options;
        options.several = false;
        options.nameFilters = imageNameFilters();
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
            options.folder = QUrl::fromLocalFile(pictures);
        const std::optional<QStringList> paths = co_await showOpenDialog(context, std::move(options));
        if (!paths || paths->isEmpty())
            co_return std::nullopt;
        co_return paths->first();
    }
};

// A file: URL becomes its local path; anything else, including a plain path, is returned
// unchanged.
QString localPathOf(const QString &file)
{
    const QUrl url(file);
    return url.isLocalFile() ? url.toLocalFile() : file;
}

} // namespace

// Supplies the dialog-based picker by default.
const state::Provider<std::shared_ptr<TaskImagePicker>> taskImagePickerProvider(
    QStringLiteral("taskImagePickerProvider"),
    [](state::Ref) -> std::shared_ptr<TaskImagePicker> { return std::make_shared<SystemImagePicker>(); });

ReencodedPicture reencodeAsJpeg(const QString &path, int quality, const QString &folder)
{
    QImageReader reader(path);
    // Auto-transform applies the recorded orientation, so a photo taken sideways is decoded
    // upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("the picture cannot be read");
    // JPEG has no alpha, so the picture is first drawn onto an opaque white RGB32 canvas with the
    // same pixel ratio; transparent areas come out white.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.setDevicePixelRatio(image.devicePixelRatio());
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = std::move(flat);
    }
    // Made owner-only by QTemporaryFile, under a name nobody can guess.
    QTemporaryFile out(folder + QStringLiteral("/sovra-picture-XXXXXX.jpg"));
    // Auto-remove is off, so the file outlives the QTemporaryFile object. A failed write removes
    // the file itself; on success the caller owns it and must delete it.
    out.setAutoRemove(false);
    if (!out.open())
        throw std::runtime_error("the picture cannot be written");
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) {
        out.remove();
        throw std::runtime_error("the picture cannot be written");
    }
    out.close();
    // The sent name keeps the source's base name: "IMG_1.heic" becomes "IMG_1.jpg", "a.tar.gz"
    // becomes "a.tar.jpg", and ".png" has a blank base and becomes "photo.jpg".
    QString base = QFileInfo(path).completeBaseName();
    if (base.trimmed().isEmpty())
        base = QStringLiteral("photo");
    return {out.fileName(), base + QStringLiteral(".jpg")};
}

// ---- the files' view model -------------------------------------------------------------------

TaskFileRow::TaskFileRow(TaskAttachment attachment) : m_attachment(std::move(attachment)) {}

namespace {

// The quality given to every re-encoded picture, on QImageWriter's 0–100 scale.
constexpr int kJpegQuality = 85;

/// The message of an ApiError, else the section's own failure text.
QString failureText(std::exception_ptr failure, const L &texts)
{
    // Rethrows only to inspect the type. An ApiError with an empty message also falls back to the
    // generic text.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        return error.message().isEmpty() ? texts.taskDetailAttachmentFailed() : error.message();
    } catch (...) {
        return texts.taskDetailAttachmentFailed();
    }
}

QCoro::QmlTask resolved(ActionResult result, const QObject *owner)
{
    // Wraps an already known result in a coroutine that finishes at once, so early exits return
    // the same QmlTask type as real actions.
    return toQmlTask([](ActionResult r) -> QCoro::Task<ActionResult> { co_return r; }(std::move(result)), owner);
}

/// Counts an upload in the section while it runs.
struct UploadMark {
    std::function<void(int)> bump;
    // Adds one on construction and subtracts one on destruction, so the count drops even when the
    // upload throws. Copying is deleted, so no mark subtracts twice.
    explicit UploadMark(std::function<void(int)> b) : bump(std::move(b)) { bump(+1); }
    ~UploadMark() { bump(-1); }
    UploadMark(const UploadMark &) = delete;
    UploadMark &operator=(const UploadMark &) = delete;
};

QCoro::Task<void> uploadFile(QPointer<state::Container> container, qint64 taskId, QString path, QString name)
{
    // The container is a weak pointer; once it is gone the upload is skipped without error.
    if (!container)
        co_return;
    const std::shared_ptr<TasksController> tasks = container->notifier(todosProvider);
    co_await tasks->uploadAttachment(taskId, path, name);
}

/// Uploads the picture at `path` as a JPEG written into `folder` for the upload alone.
QCoro::Task<void> uploadPicture(QPointer<state::Container> container, qint64 taskId, QString path, QString folder,
                                bool removeSource)
{
    std::optional<ReencodedPicture> picture;
    std::exception_ptr failure;
    // The failure is caught rather than left to propagate, so the cleanup below runs on every
    // path; it is rethrown afterwards.
    try {
        picture = reencodeAsJpeg(path, kJpegQuality, folder);
        co_await uploadFile(container, taskId, picture->path, picture->name);
    } catch (...) {
        failure = std::current_exception();
    }
    // The JPEG was made for this upload only; the camera's own file too.
    if (picture)
        QFile::remove(picture->path);
    // Only the camera flow passes true; a gallery picture belongs to the user and stays.
    if (removeSource)
        QFile::remove(path);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

// Uses the application's container.
TaskAttachmentsModel::TaskAttachmentsModel(QObject *parent) : TaskAttachmentsModel(state::Container::app(), parent) {}

TaskAttachmentsModel::TaskAttachmentsModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_rows(new KeyedListModel<TaskFileRow>([](const TaskFileRow &r) { return QString::number(r.id()); }, this))
{
}

TaskAttachmentsModel::~TaskAttachmentsModel()
{
    // A photo target still pending is deleted with the model, so an unconfirmed photo does not
    // outlive the section.
    dropPhoto();
}

void TaskAttachmentsModel::setTask(const TodoItem &task)
{
    // An equal task with the same id leaves the rows and signals untouched, so the detail may set
    // the same task repeatedly.
    if (task == m_task && task.id() == m_task.id())
        return;
    m_task = task;
    QList<TaskFileRow> rows;
    rows.reserve(m_task.attachments().size());
    // Rows follow the attachments' order in the task.
    for (const TaskAttachment &a : m_task.attachments())
        rows.append(TaskFileRow(a));
    m_rows->setItems(rows);
    emit taskChanged();
}

QVariantList TaskAttachmentsModel::openingIds() const
{
    QList<qint64> ids(m_opening.cbegin(), m_opening.cend());
    // Sorted so QML sees a stable list whatever the set's iteration order.
    std::sort(ids.begin(), ids.end());
    QVariantList out;
    for (qint64 id : ids)
        out.append(id);
    return out;
}

QVariantList TaskAttachmentsModel::sources() const
{
    bool camera = false;
    // Without a container or a presence function, the camera is treated as absent.
    if (m_container) {
        if (const std::function<bool()> presence = m_container->read(taskCameraPresenceProvider))
            camera = presence();
    }
    QVariantList out;
    for (TaskFileSource s : taskFileSources(camera)) {
        switch (s) {
        case TaskFileSource::camera:
            out.append(int(Camera));
            break;
        case TaskFileSource::gallery:
            out.append(int(Gallery));
            break;
        case TaskFileSource::file:
            out.append(int(File));
            break;
        }
    }
    return out;
}

QCoro::QmlTask TaskAttachmentsModel::act(std::function<QCoro::Task<QVariant>()> op)
{
    // Texts are read up front. Without a container there are none, and the action resolves as
    // success without running `op`.
    std::shared_ptr<const L> texts = m_container ? m_container->read(lProvider) : nullptr;
    return toQmlTask(
        [](std::function<QCoro::Task<QVariant>()> op, std::shared_ptr<const L> texts) -> QCoro::Task<ActionResult> {
            if (!texts)
                co_return ActionResult::success();
            std::exception_ptr failure;
            QVariant value;
            try {
                value = co_await op();
            } catch (...) {
                failure = std::current_exception();
            }
            // Any failure becomes an unknown ApiError whose message comes from failureText;
            // otherwise op's value is carried through.
            if (failure)
                co_return ActionResult::failure(ApiError(ApiErrorKind::unknown, failureText(failure, *texts)));
            co_return ActionResult::success(std::move(value));
        }(std::move(op), std::move(texts)),
        this);
}

QCoro::QmlTask TaskAttachmentsModel::open(qint64 attachmentId)
{
    std::optional<TaskAttachment> found;
    // Searches the current task. An unknown id, a missing container or an id already opening
    // resolves at once as success, which makes a second tap a no-op.
    for (const TaskAttachment &a : m_task.attachments()) {
        if (a.id() == attachmentId)
            found = a;
    }
    if (!found || !m_container || m_opening.contains(attachmentId))
        return resolved(ActionResult::success(), this);
    // Marked before awaiting, so isOpening and openingIds report the file during the download.
    m_opening.insert(attachmentId);
    emit busyChanged();
    QPointer<TaskAttachmentsModel> self = this;
    QPointer<state::Container> container = m_container;
    const qint64 taskId = m_task.id();
    return act([self, container, taskId, attachment = *found]() -> QCoro::Task<QVariant> {
        std::optional<QString> message;
        if (container)
            message = co_await openTaskAttachment(*container, taskId, attachment);
        // The model may be gone by now, so the id is cleared through the guarded pointer.
        // busyChanged fires only when the id was still in the set.
        if (self && self->m_opening.remove(attachment.id()))
            emit self->busyChanged();
        // The opener's text becomes a thrown ApiError, so act reports it as the failure message.
        if (message)
            throw ApiError(ApiErrorKind::unknown, *message);
        co_return QVariant();
    });
}

QCoro::QmlTask TaskAttachmentsModel::remove(qint64 attachmentId)
{
    // The rows are left alone here; they change only when a new task is set.
    QPointer<state::Container> container = m_container;
    const qint64 taskId = m_task.id();
    return act([container, taskId, attachmentId]() -> QCoro::Task<QVariant> {
        if (!container)
            co_return QVariant();
        const std::shared_ptr<TasksController> tasks = container->notifier(todosProvider);
        co_await tasks->removeAttachment(taskId, attachmentId);
        co_return QVariant();
    });
}

QCoro::QmlTask TaskAttachmentsModel::pick(Source source, QObject *context)
{
    QPointer<TaskAttachmentsModel> self = this;
    QPointer<state::Container> container = m_container;
    QPointer<QObject> asking = context;
    const qint64 taskId = m_task.id();
    return act([self, container, asking, taskId, source]() -> QCoro::Task<QVariant> {
        // Camera resolves false here, as does a missing container; camera photos go through
        // photoTarget and uploadPhoto.
        if (!container || source == Camera)
            co_return false;
        // Compares uploading before and after the change, so busyChanged fires only on 0→1 and
        // 1→0. Two overlapping uploads signal once when they start and once when they end.
        const auto bump = [self](int delta) {
            if (!self)
                return;
            const bool before = self->uploading();
            self->m_uploads += delta;
            if (before != self->uploading())
                emit self->busyChanged();
        };
        if (source == Gallery) {
            const std::shared_ptr<TaskImagePicker> picker = container->read(taskImagePickerProvider);
            const std::optional<QString> path = co_await picker->pickImage(asking.data());
            // The container is checked again because it may have gone while the dialog was open.
            if (!path || path->isEmpty() || !container)
                co_return false;
            UploadMark mark(bump);
            // The gallery's JPEG goes into the system temporary folder, and the picked picture is
            // kept.
            co_await uploadPicture(container, taskId, localPathOf(*path), QDir::tempPath(), false);
            co_return true;
        }
        // One file of any type.
        const std::shared_ptr<FilePicker> picker = container->read(filePickerProvider);
        const std::optional<QString> picked = co_await picker->pickFile(asking.data(), {});
        const QString file = picked ? localPathOf(*picked) : QString();
        if (file.isEmpty() || !container)
            co_return false;
        UploadMark mark(bump);
        // The picked file is uploaded under its own file name, without re-encoding.
        co_await uploadFile(container, taskId, file, QFileInfo(file).fileName());
        co_return true;
    });
}

QCoro::QmlTask TaskAttachmentsModel::uploadPhoto(const QString &path)
{
    QPointer<TaskAttachmentsModel> self = this;
    QPointer<state::Container> container = m_container;
    const qint64 taskId = m_task.id();
    const QString local = localPathOf(path);
    // Taking and clearing the target at once means no later call removes this file again.
    const QString target = std::exchange(m_photoTarget, QString());
    // Only a photo in the folder the camera was given, the account's private one; the
    // JPEG made of it is written there too, never into the shared temporary folder.
    const QFileInfo taken(local);
    const QString folder = target.isEmpty() ? QString() : QFileInfo(target).absolutePath();
    // The photo counts only as an existing regular file, not a symbolic link, directly in the
    // target's folder. A path ".../camera/IMG_2.jpg" beside target ".../camera/photo-ab.jpg"
    // qualifies; "/tmp/x.jpg" does not.
    const bool ours = !local.isEmpty() && !folder.isEmpty() && taken.absolutePath() == folder && taken.isFile()
                      && !taken.isSymLink();
    if (!target.isEmpty() && (!ours || taken.absoluteFilePath() != QFileInfo(target).absoluteFilePath()))
        QFile::remove(target); // unsent, or saved under a name of the camera's own
    // When the photo does not qualify, the action resolves false without uploading or touching the
    // photo at `path`.
    return act([self, container, taskId, local, folder, ours]() -> QCoro::Task<QVariant> {
        if (!container || !ours)
            co_return false;
        UploadMark mark([self](int delta) {
            if (!self)
                return;
            const bool before = self->uploading();
            self->m_uploads += delta;
            if (before != self->uploading())
                emit self->busyChanged();
        });
        // The JPEG is written beside the photo in the private folder, and both are removed after
        // the upload whatever its outcome.
        co_await uploadPicture(container, taskId, local, folder, true);
        co_return true;
    });
}

void TaskAttachmentsModel::dropPhoto()
{
    // A repeated call finds an empty target and does nothing.
    const QString target = std::exchange(m_photoTarget, QString());
    if (!target.isEmpty())
        QFile::remove(target);
}

QString TaskAttachmentsModel::photoTarget()
{
    dropPhoto(); // an earlier opening's photo, if its end was never reported
    // In the account's private folder, which only its owner may enter: the photo is seen by
    // nobody else before it is uploaded and removed.
    if (!m_container)
        return QString();
    // Without an attachment root or an active account there is no private folder, so the camera
    // gets an empty path.
    const QString root = m_container->read(attachmentRootProvider);
    const QString account = m_container->read(authControllerProvider).activeAddress();
    if (root.isEmpty() || account.isEmpty())
        return QString();
    QString folder;
    // A failure to prepare the folder is swallowed and reported as an empty path.
    try {
        folder = privateAccountFolder(root, account, {QStringLiteral("camera")});
    } catch (...) {
        return QString();
    }
    // The name carries 64 bits from the system generator as 16 zero-padded hex digits, such as
    // "photo-00000000000000ff.jpg". It is remembered so uploadPhoto can check the photo's folder
    // and dropPhoto can delete it.
    m_photoTarget =
        folder + QStringLiteral("/photo-%1.jpg").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    return m_photoTarget;
}

} // namespace sovra
