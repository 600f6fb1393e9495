// workspace-shots: renders the wide tasks workspace (My work, the personal list and a board)
// into PNG files so that it can be looked at, against the stand-in, signed in as nurlan@.
//
//   workspace-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette and at each width (1400 and 1000 unless
// given), it writes <scene>-<palette>-<width>.png. The scenes "focus" and "focus-kanban" are
// board 1 as a table and as a kanban with the focus ring on its first task row or card.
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
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(WORKSPACE_SHOTS_OUT);
    QDir().mkpath(out);

    sovra::testing::TaskShotsSession session;
    if (!session.start())
        return 1;

    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/workspace-shots/WorkspaceShotsWindow.qml"));
    if (!window)
        return 1;

    const QStringList scenes = {QStringLiteral("mywork"), QStringLiteral("board:1"), QStringLiteral("personal"), QStringLiteral("focus"),
                                 QStringLiteral("focus-kanban")};
    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {1400, 1000}));
    for (const QString &scene : scenes) {
        QString name = scene;
        name.replace(u':', u'-');
        const bool taken = shots.shootEachPaletteAndWidth(name, [&](const QString &mode, int width) {
            window->setProperty("mode", mode);
            window->setWidth(width);
            window->setHeight(900);
            QMetaObject::invokeMethod(window, "show", Q_ARG(QVariant, scene));
            QTest::qWait(1200);
            return true;
        });
        if (!taken)
            return 1;
    }
    std::printf("%d screenshots in %s\n", shots.written(), qPrintable(out));
    return 0;
}
