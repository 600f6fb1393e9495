// A task's files and progress notes as the task detail shows them: the rules of the file
// list (size texts, icons, the name an opened file is saved under, the add sheet's choices,
// pictures re-encoded before upload) and the two view models, `TaskAttachmentsModel` and
// `TaskUpdatesModel`.
//
// Opening a file goes through core's attachment opener (AttachmentFiles): the file is
// streamed into the account's private folder (owner-only, removed when the mailbox or the
// company session leaves) as "task<id>_<cleaned name>", marked as downloaded, and handed to
// the system; programs and scripts are refused before anything is downloaded.
#pragma once

#include "core/api/models/TaskRecords.h"
#include "core/state/ActionResult.h"
#include "core/state/Container.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace sovra {

// ---- rules ---------------------------------------------------------------------------------

/// Below 1024 bytes "<n> B"; from 1,048,576 on megabytes with one decimal ("1.5 MB");
/// otherwise kilobytes rounded ("1 KB" … "1024 KB").
QString taskFileSizeText(qint64 bytes);

/// The kind of a task file, from its MIME type and name (both without regard to case).
enum class TaskFileKind { picture, pdf, archive, document, table, file };
TaskFileKind taskFileKind(const std::optional<QString> &mime, const QString &name);
/// The icon of the kind ("image_outlined", "picture_as_pdf_outlined" ...).
QString taskFileIconName(TaskFileKind kind);

/// The name an opened file is saved under: "task", the task id, "_" and the sender's name
/// cleaned as every attachment name is (separators, reserved and control characters
/// become "_"), so it stays inside the account's folder.
QString taskFileSavedName(qint64 taskId, const QString &name);

/// Downloads the task's file into the account's private folder and opens it in its
/// default application. Gives the text to show: the refusal of a program or script
/// (nothing is downloaded), the service's message, "no application", or a failed download;
/// none when the file was opened.
QCoro::Task<std::optional<QString>> openTaskAttachment(state::Container &container, qint64 taskId,
                                                       TaskAttachment attachment);

/// Where a new file comes from in the add sheet.
enum class TaskFileSource { camera, gallery, file };
/// The add sheet's choices: the camera only when there is one.
QList<TaskFileSource> taskFileSources(bool hasCamera);

/// Whether the machine has a camera (Qt Multimedia's video inputs); tests replace it.
extern const state::Provider<std::function<bool()>> taskCameraPresenceProvider;

/// The picture gallery: one picture chosen in the platform's image dialog, behind an
/// interface that tests replace. The path of the picture, none when cancelled; throws when
/// no dialog can be shown.
class TaskImagePicker {
public:
    virtual ~TaskImagePicker() = default;
    virtual QCoro::Task<std::optional<QString>> pickImage(QObject *context) = 0;
};
extern const state::Provider<std::shared_ptr<TaskImagePicker>> taskImagePickerProvider;

/// A picture re-encoded for upload: the JPEG's path and the name it is sent under (the
/// picture's name with ".jpg").
struct ReencodedPicture {
    QString path;
    QString name;
};
/// Decodes the picture at `path` (turned upright as its camera recorded it; transparency
/// laid on white) and writes it as a JPEG of `quality` percent into a new owner-only file
/// in `folder`. Throws when the picture cannot be read or written.
ReencodedPicture reencodeAsJpeg(const QString &path, int quality, const QString &folder);

// ---- view models ---------------------------------------------------------------------------

/// One row of a task's file list.
class TaskFileRow {
    Q_GADGET
    QML_VALUE_TYPE(taskFileRow)
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString sizeText READ sizeText CONSTANT)
    Q_PROPERTY(QString iconName READ iconName CONSTANT)
public:
    TaskFileRow() = default;
    explicit TaskFileRow(TaskAttachment attachment);

    qint64 id() const { return m_attachment.id(); }
    QString name() const { return m_attachment.name(); }
    QString sizeText() const { return taskFileSizeText(m_attachment.size()); }
    QString iconName() const { return taskFileIconName(taskFileKind(m_attachment.mime(), m_attachment.name())); }
    const TaskAttachment &attachment() const { return m_attachment; }

    bool operator==(const TaskFileRow &) const = default;

private:
    TaskAttachment m_attachment;
};

/// The files of one task (QML `TaskAttachmentsModel`): the rows, the files being opened,
/// an upload under way, and the actions of the section. Every action resolves to an
/// ActionResult whose error message is the text to show; an answer that comes after the
/// view model is gone is dropped.
class TaskAttachmentsModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The live task, as the detail gives it on every change.
    Q_PROPERTY(sovra::TodoItem task READ task WRITE setTask NOTIFY taskChanged)
    Q_PROPERTY(qint64 taskId READ taskId NOTIFY taskChanged)
    /// TaskFileRow per attachment, in the task's order, keyed by attachment id.
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)
    /// An upload is under way (the add row shows a ring and ignores taps).
    Q_PROPERTY(bool uploading READ uploading NOTIFY busyChanged)
    /// The ids of the files being downloaded for opening.
    Q_PROPERTY(QVariantList openingIds READ openingIds NOTIFY busyChanged)

public:
    enum Source { Camera, Gallery, File };
    Q_ENUM(Source)

    explicit TaskAttachmentsModel(QObject *parent = nullptr);
    TaskAttachmentsModel(state::Container *container, QObject *parent = nullptr);
    /// A photo the camera saved and nobody confirmed goes with the section.
    ~TaskAttachmentsModel() override;

    TodoItem task() const { return m_task; }
    void setTask(const TodoItem &task);
    qint64 taskId() const { return m_task.id(); }
    KeyedListModel<TaskFileRow> *rows() const { return m_rows; }
    bool uploading() const { return m_uploads > 0; }
    QVariantList openingIds() const;

    Q_INVOKABLE bool isOpening(qint64 attachmentId) const { return m_opening.contains(attachmentId); }
    /// The add sheet's choices (Source values), the camera only where there is one.
    Q_INVOKABLE QVariantList sources() const;
    /// Downloads the file and opens it. A second tap on a file being opened does nothing.
    Q_INVOKABLE QCoro::QmlTask open(qint64 attachmentId);
    /// Removes the file; the row goes when the service's task arrives.
    Q_INVOKABLE QCoro::QmlTask remove(qint64 attachmentId);
    /// Picks from the gallery (a picture, re-encoded as JPEG 85) or the file dialog (any
    /// file; every file chosen is uploaded in turn) and uploads. Value: true when something
    /// was uploaded, false when nothing was picked.
    Q_INVOKABLE QCoro::QmlTask pick(sovra::TaskAttachmentsModel::Source source, QObject *context);
    /// Uploads the photo the user took and confirmed, saved by the camera at `path` (a local
    /// path or file: address) in the folder of the last `photoTarget`, re-encoded as JPEG 85
    /// beside it; the camera's file and the JPEG are removed afterwards. A path elsewhere is
    /// not sent (value false) and the target's file is removed.
    Q_INVOKABLE QCoro::QmlTask uploadPhoto(const QString &path);
    /// Where the camera saves its next photo: a fresh path in the account's private folder
    /// (owner-only); empty when that folder cannot be prepared.
    Q_INVOKABLE QString photoTarget();
    /// The camera closed without a confirmed photo: a photo it saved at the last target is
    /// removed unsent.
    Q_INVOKABLE void dropPhoto();

signals:
    void taskChanged();
    void busyChanged();

private:
    QCoro::Task<ActionResult> _pick(Source source, QPointer<QObject> context);
    QCoro::Task<void> _uploadPicture(QString path, bool removeSource);
    QCoro::Task<void> _upload(QString path, QString name);
    /// Runs `op`, turning a failure into its ApiError's message, else the section's own
    /// failure text.
    QCoro::QmlTask act(std::function<QCoro::Task<QVariant>()> op);

    QPointer<state::Container> m_container;
    TodoItem m_task;
    KeyedListModel<TaskFileRow> *m_rows = nullptr;
    QSet<qint64> m_opening;
    int m_uploads = 0;
    /// The path the camera was last told to save at, until its photo is sent or dropped.
    QString m_photoTarget;
};

/// One progress note as the updates section shows it.
class TaskUpdateRow {
    Q_GADGET
    QML_VALUE_TYPE(taskUpdateRow)
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    /// The author's name; empty without an author.
    Q_PROPERTY(QString authorName READ authorName CONSTANT)
    /// The avatar's name: the author's name, "?" without one.
    Q_PROPERTY(QString avatarName READ avatarName CONSTANT)
    /// The avatar's address: the author's, else the avatar's name.
    Q_PROPERTY(QString avatarEmail READ avatarEmail CONSTANT)
    Q_PROPERTY(QVariant createdAt READ createdAt CONSTANT)
    /// The user may delete the note: their own, or any on a board they manage.
    Q_PROPERTY(bool canDelete READ canDelete CONSTANT)
public:
    TaskUpdateRow() = default;
    TaskUpdateRow(TaskUpdate note, bool canModerate);

    qint64 id() const { return m_note.id(); }
    QString body() const { return m_note.body(); }
    QString authorName() const;
    QString avatarName() const;
    QString avatarEmail() const;
    QVariant createdAt() const;
    bool canDelete() const { return m_canDelete; }
    const TaskUpdate &note() const { return m_note; }

    bool operator==(const TaskUpdateRow &) const = default;

private:
    TaskUpdate m_note;
    bool m_canDelete = false;
};

/// The progress notes of one task (QML `TaskUpdatesModel`): watches the task's updates
/// holder while it lives (so closing the detail drops the loaded notes), shows them as rows,
/// and sends and deletes notes.
class TaskUpdatesModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(Shown shown READ shown NOTIFY listChanged)
    /// The failed load's message (the ApiError's, else the unexpected-answer text).
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    /// TaskUpdateRow per note, newest first, keyed by note id.
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)
    /// The user manages the task's board (false for a personal task).
    Q_PROPERTY(bool canModerate READ canModerate NOTIFY listChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)

public:
    enum Shown { Loading, Failed, Empty, Loaded };
    Q_ENUM(Shown)

    explicit TaskUpdatesModel(QObject *parent = nullptr);
    TaskUpdatesModel(state::Container *container, QObject *parent = nullptr);
    ~TaskUpdatesModel() override;

    qint64 taskId() const { return m_taskId; }
    void setTaskId(qint64 id);
    Shown shown() const { return m_shown; }
    QString errorText() const { return m_errorText; }
    KeyedListModel<TaskUpdateRow> *rows() const { return m_rows; }
    bool canModerate() const { return m_canModerate; }
    bool sending() const { return m_sending; }

    /// Sends the trimmed text. Value: true when the note was added (the composer is then
    /// cleared), false when nothing was sent (blank text, or a send under way).
    Q_INVOKABLE QCoro::QmlTask send(const QString &text);
    /// Deletes the note: it goes at once and comes back on a refusal.
    Q_INVOKABLE QCoro::QmlTask remove(qint64 updateId);
    /// Drops the task's notes and loads them again (after a failed load).
    Q_INVOKABLE void retry();

signals:
    void taskIdChanged();
    void listChanged();
    void sendingChanged();

private:
    void onState();
    bool computeCanModerate() const;

    QPointer<state::Container> m_container;
    qint64 m_taskId = 0;
    state::Subscription m_notes;
    Shown m_shown = Loading;
    QString m_errorText;
    bool m_canModerate = false;
    bool m_sending = false;
    KeyedListModel<TaskUpdateRow> *m_rows = nullptr;
};

} // namespace sovra
