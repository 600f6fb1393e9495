// board-shots: renders a board's table into PNG files so that it can be looked at, against
// the stand-in, signed in as nurlan@: the board with four groups, one of them holding a
// finished task and tasks of every kind, wide (1200) and under 720 px (700), light and dark.
//
//   board-shots [output folder [width ...]]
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
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(BOARD_SHOTS_OUT);
    QDir().mkpath(out);

    sovra::testing::TaskShotsSession session;
    if (!session.start())
        return 1;
    const std::optional<TaskBoard> found = session.boardWithGroups();
    if (!found)
        return 1;
    const QVariant board = QVariant::fromValue(*found);

    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/board-shots/BoardShotsWindow.qml"));
    if (!window)
        return 1;
    window->setProperty("board", board);
    window->setProperty("boardId", double(board.value<TaskBoard>().id()));

    int written = 0;
    for (const char *mode : {"light", "dark"}) {
        for (const int width : sovra::testing::shotWidths(argc, argv, {1200, 700})) {
            window->setProperty("mode", QString::fromLatin1(mode));
            window->setWidth(width);
            window->setHeight(900);
            QTest::qWait(1000);
            const QImage image = window->grabWindow();
            const QString file = QStringLiteral("%1/table-%2-%3.png").arg(out, QString::fromLatin1(mode)).arg(width);
            if (image.isNull() || !image.save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return 1;
            }
            ++written;
        }
    }
    std::printf("%d screenshots in %s\n", written, qPrintable(out));
    return 0;
}
