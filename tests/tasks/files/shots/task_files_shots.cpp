// task-files-shots: renders a task's files and updates sections, the add sheet and the camera
// sheet with a photo taken, into PNG files so that they can be looked at, against the
// stand-in, signed in as nurlan@.
//
//   task-files-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, it writes <scene>-<palette>-<width>.png.
#include "AuthFixture.h"

#include "features/tasks/files/TaskFiles.h"
#include "features/tasks/state/TasksController.h"

#include "DemoState.h"
#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QColor>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

using namespace sovra;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TASK_FILES_SHOTS_OUT);
    QDir().mkpath(out);

    standin::StandinServer server;
    server.listenLoopback(0);
    auto keychain = std::make_shared<MemoryProtectedStore>();
    authtest::App client(server, keychain, [](state::Container &c) {
        c.overrideWith(taskCameraPresenceProvider, [](state::Ref) -> std::function<bool()> { return [] { return true; }; });
    });
    state::Container::setApp(&client.c);
    if (!client.restored())
        return 1;
    client.signIn(authtest::kNurlan);

    // The board task with the most files and notes, one file of each kind and one without a
    // writer's name shown.
    standin::Todo *shown = nullptr;
    for (standin::Todo &t : server.state().todos)
        if (t.boardId && (!shown || t.updates.size() + t.attachments.size() > shown->updates.size() + shown->attachments.size()))
            shown = &t;
    if (!shown)
        return 1;
    const QList<std::pair<QString, QString>> kinds = {
        {QStringLiteral("Q1: plan?.pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("sahə foto.jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("smeta-2026-final-versiya-uzun-ad-ilə.xlsx"), QString()},
        {QStringLiteral("layihə.zip"), QString()},
        {QStringLiteral("müqavilə.docx"), QString()},
        {QStringLiteral("qeydlər.txt"), QStringLiteral("text/plain")},
    };
    shown->attachments.clear();
    int n = 0;
    for (const auto &[name, mime] : kinds)
        shown->attachments << standin::TaskAttachment{9000 + n, name, mime, QByteArray(1000 * (++n) * n * n, 'x')};
    auto tasks = client.c.notifier(todosProvider);
    sovra::testing::await(tasks->load(TasksView::board(shown->boardId)));
    const QVariant task = toVariant(tasks->itemById(shown->id));

    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/task-files-shots/TaskFilesShots.qml"));
    if (!window)
        return 1;
    window->setProperty("task", task);
    window->setProperty("taskId", double(shown->id));
    QImage photo(800, 600, QImage::Format_RGB32);
    photo.fill(QColor(0x5b, 0x7f, 0xa6));
    const QString photoPath = out + QStringLiteral("/camera-photo.jpg");
    photo.save(photoPath);
    window->setProperty("photo", photoPath);

    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {440, 720}));
    for (const QString &scene : {QStringLiteral("sections"), QStringLiteral("add"), QStringLiteral("camera")}) {
        const bool taken = shots.shootEachPaletteAndWidth(
            scene,
            [&](const QString &mode, int width) {
                window->setProperty("mode", mode);
                window->setWidth(width);
                window->setHeight(1100);
                QTest::qWait(200);
                QMetaObject::invokeMethod(window, "show", Q_ARG(QVariant, scene));
                QTest::qWait(1200);
                return true;
            },
            [&] {
                QMetaObject::invokeMethod(window, "show", Q_ARG(QVariant, QString()));
                QTest::qWait(400);
            });
        if (!taken)
            return 1;
    }
    std::printf("%d screenshots in %s\n", shots.written(), qPrintable(out));
    return 0;
}
