// kanban-shots: renders the kanban of a demo board into PNG files so that it can be looked
// at, against the stand-in, signed in as nurlan@.
//
//   kanban-shots [output folder [width ...]]
//
// In the light and the dark palette, wide (1200) and narrow (420): the columns
// (<palette>-<width>.png), a card held over another column on the wide window
// (drag-<palette>-1200.png) and the status sheet on the narrow one (sheet-<palette>-420.png).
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
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KANBAN_SHOTS_OUT);
    QDir().mkpath(out);

    sovra::testing::TaskShotsSession session;
    if (!session.start())
        return 1;
    const auto &tasks = session.tasks;
    const qint64 boardId = session.boardWithGroups() ? session.boardWithGroups()->id() : 0;
    sovra::testing::await(tasks->load(TasksView::board(boardId)));

    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/kanban-shots/KanbanShotsWindow.qml"));
    if (!window)
        return 1;
    window->setProperty("boardId", double(boardId));

    int written = 0;
    auto shoot = [&](const QString &name) {
        const QImage image = window->grabWindow();
        const QString file = QStringLiteral("%1/%2.png").arg(out, name);
        if (image.isNull() || !image.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return false;
        }
        ++written;
        return true;
    };
    for (const char *mode : {"light", "dark"}) {
        for (const int width : sovra::testing::shotWidths(argc, argv, {1200, 420})) {
            const QString suffix = QStringLiteral("%1-%2").arg(QString::fromLatin1(mode)).arg(width);
            window->setProperty("mode", QString::fromLatin1(mode));
            window->setWidth(width);
            window->setHeight(800);
            QTest::qWait(600);
            if (!shoot(suffix))
                return 1;
            QMetaObject::invokeMethod(window, width >= 1000 ? "showDrag" : "showSheet");
            QTest::qWait(600);
            if (!shoot((width >= 1000 ? QStringLiteral("drag-") : QStringLiteral("sheet-")) + suffix))
                return 1;
            QMetaObject::invokeMethod(window, "reset");
            QTest::qWait(400);
        }
    }
    std::printf("%d screenshots in %s\n", written, qPrintable(out));
    return 0;
}
