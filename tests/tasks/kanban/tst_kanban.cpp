// The kanban's decisions as tables: the columns' widths for a width and layout, which task
// stands in which column and in what order, a card's group, what a card lays out, and what
// the pointer does on a card standing in a scrolling list.
#include "features/tasks/kanban/TaskKanban.h"
#include "features/tasks/kanban/TaskKanbanCard.h"
#include "L.h"
#include "LObject.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace sovra;

namespace {

// Builds a task on board 7 titled "Task <id>". With doneTime set it gets a fixed done time, and
// the column and drop tests below count that as done whatever the status is. With the group left
// empty it belongs to no group.
TodoItem task(qint64 id, TaskStatus status, bool doneTime = false, std::optional<qint64> group = {})
{
    TodoItem::Fields f;
    f.id = id;
    f.title = u"Task %1"_s.arg(id);
    f.status = status;
    if (doneTime)
        f.doneAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    f.groupId = group;
    // Matches the id that board() gives, so a card's task and the board under test agree.
    f.boardId = 7;
    return TodoItem(std::move(f));
}

// A board with id 7, named "Board", holding the given groups in the order they are passed.
TaskBoard board(QList<TaskGroup> groups)
{
    TaskBoard::Fields f;
    f.id = 7;
    f.name = u"Board"_s;
    f.groups = std::move(groups);
    return TaskBoard(std::move(f));
}

// Joins the task ids with commas in list order, so one string compare checks both a column's
// members and their order. For example, tasks 1 and 5 give "1,5", and an empty list gives an empty
// string.
QString ids(const QList<TodoItem> &tasks)
{
    QStringList out;
    for (const TodoItem &t : tasks)
        out << QString::number(t.id());
    return out.join(u',');
}

} // namespace

class TstKanban : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a window width, whether the layout is wide, and the expected row or scrolling
    // choice, column width and margin. The gap and top are checked as constants in widths().
    void widths_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("inRow");
        QTest::addColumn<double>("column");
        QTest::addColumn<double>("margin");
        // c = W − 2m − 36: a row from c = 800, else min(0.82 W, 300) and scrolling.
        QTest::newRow("wide 868: a row of 200") << 868.0 << true << true << 200.0 << 16.0;
        // The wide margin is 16, so at 868 the columns get 868 − 32 − 36 = 800, which is four
        // columns of 200 in a row. At 867 that drops to 799, below 800, so the columns scroll at
        // min(0.82 · 867 ≈ 711, 300) = 300.
        QTest::newRow("wide 867: scrolls at 300") << 867.0 << true << false << 300.0 << 16.0;
        // 1400 − 32 − 36 = 1332, and 1332 / 4 = 333 per column.
        QTest::newRow("wide 1400: a row") << 1400.0 << true << true << 333.0 << 16.0;
        QTest::newRow("narrow 860: a row of 200") << 860.0 << false << true << 200.0 << 12.0;
        // The narrow margin is 12, so 860 − 24 − 36 = 800 and the columns sit in a row; at 859 the
        // result is 799 and the columns scroll.
        QTest::newRow("narrow 859: scrolls") << 859.0 << false << false << 300.0 << 12.0;
        // 0.82 · 300 = 246, which is under the 300 cap, so the cap does not apply.
        QTest::newRow("narrow 300: 0.82 W") << 300.0 << false << false << 246.0 << 12.0;
        // 0.82 · 360 = 295.2, still under 300. It is written as the product so the expected double
        // is the same computation as the layout's.
        QTest::newRow("narrow 360: 0.82 W") << 360.0 << false << false << 0.82 * 360 << 12.0;
    }
    // Checks the chosen layout against the row. It also checks the constants that hold for every
    // width: gap 12 and top 16.
    void widths()
    {
        QFETCH(double, width);
        QFETCH(bool, wide);
        QFETCH(bool, inRow);
        QFETCH(double, column);
        QFETCH(double, margin);
        const KanbanLayout l = kanbanLayout(width, wide);
        QCOMPARE(l.inRow, inRow);
        QCOMPARE(l.columnWidth, column);
        QCOMPARE(l.margin, margin);
        QCOMPARE(l.gap, 12.0);
        QCOMPARE(l.top, 16.0);
        // The 36 equals three gaps of 12 between four columns, so the content is both margins, the
        // four columns and the gaps.
        QCOMPARE(l.contentWidth, 2 * l.margin + 4 * l.columnWidth + 36);
        // In a row the content fills the window exactly. For example, 32 + 4 · 200 + 36 = 868.
        if (l.inRow)
            QCOMPARE(l.contentWidth, width);
    }

    void columnsByEffectiveStatusInListOrder()
    {
        // The columns are expected in the order not started, doing, stuck, done. Each column keeps
        // the input list's order, and a done time moves a task to done whatever its status.
        const QList<TodoItem> tasks{
            task(1, TaskStatus::todo),          task(2, TaskStatus::done), // done without a done time
            task(3, TaskStatus::doing, true), // a done time wins over the status
            task(4, TaskStatus::stuck),         task(5, TaskStatus::todo), task(6, TaskStatus::doing),
            task(7, TaskStatus::todo, true),
        };
        const auto columns = kanbanColumns(tasks);
        QCOMPARE(ids(columns[0]), u"1,5"_s);
        QCOMPARE(ids(columns[1]), u"6"_s);
        QCOMPARE(ids(columns[2]), u"4"_s);
        QCOMPARE(ids(columns[3]), u"2,3,7"_s);
        // With no tasks every returned column is empty. The number of columns is not asserted
        // here.
        for (const auto &c : kanbanColumns({}))
            QVERIFY(c.isEmpty());
    }

    // The group is found only when the task's group id is one of the board's groups.
    void cardGroup_data()
    {
        QTest::addColumn<std::optional<qint64>>("group");
        QTest::addColumn<bool>("withGroups");
        QTest::addColumn<QString>("expected");
        // 12 is "Beta", the second of the two groups built in cardGroup().
        QTest::newRow("the board's group") << std::optional<qint64>(12) << true << u"Beta"_s;
        QTest::newRow("an id the board lacks") << std::optional<qint64>(99) << true << QString();
        QTest::newRow("no group id") << std::optional<qint64>() << true << QString();
        QTest::newRow("a board without groups") << std::optional<qint64>(12) << false << QString();
    }
    // Builds either a board with groups 11 and 12 or a board with none, then compares the found
    // group's name, or an empty string when none is found.
    void cardGroup()
    {
        QFETCH(std::optional<qint64>, group);
        QFETCH(bool, withGroups);
        QFETCH(QString, expected);
        const TaskBoard b = withGroups
                                ? board({TaskGroup(11, 7, u"Alpha"_s, u"#7F77DD"_s, 0), TaskGroup(12, 7, u"Beta"_s, {}, 1)})
                                : board({});
        const auto found = kanbanGroupOf(task(1, TaskStatus::todo, false, group), b);
        QCOMPARE(found ? found->name() : QString(), expected);
        // Without any board, no group is found for any of the rows.
        QVERIFY(!kanbanGroupOf(task(1, TaskStatus::todo, false, group), std::nullopt));
    }

    void dropTargets()
    {
        // A column takes a dragged task only of another effective status.
        QVERIFY(!TaskKanbanModel::accepts(QVariant::fromValue(task(1, TaskStatus::todo)), TasksModel::Todo));
        QVERIFY(TaskKanbanModel::accepts(QVariant::fromValue(task(1, TaskStatus::todo)), TasksModel::Done));
        // A doing task with a done time already counts as done, so the done column refuses it.
        QVERIFY(!TaskKanbanModel::accepts(QVariant::fromValue(task(1, TaskStatus::doing, true)), TasksModel::Done));
        // A done task may be moved back into doing.
        QVERIFY(TaskKanbanModel::accepts(QVariant::fromValue(task(1, TaskStatus::done, true)), TasksModel::Doing));
        // An empty QVariant carries no task, so no column accepts it.
        QVERIFY(!TaskKanbanModel::accepts(QVariant(), TasksModel::Doing));
    }

    // Checks the group line, how many lines the title takes, and how these change the card's
    // implicit height at a given width.
    void cardLayout()
    {
        const TaskBoard b = board({TaskGroup(11, 7, u"Alpha"_s, u"#7F77DD"_s, 0)});
        KanbanCard card;
        card.setWidth(200);
        TodoItem::Fields f;
        f.id = 1;
        f.title = u"Short"_s;
        f.groupId = 11;
        card.setBoard(b);
        card.setTask(TodoItem(f));
        QVERIFY(card.showsGroup());
        QCOMPARE(card.groupName(), u"Alpha"_s);
        QCOMPARE(card.titleLines(), 1);
        const double withGroup = card.implicitHeight();

        // Group 99 is not on the board, so the group line goes away. The card becomes exactly 22
        // shorter, which is what the group line adds.
        f.groupId = 99;
        card.setTask(TodoItem(f));
        QVERIFY(!card.showsGroup());
        QCOMPARE(card.implicitHeight(), withGroup - 22);

        // A long title stops at three lines.
        f.title = u"Beton qəbulu və laboratoriya nümunələrinin götürülməsi, aktların imzalanması, "
                  u"podratçı ilə görüş və hesabatın hazırlanması üçün sənədlər"_s;
        card.setTask(TodoItem(f));
        QCOMPARE(card.titleLines(), 3);
        const double threeLines = card.implicitHeight();
        // At width 2000 the same long title fits on one line, so the card is shorter than with
        // three lines.
        card.setWidth(2000);
        QCOMPARE(card.titleLines(), 1);
        QVERIFY(card.implicitHeight() < threeLines);
    }

    // The avatars name every assignee and the flag its priority, as the table's cells do;
    // elsewhere on the card no tooltip shows.
    void cardTooltips()
    {
        // A live window is needed because the tooltips follow real pointer moves.
        QQuickWindow window;
        window.resize(400, 300);
        QQmlEngine engine;
        auto *card = new KanbanCard(window.contentItem());
        // Gives the card a QML context from this engine.
        QQmlEngine::setContextForObject(card, engine.rootContext());
        // English texts, so the flag's tip reads "Urgent".
        LObject texts;
        texts.setL(lookupL(u"en"_s));
        card->setTexts(&texts);
        card->setPosition(QPointF(10, 10));
        card->setWidth(300);
        TodoItem::Fields f;
        f.id = 5;
        f.title = u"Pour the slab"_s;
        f.priority = TaskPriority::urgent;
        // Five assignees are added, but the card draws only three avatars; the tip still names all
        // five.
        for (int i = 1; i <= 5; ++i)
            f.assignees << TaskAssignee(u"p%1@nurlan-tikinti.az"_s.arg(i), u"Person %1"_s.arg(i));
        card->setTask(TodoItem(f));
        card->setHeight(card->implicitHeight());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(card->avatars(), 3);

        // The vertical middle of the avatar row, which is the card's height minus the padding
        // minus half an avatar. The avatars sit at the left padding and the flag at the right
        // padding; the title is near the top.
        const double bottom = card->height() - KanbanCard::kPad - KanbanCard::kAvatar / 2;
        const QPointF onAvatars = card->mapToScene(QPointF(KanbanCard::kPad + 6, bottom));
        const QPointF onFlag = card->mapToScene(QPointF(card->width() - KanbanCard::kPad - 6, bottom));
        const QPointF onTitle = card->mapToScene(QPointF(40, KanbanCard::kPad + 6));
        // The pointer starts on the title, where no tip shows.
        QTest::mouseMove(&window, onTitle.toPoint());
        QCOMPARE(card->tipText(), QString());
        QTest::mouseMove(&window, onAvatars.toPoint());
        // QTRY_COMPARE polls until the text matches or times out.
        QTRY_COMPARE(card->tipText(), u"Person 1, Person 2, Person 3, Person 4, Person 5"_s);
        QTest::mouseMove(&window, onFlag.toPoint());
        QTRY_COMPARE(card->tipText(), u"Urgent"_s);
        // Going back to the title clears the tip again.
        QTest::mouseMove(&window, onTitle.toPoint());
        QTRY_COMPARE(card->tipText(), QString());
    }

    // A card pressed at (40, 20) in a list that scrolls vertically, the pointer moved by
    // each offset in turn and let go at the last place.
    void pointer_data()
    {
        // Whether the card may be dragged, the pointer's offsets from the press point, and the
        // outcome: a tap, a drag, a scroll of the list, or nothing.
        QTest::addColumn<bool>("draggable");
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<QString>("expected");
        // This is the platform's drag distance, so the offsets stay correct on any system.
        const int d = QGuiApplication::styleHints()->startDragDistance();
        // The first move stays within d and the second passes it, so a drag starts at moves[1] and
        // the two moves after it are drag moves.
        const QList<QPoint> sideways{{d / 2, 0}, {d + 4, 0}, {d + 30, 0}, {d + 60, 0}};
        const QList<QPoint> upwards{{0, -d / 2}, {0, -d - 4}, {0, -d - 30}, {0, -d - 60}};
        QTest::newRow("click") << false << QList<QPoint>() << u"tap"_s;
        QTest::newRow("click, draggable") << true << QList<QPoint>() << u"tap"_s;
        // A small wobble within the drag distance still counts as a click.
        QTest::newRow("a move within the drag distance") << true << QList<QPoint>{{d / 2, 1}} << u"tap"_s;
        QTest::newRow("sideways, not draggable") << false << sideways << u"none"_s;
        QTest::newRow("sideways, draggable") << true << sideways << u"drag"_s;
        // Moving upwards makes the Flickable take the pointer, so its contentY leaves 200.
        QTest::newRow("upwards: the list scrolls") << false << upwards << u"scroll"_s;
        // A draggable card keeps the grab, so the list does not scroll.
        QTest::newRow("upwards, draggable: the card keeps it") << true << upwards << u"drag"_s;
    }
    // Presses, moves and releases over a card inside a scrolling list, then checks which of tap,
    // drag or scroll happened.
    void pointer()
    {
        QFETCH(bool, draggable);
        QFETCH(QList<QPoint>, moves);
        QFETCH(QString, expected);

        QQuickWindow window;
        window.resize(400, 500);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The content is 3000 high and already scrolled to 200, so the list can move either way. A
        // card at content y 300 therefore shows at scene y 100.
        component.setData("import QtQuick\nFlickable { width: 400; height: 500; contentHeight: 3000; contentY: 200 }\n",
                          QUrl(u"qrc:/KanbanPointer.qml"_s));
        std::unique_ptr<QQuickItem> list(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(list, qPrintable(component.errorString()));
        // The list is placed in the window's content item so it is drawn and gets pointer events.
        list->setParentItem(window.contentItem());
        auto *content = list->property("contentItem").value<QQuickItem *>();
        auto *card = new KanbanCard(content);
        card->setPosition(QPointF(20, 300));
        card->setSize(QSizeF(300, 80));
        card->setDraggable(draggable);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QSignalSpy tapped(card, &KanbanCard::tapped);
        QSignalSpy started(card, &KanbanCard::dragStarted);
        QSignalSpy moved(card, &KanbanCard::dragMoved);
        QSignalSpy ended(card, &KanbanCard::dragEnded);
        // Card point (40, 20) maps to scene (60, 120): 20 + 40 across, and 300 − 200 + 20 down.
        const QPoint press = card->mapToScene(QPointF(40, 20)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, press);
        QPoint at = press;
        // Each offset is taken from the press point, not from the previous move.
        for (const QPoint &by : moves) {
            at = press + by;
            QTest::mouseMove(&window, at);
        }
        QTest::mouseRelease(&window, Qt::LeftButton, {}, at);

        QCOMPARE(tapped.count(), expected == u"tap"_s ? 1 : 0);
        // A contentY other than 200 means the list scrolled, which only the scroll row expects.
        QCOMPARE(list->property("contentY").toDouble() != 200, expected == u"scroll"_s);
        // Every outcome other than a drag must leave no drag signal and no kept grab.
        if (expected != u"drag"_s) {
            QCOMPARE(started.count() + moved.count() + ended.count(), 0);
            QVERIFY(!card->keepMouseGrab());
            return;
        }
        // The drag starts at the first move past the drag distance, with where the card
        // was pressed; each later move follows; letting go drops it.
        QCOMPARE(started.count(), 1);
        // The start reports the press in card coordinates and the scene position of the first move
        // past d.
        QCOMPARE(started[0][0].toPointF(), QPointF(40, 20));
        QCOMPARE(started[0][1].toPointF(), QPointF(press + moves[1]));
        // With four moves, the moves after the start give 4 − 2 = 2 drag moves.
        QCOMPARE(moved.count(), moves.size() - 2);
        QCOMPARE(moved.last()[0].toPointF(), QPointF(at));
        QCOMPARE(ended.count(), 1);
        // True means the card was let go normally, so it is dropped.
        QCOMPARE(ended[0][0].toBool(), true);
        QVERIFY(!card->dragging());
        QVERIFY(!card->keepMouseGrab());
    }

    // When the mouse grab is taken from a dragging card, the drag ends once with false, and the
    // later release neither ends it again nor taps.
    void dragTakenAwayPutsItBack()
    {
        QQuickWindow window;
        window.resize(300, 200);
        auto *card = new KanbanCard(window.contentItem());
        card->setSize(QSizeF(300, 80));
        card->setDraggable(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy ended(card, &KanbanCard::dragEnded);
        QSignalSpy tapped(card, &KanbanCard::tapped);
        const int d = QGuiApplication::styleHints()->startDragDistance();
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(20, 20));
        // d + 10 sideways is past the drag distance, so the drag starts.
        QTest::mouseMove(&window, QPoint(20 + d + 10, 20));
        QVERIFY(card->dragging());
        // Takes the grab away the same way another item taking the mouse would.
        card->ungrabMouse();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended[0][0].toBool(), false);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(20 + d + 10, 20));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(tapped.count(), 0);
    }
};

// Runs each private slot as a test case inside an application instance, which the window-based
// cases need.
QTEST_MAIN(TstKanban)
#include "tst_kanban.moc"
