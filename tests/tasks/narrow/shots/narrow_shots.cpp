// narrow-task-shots: renders the narrow tasks screen, its list pages and the task form into
// PNG files so that they can be looked at, against the stand-in, signed in as nurlan@.
//
//   narrow-task-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, it writes <scene>-<palette>-<width>.png
// (420 wide unless widths are given).
#include "AuthFixture.h"

#include "features/tasks/state/TasksController.h"

#include "ShotsProgram.h"
#include "TaskShotsSession.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

using namespace sovra;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(NARROW_SHOTS_OUT);
    QDir().mkpath(out);

    sovra::testing::TaskShotsSession session;
    if (!session.start())
        return 1;
    const qint64 boardId = session.boardWithGroups() ? session.boardWithGroups()->id() : 0;

    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/narrow-shots/NarrowShotsWindow.qml"));
    if (!window)
        return 1;

    const QStringList scenes = {QStringLiteral("home"), QStringLiteral("personal"), QStringLiteral("board"),
                                QStringLiteral("form"), QStringLiteral("edit")};
    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {420}));
    for (const QString &scene : scenes) {
        const bool taken = shots.shootEachPaletteAndWidth(scene, [&](const QString &mode, int width) {
            window->setProperty("mode", mode);
            window->setWidth(width);
            window->setHeight(860);
            QTest::qWait(300);
            QMetaObject::invokeMethod(window, "show", Q_ARG(QVariant, scene), Q_ARG(QVariant, boardId));
            QTest::qWait(1200);
            if (scene == u"edit") {
                QMetaObject::invokeMethod(window, "openEdit");
                QTest::qWait(800);
            }
            return true;
        });
        if (!taken)
            return 1;
    }
    std::printf("%d screenshots in %s\n", shots.written(), qPrintable(out));
    return 0;
}
