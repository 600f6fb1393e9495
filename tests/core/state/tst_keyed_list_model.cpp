// The keyed list model: each new list becomes the fewest row operations, the model
// ends up holding exactly the new list, and views see a consistent model throughout
// (QAbstractItemModelTester checks every signal). Rows with a field derived from the row
// before them change in place when only that field changes, and arrive with it.
#include "core/state/KeyedListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using sovra::KeyedListModel;
using sovra::KeyedListModelBase;

namespace {

// Q_GADGET with its two properties, so the model can expose uid and unread as roles. The defaulted
// equality makes a row with the same uid but a different unread flag count as a changed row in the
// diff tables.
class Row {
    Q_GADGET
    Q_PROPERTY(QString uid MEMBER uid CONSTANT)
    Q_PROPERTY(bool unread MEMBER unread CONSTANT)
public:
    QString uid;
    bool unread = false;
    bool operator==(const Row &) const = default;
};

/// "a b* c": rows a, b (unread), c.
QList<Row> rows(const QString &words)
{
    // Parses the test notation. A trailing '*' marks a row unread and is chopped from the uid, so
    // "a b*" gives a(false) and b(true). SkipEmptyParts makes "" an empty list, which the
    // first-list and everything-removed cases rely on.
    QList<Row> out;
    for (const QString &word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool unread = word.endsWith(QLatin1Char('*'));
        out.append(Row{unread ? word.chopped(1) : word, unread});
    }
    return out;
}

QString wordsOf(const QList<Row> &list)
{
    // Inverse of rows(), so comparisons print both lists in the same notation, unread flags
    // included.
    QStringList words;
    for (const Row &r : list)
        words << r.uid + (r.unread ? QStringLiteral("*") : QString());
    return words.join(QLatin1Char(' '));
}

/// A row headed by its group when the row before it is of another group.
class GroupRow {
    Q_GADGET
    Q_PROPERTY(QString uid MEMBER uid CONSTANT)
    Q_PROPERTY(bool heads MEMBER heads CONSTANT)
public:
    QString uid;
    QString group;
    // The parser always leaves this false. Only the model's derive callback in derivedFields()
    // sets it.
    bool heads = false; // derived
    bool operator==(const GroupRow &) const = default;
};

/// "a:x b:x c:y": rows a and b of group x, c of group y.
QList<GroupRow> groupRows(const QString &words)
{
    QList<GroupRow> out;
    // section() splits "a:x" into uid a and group x. A word without ':' gets an empty group.
    for (const QString &word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.append(GroupRow{word.section(QLatin1Char(':'), 0, 0), word.section(QLatin1Char(':'), 1), false});
    return out;
}

/// The uids of the rows that head their group.
QString headsOf(const QList<GroupRow> &rows)
{
    QStringList out;
    for (const GroupRow &r : rows)
        if (r.heads)
            out << r.uid;
    return out.join(QLatin1Char(' '));
}

/// Counts the operations a model announces.
struct Operations {
    // Each counter counts signals, not rows: one rowsInserted covering three rows adds 1 to
    // inserts.
    int inserts = 0, removals = 0, moves = 0, changes = 0, resets = 0;
    explicit Operations(QAbstractItemModel *m)
    {
        QObject::connect(m, &QAbstractItemModel::rowsInserted, [this] { ++inserts; });
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, [this] { ++removals; });
        QObject::connect(m, &QAbstractItemModel::rowsMoved, [this] { ++moves; });
        QObject::connect(m, &QAbstractItemModel::dataChanged, [this] { ++changes; });
        QObject::connect(m, &QAbstractItemModel::modelReset, [this] { ++resets; });
    }
};

} // namespace

class TestKeyedListModel : public QObject {
    Q_OBJECT
private slots:
    // Rows of before/after lists in rows() notation, with the expected signal counts in the order
    // inserts, removals, moves, changes.
    void diffs_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QList<int>>("ops"); // inserts, removals, moves, changes

        // From empty, the three rows form one contiguous block, so one insert.
        QTest::newRow("first list") << "" << "a b c" << QList<int>{1, 0, 0, 0};
        QTest::newRow("same list") << "a b c" << "a b c" << QList<int>{0, 0, 0, 0};
        QTest::newRow("page appended") << "a b c" << "a b c d e f" << QList<int>{1, 0, 0, 0};
        QTest::newRow("newest on top") << "c d e" << "a b c d e" << QList<int>{1, 0, 0, 0};
        QTest::newRow("row patched") << "a b c" << "a b* c" << QList<int>{0, 0, 0, 1};
        QTest::newRow("rows removed from the middle") << "a b c d e" << "a e" << QList<int>{0, 1, 0, 0};
        // b and d are not adjacent, so they cannot go in one removal signal. That makes two
        // removals.
        QTest::newRow("two gaps") << "a b c d e" << "a c e" << QList<int>{0, 2, 0, 0};
        QTest::newRow("everything removed") << "a b c" << "" << QList<int>{0, 1, 0, 0};
        QTest::newRow("reversed") << "a b c d" << "d c b a" << QList<int>{0, 0, 3, 0};
        QTest::newRow("one row to the top") << "a b c d" << "d a b c" << QList<int>{0, 0, 1, 0};
        QTest::newRow("moved and patched") << "a b c" << "c* a b" << QList<int>{0, 0, 1, 1};
        // c and d go together as one removal, f and g arrive in separate places as two inserts,
        // and b's unread flag is the one change.
        QTest::newRow("all at once") << "a b c d e" << "f b* e a g" << QList<int>{2, 1, 2, 1};
        // The later a* is dropped, so the result is "a b c". a is already in place, and b and c
        // end up adjacent, so one insert covers both.
        QTest::newRow("key twice keeps the first") << "a" << "a b a* c" << QList<int>{1, 0, 0, 0};
    }
    void diffs()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QList<int>, ops);

        // The key function: rows are matched across lists by uid.
        KeyedListModel<Row> model([](const Row &r) { return r.uid; });
        // In QtTest mode the tester fails the test on any signal that leaves the model
        // inconsistent for a view.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setItems(rows(before));
        // Created after the first setItems, so only the signals for the second list are counted.
        Operations seen(&model);
        model.setItems(rows(after));

        // Builds the expected list by keeping the first row of each uid, mirroring the
        // duplicate-key case.
        QList<Row> expected;
        QSet<QString> keys;
        for (const Row &r : rows(after)) {
            if (keys.contains(r.uid))
                continue;
            keys.insert(r.uid);
            expected.append(r);
        }
        QCOMPARE(wordsOf(model.items()), wordsOf(expected));
        for (int i = 0; i < expected.size(); ++i) // the rows a view reads, not only the list kept
            QCOMPARE(model.data(model.index(i), KeyedListModelBase::KeyRole).toString(), expected[i].uid);
        QCOMPARE((QList<int>{seen.inserts, seen.removals, seen.moves, seen.changes}), ops);
        // Every case must be expressed as row operations; a reset would count as a failure even if
        // the final list matched.
        QCOMPARE(seen.resets, 0);
    }

    void rolesAreTheRecordsProperties()
    {
        KeyedListModel<Row> model([](const Row &r) { return r.uid; });
        model.setItems(rows("a b*"));
        const auto names = model.roleNames();
        QCOMPARE(names.value(KeyedListModelBase::KeyRole), QByteArray("key"));
        // Looks up the role number by property name. The model assigns property roles at or above
        // FirstPropertyRole.
        const int unreadRole = names.key("unread");
        QVERIFY(unreadRole >= KeyedListModelBase::FirstPropertyRole);
        QCOMPARE(model.data(model.index(1), unreadRole).toBool(), true);
        QCOMPARE(model.data(model.index(0), unreadRole).toBool(), false);
        QCOMPARE(model.get(1).value<Row>().uid, QStringLiteral("b"));
        // An index past the end yields an invalid QVariant rather than a row.
        QVERIFY(!model.get(2).isValid());
        QCOMPARE(model.indexOf(QStringLiteral("b")), 1);
        QCOMPARE(model.indexOf(QStringLiteral("z")), -1);
    }

    void countFollowsTheList()
    {
        KeyedListModel<Row> model([](const Row &r) { return r.uid; });
        // The spy sees 0→2 and 2→1. The a* patch keeps the count at 2, so it must emit nothing,
        // giving 2 signals in all.
        QSignalSpy counted(&model, &KeyedListModelBase::countChanged);
        model.setItems(rows("a b"));
        model.setItems(rows("a* b"));
        model.setItems(rows("b"));
        QCOMPARE(counted.count(), 2);
        QCOMPARE(model.property("count").toInt(), 1);
    }

    void derivedFields_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QList<int>>("ops"); // inserts, removals, moves, changes
        QTest::addColumn<QString>("heads");

        // The inserted a heads group x, and b stops heading it. b changes in place, one change
        // alongside the insert.
        QTest::newRow("a new head on top takes over") << "b:x c:x" << "a:x b:x c:x" << QList<int>{1, 0, 0, 1} << "a";
        // a is of group y, so b still heads x and nothing beyond the insert is signalled.
        QTest::newRow("a row of another group on top") << "b:x c:x" << "a:y b:x c:x" << QList<int>{1, 0, 0, 0}
                                                       << "a b";
        // With a gone, b's previous row is null, so b now heads: one removal plus one change.
        QTest::newRow("the head removed: the next heads") << "a:x b:x c:x" << "b:x c:x" << QList<int>{0, 1, 0, 1}
                                                          << "b";
        // Only the derived field of c changes: one changed row, no removal and insert.
        QTest::newRow("a group boundary goes") << "a:x b:y c:x" << "a:x c:x" << QList<int>{0, 1, 0, 1} << "a";
        // b by its group, c by its derived field: one change of the two adjacent rows.
        QTest::newRow("a row changes group") << "a:x b:x c:x" << "a:x b:y c:x" << QList<int>{0, 0, 0, 1}
                                             << "a b c";
    }
    void derivedFields()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QList<int>, ops);
        QFETCH(QString, heads);

        KeyedListModel<GroupRow> model([](const GroupRow &r) { return r.uid; },
                                       [](GroupRow &row, const GroupRow *previous) {
                                           // A row heads when it is first or its predecessor's
                                           // group differs. For "a:x b:y c:x", all three head.
                                           row.heads = !previous || previous->group != row.group;
                                       });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setItems(groupRows(before));
        Operations seen(&model);
        // A view reading a row as it arrives already sees its derived field.
        QHash<QString, bool> arrived;
        // Records heads as read through get() at the moment of insertion. Rows that were never
        // inserted are not recorded.
        connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &, int first, int last) {
            for (int i = first; i <= last; ++i)
                arrived.insert(model.items()[i].uid, model.get(i).value<GroupRow>().heads);
        });
        model.setItems(groupRows(after));

        QCOMPARE(headsOf(model.items()), heads);
        QCOMPARE((QList<int>{seen.inserts, seen.removals, seen.moves, seen.changes}), ops);
        QCOMPARE(seen.resets, 0);
        for (const GroupRow &r : model.items())
            QCOMPARE(arrived.value(r.uid, r.heads), r.heads);
    }

    void largeFolderAppendIsOneInsert()
    {
        KeyedListModel<Row> model([](const Row &r) { return r.uid; });
        QList<Row> page;
        // Every third row is unread, so the flags vary, but they are identical in both lists.
        for (int i = 0; i < 1000; ++i)
            page.append(Row{QString::number(i), i % 3 == 0});
        // The first 960 rows. Setting all 1000 next must append the last 40 as a single insert
        // with no changes, since the shared rows are equal.
        model.setItems(page.mid(0, 960));
        Operations seen(&model);
        model.setItems(page);
        QCOMPARE(seen.inserts, 1);
        QCOMPARE(seen.changes + seen.moves + seen.removals, 0);
        QCOMPARE(model.count(), 1000);
    }
};

// Runs the slots under a core application only; the model needs no GUI.
QTEST_GUILESS_MAIN(TestKeyedListModel)
#include "tst_keyed_list_model.moc"
