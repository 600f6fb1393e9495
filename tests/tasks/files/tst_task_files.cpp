// A task's files: the list's size texts and icons and the saved names as tables; opening
// against the stand-in (the account's private folder, a program refused before any request,
// the folder gone at sign-out); adding from the gallery (re-encoded as JPEG) and the file
// dialog; the updates' delete rule.
#include "AuthFixture.h"

#include "core/platform/AttachmentFiles.h"
#include "core/platform/FilePicker.h"
#include "core/platform/UrlOpener.h"
#include "features/tasks/files/TaskFiles.h"
#include "features/tasks/state/TasksController.h"

#include "DemoState.h"
#include "QmlTaskResult.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

#include <sys/stat.h>

using namespace sovra;
using namespace authtest;
using sovra::testing::qmlTaskResult;

namespace {

// openTaskAttachment returns this message word for word for a runnable file, and
// programsAreRefusedBeforeAnyRequest compares against it exactly, so a change of wording in the
// feature must be matched here.
const QString kRefusal = QStringLiteral("This file type can't be opened here, because it could run a program.");

// Records each URL instead of launching anything and reports success, so the opening path runs to
// its end; tests read `opened` to learn where the file was saved.
struct FakeOpener : UrlOpener {
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

// Gives back whatever `path` holds; std::nullopt stands for a dismissed gallery.
struct FakeImagePicker : TaskImagePicker {
    std::optional<QString> path;
    QCoro::Task<std::optional<QString>> pickImage(QObject *) override { co_return path; }
};

// pickFiles hands back `paths` unchanged, so std::nullopt reads as a dismissed dialog.
struct FakeFilePicker : FilePicker {
    std::optional<QStringList> paths;
    QCoro::Task<std::optional<QStringList>> pickFiles(QObject *) override { co_return paths; }
    // "Add file" takes one file: the first of `paths`.
    QCoro::Task<std::optional<QString>> pickFile(QObject *, QStringList) override
    {
        // No list, or an empty one, behaves like a dismissed dialog.
        if (!paths || paths->isEmpty())
            co_return std::nullopt;
        co_return paths->first();
    }
};

// lstat rather than stat, so a symbolic link reports its own bits and not its target's; the 07777
// mask keeps the permission and special bits and drops the file-type bits, and -1 means the path
// is missing.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// An unreadable or missing file gives an empty array, which never equals the non-empty contents
// the tests expect.
QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// nurlan@ signed in against the stand-in, files saved under a folder of the test's own,
/// the system's opener and pickers replaced.
struct Files {
    // Members are built in declaration order and destroyed in reverse, so `app` comes last: it is
    // made after the server listens and the fakes exist, and it is torn down before them and
    // before the temporary folder.
    StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    QTemporaryDir dir;
    // Depends on `dir` being declared above it; the folder itself is not created here.
    QString root = dir.filePath(QStringLiteral("cache/attachments"));
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();
    std::shared_ptr<FakeImagePicker> gallery = std::make_shared<FakeImagePicker>();
    std::shared_ptr<FakeFilePicker> files = std::make_shared<FakeFilePicker>();
    std::unique_ptr<App> app;

    Files()
    {
        server.listenLoopback(0);
        // The overrides send saved files under the test's temporary folder and hand out the shared
        // fakes, so a test changes what the pickers return by setting their fields on `f`.
        app = std::make_unique<App>(server, keychain, [this](state::Container &c) {
            c.overrideWithValue(attachmentRootProvider, root);
            c.overrideWith(urlOpenerProvider, [this](state::Ref) -> std::shared_ptr<UrlOpener> { return opener; });
            c.overrideWith(taskImagePickerProvider, [this](state::Ref) -> std::shared_ptr<TaskImagePicker> { return gallery; });
            c.overrideWith(filePickerProvider, [this](state::Ref) -> std::shared_ptr<FilePicker> { return files; });
        });
        // Sign-in is skipped when the session cannot be restored, which leaves the later checks to
        // fail.
        if (app->restored())
            app->signIn(kNurlan);
    }
    state::Container &c() { return app->c; }

    /// The stand-in's task holding a file whose name ends with `suffix`.
    standin::Todo *taskWithFile(const QString &suffix)
    {
        // The first match wins; nullptr when no task holds such a file, which the tests check with
        // QVERIFY.
        for (standin::Todo &t : server.state().todos) {
            for (const standin::TaskAttachment &a : t.attachments)
                if (a.name.endsWith(suffix))
                    return &t;
        }
        return nullptr;
    }
    /// The task as the client has it, loaded with its board.
    TodoItem live(int id)
    {
        // Loads the board or the personal list that holds the task, so itemById can find it.
        auto tasks = c().notifier(todosProvider);
        for (const standin::Todo &t : server.state().todos) {
            if (t.id == id)
                await(tasks->load(t.boardId ? TasksView::board(t.boardId) : TasksView::personalKey()));
        }
        return tasks->itemById(id).value_or(TodoItem());
    }
    static TaskAttachment attachmentOf(const TodoItem &task, const QString &suffix)
    {
        // Matches by name suffix, the first one found; an empty TaskAttachment when none matches.
        for (const TaskAttachment &a : task.attachments())
            if (a.name().endsWith(suffix))
                return a;
        return {};
    }
};

} // namespace

class TestTaskFiles : public QObject {
    Q_OBJECT
private slots:
    // Bytes are shown below 1024, whole kilobytes from 1024 and megabytes with one decimal from
    // 1048576; 1535 bytes are 1.499 KB and show "1 KB", while 1048575 bytes are 1023.999 KB and
    // show "1024 KB", so kilobytes are rounded and the switch to MB goes by the byte count, not by
    // the rounded figure.
    void sizeTexts_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << QStringLiteral("0 B");
        QTest::newRow("last byte count") << qint64(1023) << QStringLiteral("1023 B");
        QTest::newRow("first kilobyte") << qint64(1024) << QStringLiteral("1 KB");
        QTest::newRow("rounded kilobytes") << qint64(1535) << QStringLiteral("1 KB");
        QTest::newRow("last kilobyte count") << qint64(1048575) << QStringLiteral("1024 KB");
        QTest::newRow("first megabyte") << qint64(1048576) << QStringLiteral("1.0 MB");
        QTest::newRow("one and a half") << qint64(1572864) << QStringLiteral("1.5 MB");
    }
    void sizeTexts()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(taskFileSizeText(bytes), text);
    }

    // The type is compared without regard to case and wins over the name; with no type, or an
    // octet-stream or empty one, the name's extension decides, also without regard to case; a bare
    // "pdf" has no extension and falls through to the generic icon.
    void icons_data()
    {
        QTest::addColumn<QVariant>("mime");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        const QVariant none;
        QTest::newRow("picture by type, any case") << QVariant(QStringLiteral("Image/PNG")) << "scan.bin" << "image_outlined";
        QTest::newRow("type wins over the name") << QVariant(QStringLiteral("image/jpeg")) << "x.pdf" << "image_outlined";
        QTest::newRow("pdf by type") << QVariant(QStringLiteral("application/pdf")) << "scan" << "picture_as_pdf_outlined";
        QTest::newRow("pdf by name without type") << none << "REPORT.PDF" << "picture_as_pdf_outlined";
        QTest::newRow("archive") << QVariant(QStringLiteral("application/octet-stream")) << "site.7z" << "folder_zip_outlined";
        QTest::newRow("text document") << none << "Letter.DOCX" << "description_outlined";
        QTest::newRow("table") << QVariant(QString()) << "sums.csv" << "table_chart_outlined";
        QTest::newRow("anything else") << QVariant(QStringLiteral("text/plain")) << "notes.txt" << "insert_drive_file_outlined";
        QTest::newRow("a name only looking like one") << none << "pdf" << "insert_drive_file_outlined";
    }
    void icons()
    {
        QFETCH(QVariant, mime);
        QFETCH(QString, name);
        QFETCH(QString, icon);
        // An invalid QVariant becomes std::nullopt, so the `none` rows take the no-type path while
        // the "table" row passes an empty type string.
        const std::optional<QString> type = mime.isValid() ? std::optional<QString>(mime.toString()) : std::nullopt;
        QCOMPARE(taskFileIconName(taskFileKind(type, name)), icon);
    }

    // The saved name is "task<id>_" followed by the name with separators, reserved and control
    // characters and the direction override each turned into '_'; trailing dots and blanks are
    // dropped, and an empty name becomes "attachment"; "../../.bashrc" keeps its dots but loses
    // its slashes, so it stays in the folder.
    void savedNamesAndRefusals_data()
    {
        QTest::addColumn<qint64>("task");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("refused");
        QTest::newRow("reserved characters") << qint64(42) << "Q1: plan?.pdf" << "task42_Q1_ plan_.pdf" << false;
        QTest::newRow("separators") << qint64(7) << "a/b:c.txt" << "task7_a_b_c.txt" << false;
        QTest::newRow("climbing out") << qint64(7) << "../../.bashrc" << "task7_.._.._.bashrc" << false;
        QTest::newRow("control characters") << qint64(7) << QStringLiteral("a\tb\nc\u0001.txt") << "task7_a_b_c_.txt" << false;
        QTest::newRow("direction override") << qint64(7) << QStringLiteral("bill\u202Efdp.exe") << "task7_bill_fdp.exe" << true;
        QTest::newRow("batch file in capitals") << qint64(7) << "run.BAT" << "task7_run.BAT" << true;
        QTest::newRow("script behind a dot and blank") << qint64(7) << "setup.Ps1 ." << "task7_setup.Ps1" << true;
        QTest::newRow("shortcut") << qint64(7) << "site.url" << "task7_site.url" << true;
        QTest::newRow("no name") << qint64(7) << "" << "task7_attachment" << false;
    }
    void savedNamesAndRefusals()
    {
        QFETCH(qint64, task);
        QFETCH(QString, name);
        QFETCH(QString, saved);
        QFETCH(bool, refused);
        QCOMPARE(taskFileSavedName(task, name), saved);
        // Refusal is judged on the sanitized name, the one written to disk, which is why ".BAT", a
        // trailing " ." and the reversed "fdp.exe" are all caught.
        QCOMPARE(isRunnableAttachment(taskFileSavedName(task, name)), refused);
    }

    // The camera comes first, and only when the presence check says there is one.
    void theCameraIsOfferedOnlyWhereThereIsOne()
    {
        using S = TaskFileSource;
        QCOMPARE(taskFileSources(true), (QList<S>{S::camera, S::gallery, S::file}));
        QCOMPARE(taskFileSources(false), (QList<S>{S::gallery, S::file}));
    }

    // The file goes to the account's private folder under its task name, is written again on
    // a second opening, and is gone once the mailbox signs out.
    void openingSavesPrivatelyUntilSignOut()
    {
        Files f;
        standin::Todo *t = f.taskWithFile(QStringLiteral(".pdf"));
        QVERIFY(t);
        // The task's first attachment need not be its PDF; it is renamed here, before live() loads
        // the task, so the client sees the new name.
        standin::TaskAttachment &served = t->attachments.first();
        served.name = QStringLiteral("Q1: plan?.pdf");
        served.data = "first";
        const TaskAttachment file = Files::attachmentOf(f.live(t->id), QStringLiteral("plan?.pdf"));
        QVERIFY(file.id() > 0);

        // An empty optional means the file was opened; a string would be the message to show.
        QCOMPARE(await(openTaskAttachment(f.c(), t->id, file)), std::optional<QString>());
        QCOMPARE(f.opener->opened.size(), 1);
        const QString path = f.opener->opened.last().toLocalFile();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("task%1_Q1_ plan_.pdf").arg(t->id));
        const QString account = accountAttachmentFolder(f.root, kNurlan);
        QVERIFY2(path.startsWith(account + u'/'), qPrintable(path));
        QCOMPARE(contentsOf(path), QByteArray("first"));
        // The file is 0600, and the loop climbs from its folder to the root: it checks each parent
        // while that path is at least as long as the root, so the root is checked and its parent
        // "cache" is not, and each folder checked must be 0700.
        QCOMPARE(modeOf(path), 0600);
        for (QString folder = QFileInfo(path).absolutePath(); folder.size() >= f.root.size();
             folder = QFileInfo(folder).absolutePath())
            QCOMPARE(modeOf(folder), 0700);

        // A second opening downloads again and overwrites the same path with the new contents.
        served.data = "second";
        QCOMPARE(await(openTaskAttachment(f.c(), t->id, file)), std::optional<QString>());
        QCOMPARE(f.opener->opened.last().toLocalFile(), path);
        QCOMPARE(contentsOf(path), QByteArray("second"));

        // Signing out removes the account's folder along with the saved file.
        await(f.app->auth()->logout());
        QVERIFY(!QFileInfo::exists(account));
        QVERIFY(!QFileInfo::exists(path));
    }

    // A program is refused before anything is asked of the service; the service's own
    // refusal of a download is shown as it says it.
    void programsAreRefusedBeforeAnyRequest()
    {
        Files f;
        standin::Todo *t = f.taskWithFile(QStringLiteral(".bat"));
        QVERIFY(t);
        const TaskAttachment bat = Files::attachmentOf(f.live(t->id), QStringLiteral(".bat"));
        QVERIFY(bat.id() > 0);
        f.server.state().taskFailures.insert(QStringLiteral("download"), {500, 1});
        QCOMPARE(await(openTaskAttachment(f.c(), t->id, bat)), std::optional<QString>(kRefusal));
        QCOMPARE(f.server.state().taskFailures.value(QStringLiteral("download")).times, 1);
        QVERIFY(f.opener->opened.isEmpty());
        QVERIFY(!QFileInfo::exists(accountAttachmentFolder(f.root, kNurlan)));

        standin::Todo *other = f.taskWithFile(QStringLiteral(".pdf"));
        const TaskAttachment pdf = Files::attachmentOf(f.live(other->id), QStringLiteral(".pdf"));
        const std::optional<QString> failed = await(openTaskAttachment(f.c(), other->id, pdf));
        QCOMPARE(failed, std::optional<QString>(QStringLiteral("Scripted failure (download).")));
        QVERIFY(f.opener->opened.isEmpty());
    }

    // A picture from the gallery goes up as a JPEG named after it (transparency on white),
    // and its temporary copy goes; every file chosen in the dialog goes up in turn.
    void galleryAndFilesAreUploaded()
    {
        Files f;
        standin::Todo *t = f.taskWithFile(QStringLiteral(".pdf"));
        QVERIFY(t);
        const int before = int(t->attachments.size());
        TaskAttachmentsModel model(&f.c());
        model.setTask(f.live(t->id));

        // A fully transparent picture: JPEG has no alpha, so a lightness above 240 at the centre
        // shows it was flattened onto white, not black.
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        const QString png = f.dir.filePath(QStringLiteral("site photo.png"));
        QVERIFY(picture.save(png));
        f.gallery->path = png;
        // The temporary folder's matching entries, taken beforehand, so the later comparison shows
        // the conversion's copy was removed.
        const QStringList tempBefore = QDir(QDir::tempPath()).entryList({QStringLiteral("sovra-picture-*")});
        ActionResult r = qmlTaskResult(model.pick(TaskAttachmentsModel::Gallery, nullptr));
        QVERIFY(r.ok);
        QCOMPARE(r.value, QVariant(true));
        QCOMPARE(t->attachments.size(), before + 1);
        const standin::TaskAttachment &jpeg = t->attachments.last();
        QCOMPARE(jpeg.name, QStringLiteral("site photo.jpg"));
        // FF D8 is the JPEG start-of-image marker.
        QVERIFY(jpeg.data.startsWith("\xFF\xD8"));
        // QBuffer takes a non-const pointer; the data is only read here.
        QBuffer buffer(const_cast<QByteArray *>(&jpeg.data));
        QImage back = QImageReader(&buffer, "jpeg").read();
        QCOMPARE(back.size(), QSize(40, 30));
        QVERIFY(QColor(back.pixel(20, 15)).lightness() > 240);
        QCOMPARE(QDir(QDir::tempPath()).entryList({QStringLiteral("sovra-picture-*")}), tempBefore);
        // The model keeps the task it was given; it shows the new file only after setTask with the
        // controller's updated item.
        QCOMPARE(model.rows()->count(), before); // the view shows what the detail gives it
        model.setTask(f.c().notifier(todosProvider)->itemById(t->id).value());
        QCOMPARE(model.rows()->count(), before + 1);
        QVERIFY(!model.uploading());

        const QString a = f.dir.filePath(QStringLiteral("a.txt"));
        const QString b = f.dir.filePath(QStringLiteral("b.csv"));
        for (const QString &p : {a, b}) {
            QFile out(p);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QFileInfo(p).fileName().toUtf8());
        }
        // One upload per pick, since pickFile takes only the first path.
        f.files->paths = QStringList{a};
        r = qmlTaskResult(model.pick(TaskAttachmentsModel::File, nullptr));
        QVERIFY(r.ok);
        QCOMPARE(t->attachments.size(), before + 2);
        f.files->paths = QStringList{b};
        r = qmlTaskResult(model.pick(TaskAttachmentsModel::File, nullptr));
        QVERIFY(r.ok);
        QCOMPARE(t->attachments.size(), before + 3);
        QCOMPARE(t->attachments.at(before + 1).name, QStringLiteral("a.txt"));
        QCOMPARE(t->attachments.at(before + 2).data, QByteArray("b.csv"));

        // Nothing picked: nothing sent. A refused upload gives the service's message.
        f.files->paths = std::nullopt;
        r = qmlTaskResult(model.pick(TaskAttachmentsModel::File, nullptr));
        QVERIFY(r.ok);
        QCOMPARE(r.value, QVariant(false));
        // One scripted 422 for the upload: the count stays the same and `uploading` is cleared
        // after the failure.
        f.server.state().taskFailures.insert(QStringLiteral("attach"), {422, 1});
        f.files->paths = QStringList{a};
        r = qmlTaskResult(model.pick(TaskAttachmentsModel::File, nullptr));
        QVERIFY(!r.ok);
        QCOMPARE(r.error->message(), QStringLiteral("Scripted failure (attach)."));
        QCOMPARE(t->attachments.size(), before + 3);
        QVERIFY(!model.uploading());

        // A picture that cannot be read is the section's own failure.
        f.gallery->path = a;
        r = qmlTaskResult(model.pick(TaskAttachmentsModel::Gallery, nullptr));
        QVERIFY(!r.ok);
        QCOMPARE(r.error->message(), QStringLiteral("Could not download the attachment."));
    }

    // The camera's photo: a dismissed one is removed unsent; a confirmed one goes up as a
    // JPEG made beside it in the account's private folder (never the shared temporary
    // folder), and both files go; a path outside the camera's folder is not sent.
    void cameraPhotosStayInThePrivateFolder()
    {
        Files f;
        standin::Todo *t = f.taskWithFile(QStringLiteral(".pdf"));
        QVERIFY(t);
        const int before = int(t->attachments.size());
        // Writes a small JPEG where the camera would save one and reports whether saving worked.
        const auto photo = [](const QString &path) {
            QImage image(32, 24, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            return image.save(path, "JPEG");
        };
        const QStringList tempBefore = QDir(QDir::tempPath()).entryList({QStringLiteral("sovra-picture-*")});
        QString folder;
        {
            TaskAttachmentsModel model(&f.c());
            model.setTask(f.live(t->id));

            QString target = model.photoTarget();
            folder = QFileInfo(target).absolutePath();
            QVERIFY(folder.startsWith(accountAttachmentFolder(f.root, kNurlan)));
            QVERIFY(photo(target));
            model.dropPhoto(); // taken, then dismissed
            QVERIFY(!QFileInfo::exists(target));

            target = model.photoTarget();
            QVERIFY(photo(target));
            // Started but not awaited: the coroutine runs up to its first suspension, so the JPEG
            // it makes already exists for the next checks.
            QCoro::QmlTask upload = model.uploadPhoto(QUrl::fromLocalFile(target).toString());
            // The JPEG is made before the upload's first wait.
            const QStringList made = QDir(folder).entryList({QStringLiteral("sovra-picture-*")});
            QCOMPARE(made.size(), 1);
            QCOMPARE(QDir(QDir::tempPath()).entryList({QStringLiteral("sovra-picture-*")}), tempBefore);
            const ActionResult r = qmlTaskResult(std::move(upload));
            QVERIFY(r.ok);
            QCOMPARE(r.value, QVariant(true));
            QCOMPARE(t->attachments.size(), before + 1);
            QVERIFY(t->attachments.last().data.startsWith("\xFF\xD8"));
            // Hidden files are listed too, so this shows that both the photo and its converted
            // JPEG were removed.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());

            // Not the camera's photo: nothing is sent and nothing of the caller's removed.
            target = model.photoTarget();
            QVERIFY(photo(target));
            const QString elsewhere = f.dir.filePath(QStringLiteral("elsewhere.jpg"));
            QVERIFY(photo(elsewhere));
            // A path outside the camera's folder succeeds with `false`; the caller's file stays,
            // while the pending target is removed.
            const ActionResult refused = qmlTaskResult(model.uploadPhoto(elsewhere));
            QVERIFY(refused.ok);
            QCOMPARE(refused.value, QVariant(false));
            QVERIFY(QFileInfo::exists(elsewhere));
            QVERIFY(!QFileInfo::exists(target));
            QCOMPARE(t->attachments.size(), before + 1);

            // The section goes while the camera is open: its photo goes with it.
            target = model.photoTarget();
            QVERIFY(photo(target));
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A note is deletable when it is one's own or when the board is managed.
    void notesMayBeDeletedByTheirWriterOrABoardManager_data()
    {
        QTest::addColumn<bool>("mine");
        QTest::addColumn<bool>("manager");
        QTest::addColumn<bool>("deletable");
        QTest::newRow("own note") << true << false << true;
        QTest::newRow("colleague's, not managed") << false << false << false;
        QTest::newRow("colleague's, managed board") << false << true << true;
    }
    void notesMayBeDeletedByTheirWriterOrABoardManager()
    {
        QFETCH(bool, mine);
        QFETCH(bool, manager);
        QFETCH(bool, deletable);
        // Only id, body and `mine` are set, so there is no author: the avatar falls back to "?"
        // and the name is empty.
        const TaskUpdateRow row(TaskUpdate({.id = 1, .body = QStringLiteral("x"), .mine = mine}), manager);
        QCOMPARE(row.canDelete(), deletable);
        QCOMPARE(row.avatarName(), QStringLiteral("?"));
        QCOMPARE(row.authorName(), QString());
    }
};

// Creates the application and runs each private slot, once per data row where there is a _data
// slot.
QTEST_MAIN(TestTaskFiles)
#include "tst_task_files.moc"
