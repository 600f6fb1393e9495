// task-shots: renders the small task views and the task pickers into PNG files so that they
// can be looked at, against the stand-in, signed in as nurlan@.
//
//   task-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, wide (1200) and narrow (420), it writes
// <scene>-<palette>-<width>.png.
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

namespace {

// Builds a demo row for the scenes. The due date is counted from the moment the program runs, so 0
// is today, 1 tomorrow and -1 yesterday. It gets `steps` checklist items, of which the first
// `stepsDone` are checked, and `files` attachments of 1000 bytes each.
TodoItem item(qint64 id, const QString &title, TaskStatus status, std::optional<TaskPriority> priority,
              QList<TaskAssignee> people, int dueInDays, int notes, int steps, int stepsDone, int files)
{
    TodoItem::Fields f;
    f.id = id;
    f.title = title;
    f.status = status;
    f.priority = priority;
    f.assignees = std::move(people);
    f.dueAt = QDateTime::currentDateTime().addDays(dueInDays);
    f.updatesCount = notes;
    // Checklist ids run from 1 and sort from 0. With steps 4 and stepsDone 1, only "Addım 1" is
    // checked.
    for (int i = 0; i < steps; ++i)
        f.checklist << ChecklistItem(i + 1, QStringLiteral("Addım %1").arg(i + 1), i < stepsDone, i);
    for (int i = 0; i < files; ++i)
        f.attachments << TaskAttachment({.id = i + 1, .name = QStringLiteral("plan%1.pdf").arg(i), .mime = std::nullopt,
                                         .size = 1000});
    return TodoItem(std::move(f));
}

} // namespace

// Takes the output folder from the first argument, or TASK_SHOTS_OUT when none is given. The
// widths come from the remaining arguments and default to 1200 and 420.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TASK_SHOTS_OUT);
    // mkpath also creates any missing parent folders, so a fresh nested path works.
    QDir().mkpath(out);

    sovra::testing::TaskShotsSession session;
    // Stops with exit code 1 before any window exists when the session cannot start.
    if (!session.start())
        return 1;
    const std::optional<TaskBoard> found = session.boardWithGroups();
    // With no board that has groups, the window gets an invalid QVariant for its board.
    const QVariant board = found ? QVariant::fromValue(*found) : QVariant();

    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/task-shots/TaskShotsWindow.qml"));
    // A window that fails to load ends the run with exit code 1.
    if (!window)
        return 1;

    const TaskAssignee rashad(QStringLiteral("rashad@nurlan-tikinti.az"), QStringLiteral("Rəşad Məmmədov"));
    const TaskAssignee aysel(QStringLiteral("aysel@nurlan-tikinti.az"), QStringLiteral("Aysel Quliyeva"));
    const TaskAssignee leyla(QStringLiteral("leyla@nurlan-tikinti.az"), QStringLiteral("Leyla Həsənova"));
    const TaskAssignee nurlan(QStringLiteral("nurlan@nurlan-tikinti.az"), QStringLiteral("Nurlan Əliyev"));
    // Orxan has no display name, so the scenes also show a person known only by email.
    const TaskAssignee orxan(QStringLiteral("orxan@nurlan-tikinti.az"), QString());
    // Across the five rows, every status and every priority appears, plus one row with no
    // priority. Due dates are yesterday, today, tomorrow and further ahead. Row 3 has five
    // assignees, enough to overflow an avatar stack.
    const QList<TodoItem> rows = {
        item(1, QStringLiteral("Beton qəbulu"), TaskStatus::doing, TaskPriority::high, {rashad, aysel}, 0, 3, 4, 1, 2),
        item(2, QStringLiteral("Təhlükəsizlik jurnalı"), TaskStatus::todo, std::nullopt, {}, 1, 0, 0, 0, 0),
        item(3, QStringLiteral("Karkas çertyojları"), TaskStatus::stuck, TaskPriority::urgent,
             {rashad, aysel, leyla, nurlan, orxan}, -1, 12, 0, 0, 1),
        item(4, QStringLiteral("Fasad rəngi"), TaskStatus::done, TaskPriority::low, {leyla}, 9, 1, 3, 3, 0),
        item(5, QStringLiteral("Müqavilə əlavəsi"), TaskStatus::todo, TaskPriority::medium, {nurlan}, 40, 0, 2, 0, 0),
    };
    window->setProperty("tasks", toVariantList(rows));
    window->setProperty("board", board);

    const QStringList scenes = {QStringLiteral("views"), QStringLiteral("status"), QStringLiteral("priority"),
                                QStringLiteral("group"), QStringLiteral("date"), QStringLiteral("colour"),
                                QStringLiteral("people"), QStringLiteral("name"), QStringLiteral("confirm")};
    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {1200, 420}));
    for (const QString &scene : scenes) {
        const bool taken = shots.shootEachPaletteAndWidth(
            scene,
            [&](const QString &mode, int width) {
                window->setProperty("mode", mode);
                window->setWidth(width);
                window->setHeight(800);
                QTest::qWait(100);
                QMetaObject::invokeMethod(window, "show", Q_ARG(QVariant, scene));
                // The people scene waits 1500 ms instead of 500 ms before the shot is taken.
                QTest::qWait(scene == u"people" ? 1500 : 500);
                return true;
            },
            [&] {
                // Close whatever the scene opened.
                QMetaObject::invokeMethod(window->property("pickers").value<QObject *>(), "closeAll");
                QTest::qWait(300);
            });
        // The first scene that cannot be shot ends the program with exit code 1.
        if (!taken)
            return 1;
    }
    std::printf("%d screenshots in %s\n", shots.written(), qPrintable(out));
    return 0;
}
