// Qt Quick tests of a task's files and updates sections (qml/tst_*.qml) against the
// stand-in, signed in as nurlan@, with the system's opener and file dialog replaced.
// `Files` finds the stand-in's tasks, scripts its refusals and reports what was opened; it
// also takes a file larger than the stand-in's limit (kept to compare with what was sent)
// and times the frames a window draws.
#include "QuickSession.h"

#include "core/platform/AttachmentFiles.h"
#include "core/platform/FilePicker.h"
#include "core/platform/UrlOpener.h"
#include "features/tasks/files/TaskFiles.h"
#include "features/tasks/state/TasksController.h"

#include "DemoState.h"
#include "Envelope.h"
#include "TaskJson.h"

#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QMutex>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <sys/stat.h>

#include <algorithm>

using namespace sovra;

namespace {

struct FakeOpener : UrlOpener {
    QStringList opened;
    bool open(const QUrl &url) override
    {
        opened << url.toLocalFile();
        return true;
    }
};

struct FakeFilePicker : FilePicker {
    std::optional<QStringList> paths;
    QCoro::Task<std::optional<QStringList>> pickFiles(QObject *) override { co_return paths; }
    // "Add file" takes one file: the first of `paths`.
    QCoro::Task<std::optional<QString>> pickFile(QObject *, QStringList) override
    {
        if (!paths || paths->isEmpty())
            co_return std::nullopt;
        co_return paths->first();
    }
};

} // namespace

class FilesHarness : public QObject {
    Q_OBJECT
public:
    FilesHarness()
    {
        server.listenLoopback(0);
        app = std::make_unique<authtest::App>(server, keychain, [this](state::Container &c) {
            c.overrideWithValue(attachmentRootProvider, dir.filePath(QStringLiteral("attachments")));
            c.overrideWith(urlOpenerProvider, [this](state::Ref) -> std::shared_ptr<UrlOpener> { return opener; });
            c.overrideWith(filePickerProvider, [this](state::Ref) -> std::shared_ptr<FilePicker> { return picker; });
            c.overrideWith(taskCameraPresenceProvider, [this](state::Ref) -> std::function<bool()> {
                return [this] { return camera; };
            });
        });
        server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
            takeLargeFile(r, reply);
        });
    }

    /// The id of the stand-in's first task with a file whose name ends with `suffix`.
    Q_INVOKABLE int taskWithFile(const QString &suffix)
    {
        for (const auto &t : server.state().todos)
            for (const auto &a : t.attachments)
                if (a.name.endsWith(suffix))
                    return t.id;
        return 0;
    }
    /// The id of the stand-in's first board task with a note of nurlan@'s.
    Q_INVOKABLE int taskWithOwnNote()
    {
        for (const auto &t : server.state().todos)
            for (const auto &u : t.updates)
                if (t.boardId && u.author == authtest::kNurlan)
                    return t.id;
        return 0;
    }
    /// The live copy of a task, its list loaded first.
    Q_INVOKABLE QVariant live(int id)
    {
        auto tasks = app->c.notifier(todosProvider);
        for (const auto &t : server.state().todos)
            if (t.id == id && !tasks->itemById(id))
                sovra::testing::await(tasks->load(t.boardId ? TasksView::board(t.boardId) : TasksView::personalKey()));
        return toVariant(tasks->itemById(id));
    }
    Q_INVOKABLE QStringList filesOnServer(int id)
    {
        QStringList out;
        for (const auto &t : server.state().todos)
            if (t.id == id)
                for (const auto &a : t.attachments)
                    out << a.name;
        return out;
    }
    Q_INVOKABLE int notesOnServer(int id)
    {
        for (const auto &t : server.state().todos)
            if (t.id == id)
                return int(t.updates.size());
        return -1;
    }
    Q_INVOKABLE void fail(const QString &action, int status, int times = 1)
    {
        server.state().taskFailures.insert(action, {status, times});
    }
    Q_INVOKABLE void reset()
    {
        server.state().taskFailures.clear();
        opener->opened.clear();
        picker->paths.reset();
        camera = false;
    }
    Q_INVOKABLE QStringList opened() const { return opener->opened; }
    Q_INVOKABLE void setCamera(bool present) { camera = present; }
    /// A file of the test's own for the file dialog to give.
    Q_INVOKABLE void pickFile(const QString &name, const QString &text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
        picker->paths = QStringList{path};
    }

    /// A small photo where the camera would save one.
    Q_INVOKABLE bool writePhoto(const QString &path)
    {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image.save(path, "JPEG");
    }
    /// A file of `megabytes` for the file dialog to give, made at once: a sparse file with
    /// a kilobyte of its own letter at the start of every megabyte.
    Q_INVOKABLE QString pickLargeFile(const QString &name, int megabytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !f.resize(qint64(megabytes) << 20))
            return {};
        for (int mb = 0; mb < megabytes; ++mb) {
            f.seek(qint64(mb) << 20);
            f.write(QByteArray(1024, char('a' + mb % 26)));
        }
        picker->paths = QStringList{path};
        return path;
    }
    /// The stand-in received the file at `path` whole, byte for byte.
    Q_INVOKABLE bool receivedWhole(const QString &path) const
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.size() != m_received.size())
            return false;
        for (qint64 at = 0; !f.atEnd(); at += 1 << 20) {
            const QByteArray piece = f.read(1 << 20);
            if (QByteArrayView(m_received).sliced(at, piece.size()) != piece)
                return false;
        }
        return true;
    }
    /// Times the frames `window` puts on screen from now on (on the thread that renders).
    Q_INVOKABLE void watchFrames(QQuickWindow *window)
    {
        QObject::disconnect(m_frames);
        const QMutexLocker lock(&m_frameLock);
        m_frameCount = 0;
        m_longestGap = 0;
        m_sinceFrame.start();
        m_frames = connect(
            window, &QQuickWindow::frameSwapped, this,
            [this] {
                const QMutexLocker lock(&m_frameLock);
                m_longestGap = std::max(m_longestGap, m_sinceFrame.restart());
                ++m_frameCount;
            },
            Qt::DirectConnection);
    }
    /// Stops timing; the frames seen and the longest time in milliseconds between two of
    /// them (or from the start of the watch to the first, or from the last to now).
    Q_INVOKABLE QVariantMap stopFrames()
    {
        QObject::disconnect(m_frames);
        const QMutexLocker lock(&m_frameLock);
        return {{QStringLiteral("frames"), m_frameCount},
                {QStringLiteral("longestGap"), std::max(m_longestGap, m_sinceFrame.elapsed())}};
    }

    Q_INVOKABLE bool exists(const QString &path) const { return QFileInfo::exists(path); }
    /// The permission bits of a file or folder (-1 when missing).
    Q_INVOKABLE int modeOf(const QString &path) const
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
    /// The folder of the signed-in account's private files.
    Q_INVOKABLE QString accountFolder() const
    {
        return accountAttachmentFolder(dir.filePath(QStringLiteral("attachments")), authtest::kNurlan);
    }

    standin::StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    QTemporaryDir dir;
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();
    std::shared_ptr<FakeFilePicker> picker = std::make_shared<FakeFilePicker>();
    bool camera = false;
    std::unique_ptr<authtest::App> app;

private:
    /// The stand-in refuses a file over 20 MB, as the service does; a larger one is taken
    /// here and kept to compare with what was sent.
    void takeLargeFile(const standin::ReceivedRequest &r, standin::ScriptedReply &reply)
    {
        const QStringList path = r.path.split(QLatin1Char('/'));
        if (r.method != "POST" || path.size() < 2 || path.last() != QLatin1String("attachments") || reply.status != 422
            || r.body.size() <= (20 << 20))
            return;
        const int id = path.at(path.size() - 2).toInt();
        for (const standin::MultipartPart &part : standin::parseMultipart(r)) {
            if (part.filename.isEmpty())
                continue;
            for (auto &t : server.state().todos) {
                if (t.id != id)
                    continue;
                m_received = part.data;
                t.attachments << standin::TaskAttachment{server.state().nextId("taskattachment"),
                                                         QString::fromUtf8(part.filename),
                                                         QStringLiteral("application/octet-stream"), part.data};
                reply = standin::envelope::ok(standin::todoJson(server.state(), t, authtest::kNurlan));
                return;
            }
        }
    }

    QByteArray m_received;
    QMetaObject::Connection m_frames;
    QMutex m_frameLock;
    QElapsedTimer m_sinceFrame;
    int m_frameCount = 0;
    qint64 m_longestGap = 0;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { m_harness = sovratest::signedInHarness<FilesHarness>(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        sovratest::exposeHarness(engine, QStringLiteral("Files"), m_harness.get());
    }
    void cleanupTestCase() { sovratest::endHarness(m_harness); }

private:
    std::unique_ptr<FilesHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(taskfiles, Setup)
#include "tst_task_files_qml.moc"
