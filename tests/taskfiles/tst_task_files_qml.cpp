// Qt Quick tests of a task's files and updates sections (qml/tst_*.qml) against the
// stand-in, signed in as nurlan@, with the system's opener and file dialog replaced.
// `Files` finds the stand-in's tasks, scripts its refusals and reports what was opened.
#include "../auth/AuthFixture.h"

#include "core/platform/AttachmentFiles.h"
#include "core/platform/FilePicker.h"
#include "core/platform/UrlOpener.h"
#include "core/theme/Fonts.h"
#include "features/todos/TaskFiles.h"
#include "features/todos/TasksController.h"

#include "DemoState.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <sys/stat.h>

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
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        m_harness = std::make_unique<FilesHarness>();
        state::Container::setApp(&m_harness->app->c);
        registerBundledFonts();
        if (!m_harness->app->restored())
            qWarning("the session did not restore");
        m_harness->app->signIn(authtest::kNurlan);
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Files"), m_harness.get());
    }
    void cleanupTestCase()
    {
        state::Container::setApp(nullptr);
        m_harness.reset();
    }

private:
    std::unique_ptr<FilesHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(taskfiles, Setup)
#include "tst_task_files_qml.moc"
