// What the task views show and decide, as tables at fixed moments in a fixed zone: task dates
// around New Year and from UTC, the bounds of a note's age, colour texts, the geometry of an
// assignee stack, the status counts, and who the assignee picker offers and returns.
#include "features/tasks/pickers/TaskPickers.h"
#include "features/tasks/TaskVocabulary.h"

#include "L.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sovra;

namespace {

// Every date and clock here is built in this one zone, so local day boundaries do not depend on
// the machine's zone.
const QTimeZone kBaku("Asia/Baku"); // UTC+4 all year

// Hours default to noon, so rows that only name a day stay well away from midnight.
QDateTime baku(int y, int m, int d, int h = 12, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), kBaku);
}

// A clock frozen at `now` in Baku; the formatters read both the current moment and the zone from
// it.
TasksClock clockAt(const QDateTime &now)
{
    return TasksClock{[now] { return now; }, kBaku};
}

// A minimal task with id 1. `done` stays empty unless a finishing time is passed.
TodoItem task(TaskStatus status, std::optional<QDateTime> done = {})
{
    TodoItem::Fields f;
    f.id = 1;
    f.status = status;
    f.doneAt = std::move(done);
    return TodoItem(std::move(f));
}

StaffMember member(const QString &email, const QString &domain, std::optional<QString> name)
{
    return StaffMember({.domain = domain, .email = email, .name = std::move(name), .position = std::nullopt});
}

// Turns a list into "email|name" pairs joined by ", ". One string comparison then checks order,
// which people are in it and any fallback names.
QString describe(const QList<TaskAssignee> &people)
{
    QStringList out;
    for (const TaskAssignee &p : people)
        out << p.email() + u'|' + p.name();
    return out.join(u", ");
}

} // namespace

// Data-driven QTest cases: each `_data` slot fills a table, and the slot of the same name runs
// once per row.
class TstTaskVocabulary : public QObject {
    Q_OBJECT
private slots:
    void taskDate_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("expected");

        // The due date sits one minute ahead but on the next local day, so it reads "Tomorrow"
        // even across the year boundary.
        QTest::newRow("a minute before midnight, due at the next midnight")
            << baku(2025, 12, 31, 23, 59) << baku(2026, 1, 1, 0, 0) << u"Tomorrow"_s;
        QTest::newRow("New Year's Day, the last day of the old year")
            << baku(2026, 1, 1, 0, 5) << baku(2025, 12, 31, 18) << u"Yesterday"_s;
        QTest::newRow("same day, any hour") << baku(2025, 3, 5, 0, 1) << baku(2025, 3, 5, 23, 59) << u"Today"_s;
        QTest::newRow("two days ahead, same year") << baku(2025, 3, 1) << baku(2025, 3, 3) << u"Mar 3"_s;
        // The date falls outside the current year, so the year is added; same-year dates such as
        // "Mar 3" leave it out.
        QTest::newRow("one day past tomorrow, across New Year")
            << baku(2025, 12, 31) << baku(2026, 1, 2) << u"Jan 2, 2026"_s;
        QTest::newRow("a past year") << baku(2025, 3, 1) << baku(2024, 3, 1) << u"Mar 1, 2024"_s;
        // 22:30 UTC on the 4th is 02:30 on the 5th in Baku.
        QTest::newRow("UTC evening that is already the next local day")
            << baku(2025, 3, 5, 10) << QDateTime(QDate(2025, 3, 4), QTime(22, 30), QTimeZone::utc()) << u"Today"_s;
        QTest::newRow("UTC evening of the local today is tomorrow")
            << baku(2025, 3, 5, 10) << QDateTime(QDate(2025, 3, 5), QTime(22, 30), QTimeZone::utc()) << u"Tomorrow"_s;
    }

    // Formats each row in English against the row's frozen clock.
    void taskDate()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, date);
        QFETCH(QString, expected);
        QCOMPARE(formatTaskDate(date, *lookupL(u"en"_s), clockAt(now)), expected);
    }

    void taskAgo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("secondsAgo"); // negative: in the future
        QTest::addColumn<QString>("expected");

        // The rows probe each side of the bounds: below 60 s, 60 s, 3600 s, 86400 s and 7 days.
        // Moments in the future also read "just now".
        const qint64 m = 60, h = 3600, d = 86400;
        QTest::newRow("an hour ahead") << u"en"_s << -h << u"just now"_s;
        QTest::newRow("30 s ahead") << u"en"_s << qint64(-30) << u"just now"_s;
        QTest::newRow("59 s") << u"en"_s << qint64(59) << u"just now"_s;
        QTest::newRow("1 min") << u"en"_s << m << u"1 min ago"_s;
        QTest::newRow("59 min 59 s") << u"en"_s << 59 * m + 59 << u"59 min ago"_s;
        QTest::newRow("60 min") << u"en"_s << h << u"1 hour ago"_s;
        QTest::newRow("23 h 59 min") << u"en"_s << 23 * h + 59 * m << u"23 hours ago"_s;
        QTest::newRow("24 h") << u"en"_s << d << u"1 day ago"_s;
        QTest::newRow("6 days 23 h") << u"en"_s << 6 * d + 23 * h << u"6 days ago"_s;
        // Now is 10 March, noon: seven days back is 3 March.
        QTest::newRow("7 days") << u"en"_s << 7 * d << u"Mar 3"_s;
        // Russian and Azerbaijani rows check that counts take the language's wording and plural
        // forms.
        QTest::newRow("ru few hours") << u"ru"_s << 2 * h << u"2 часа назад"_s;
        QTest::newRow("ru many days") << u"ru"_s << 5 * d << u"5 дней назад"_s;
        QTest::newRow("az minutes") << u"az"_s << 5 * m << u"5 dəq əvvəl"_s;
    }

    void taskAgo()
    {
        QFETCH(QString, language);
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        const QDateTime now = baku(2025, 3, 10);
        // Stepping back `secondsAgo` from now gives the note's time; with d = 86400, the "7 days"
        // row lands on 3 March.
        QCOMPARE(formatTaskAgo(now.addSecs(-secondsAgo), *lookupL(language), clockAt(now)), expected);
    }

    // A note without a time gives an empty text, not "just now".
    void taskAgoWithoutTime()
    {
        QCOMPARE(formatTaskAgo(std::nullopt, *lookupL(u"en"_s), clockAt(baku(2025, 3, 10))), QString());
    }

    void hexColor_data()
    {
        QTest::addColumn<QVariant>("text"); // a string, or invalid for none
        QTest::addColumn<QVariant>("expected"); // a colour, or invalid for none

        // The one colour that every valid spelling below must produce.
        const QColor teal(0x1D, 0x9E, 0x75);
        QTest::newRow("with #") << QVariant(u"#1D9E75"_s) << QVariant(teal);
        QTest::newRow("lower case, blanks around") << QVariant(u"  1d9e75 "_s) << QVariant(teal);
        QTest::newRow("without #") << QVariant(u"1D9E75"_s) << QVariant(teal);
        QTest::newRow("none") << QVariant() << QVariant();
        QTest::newRow("empty") << QVariant(u""_s) << QVariant();
        // The rows accept exactly six hex digits, with or without a leading '#', in any case and
        // with blanks around. Any other length, a non-hex character, a sign, an inner blank or a
        // second '#' gives no colour.
        QTest::newRow("five digits") << QVariant(u"#1D9E7"_s) << QVariant();
        QTest::newRow("seven digits") << QVariant(u"#1D9E750"_s) << QVariant();
        QTest::newRow("eight digits") << QVariant(u"#1D9E7500"_s) << QVariant();
        QTest::newRow("not hexadecimal") << QVariant(u"#1D9G75"_s) << QVariant();
        QTest::newRow("a sign") << QVariant(u"+1D9E7"_s) << QVariant();
        QTest::newRow("a blank inside") << QVariant(u"1D 9E7"_s) << QVariant();
        QTest::newRow("a second #") << QVariant(u"#1D9E75#"_s) << QVariant();
    }

    void hexColor()
    {
        QFETCH(QVariant, text);
        QFETCH(QVariant, expected);
        // An invalid QVariant in the table means no text at all, not an empty one.
        const std::optional<QString> given = text.isValid() ? std::optional(text.toString()) : std::nullopt;
        const std::optional<QColor> colour = taskHexColor(given);
        QCOMPARE(colour.has_value(), expected.isValid());
        if (colour) {
            QCOMPARE(*colour, expected.value<QColor>());
            // A parsed colour is always opaque.
            QCOMPARE(colour->alpha(), 255);
        }
        // A group whose text does not read is drawn muted.
        const TaskGroup group(1, 1, u"G"_s, given, 0);
        const AppColors &light = AppColors::light();
        // The group colour is the parsed one; when it cannot be read, it falls back to the
        // palette's muted text colour.
        QCOMPARE(taskGroupColor(group, light), colour.value_or(light.textMuted));
    }

    // Having no group at all also falls back to the muted text colour.
    void groupColorWithoutGroup()
    {
        QCOMPARE(taskGroupColor(std::nullopt, AppColors::dark()), AppColors::dark().textMuted);
    }

    void assigneeStack_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("max");
        QTest::addColumn<QList<double>>("offsets");
        QTest::addColumn<int>("extra");
        QTest::addColumn<double>("bubbleX");
        QTest::addColumn<double>("bubbleSize");
        QTest::addColumn<double>("width");

        // In these rows each avatar steps by 0.7 × size (19.6 for 28) and the bubble is 0.86 ×
        // size (24.08). With the most shown, the bubble starts at shown × step + 2: 3 × 19.6 + 2 =
        // 60.8.
        QTest::newRow("none") << 0 << 28.0 << 3 << QList<double>{} << 0 << 0.0 << 0.0 << 0.0;
        // The width is bubbleX + bubbleSize when some are hidden (60.8 + 24.08 = 84.88). Otherwise
        // it is the last offset + size, as in 19.6 + 28 = 47.6.
        QTest::newRow("five of three, table") << 5 << 28.0 << 3 << QList<double>{0, 19.6, 39.2} << 2 << 60.8 << 24.08
                                             << 84.88;
        QTest::newRow("two under the most") << 2 << 28.0 << 3 << QList<double>{0, 19.6} << 0 << 0.0 << 0.0 << 47.6;
        QTest::newRow("exactly the most") << 3 << 24.0 << 3 << QList<double>{0, 16.8, 33.6} << 0 << 0.0 << 0.0
                                          << 57.6;
        // With max 2, two avatars show and two are hidden: 2 × 18.2 + 2 = 38.4, then 38.4 + 22.36
        // = 60.76.
        QTest::newRow("compact row") << 4 << 26.0 << 2 << QList<double>{0, 18.2} << 2 << 38.4 << 22.36 << 60.76;
    }

    void assigneeStack()
    {
        QFETCH(int, count);
        QFETCH(double, size);
        QFETCH(int, max);
        QFETCH(QList<double>, offsets);
        QFETCH(int, extra);
        QFETCH(double, bubbleX);
        QFETCH(double, bubbleSize);
        QFETCH(double, width);

        const AssigneeStackGeometry g = assigneeStackGeometry(count, size, max);
        QCOMPARE(g.offsets.size(), offsets.size());
        for (qsizetype i = 0; i < offsets.size(); ++i)
            QVERIFY2(qFuzzyCompare(1 + g.offsets[i], 1 + offsets[i]), qPrintable(QString::number(g.offsets[i])));
        QCOMPARE(g.extra, extra);
        QVERIFY2(qFuzzyCompare(1 + g.width, 1 + width), qPrintable(QString::number(g.width)));
        // An empty stack has no height; otherwise the height equals one avatar.
        QCOMPARE(g.height, count > 0 ? size : 0.0);
        if (extra > 0) {
            QVERIFY(qFuzzyCompare(g.bubbleX, bubbleX));
            QVERIFY(qFuzzyCompare(g.bubbleSize, bubbleSize));
            // The bubble is centred vertically, for example (28 − 24.08) / 2 = 1.96.
            QVERIFY(qFuzzyCompare(g.bubbleY, (size - bubbleSize) / 2));
        }
    }

    void assigneesTextNamesEveryone()
    {
        const QList<TaskAssignee> people = {{u"a@x.az"_s, u"Aysel"_s}, {u"b@x.az"_s, u""_s}, {u"c@x.az"_s, u"Cəlil"_s},
                                            {u"d@x.az"_s, u"Dəniz"_s}, {u"e@x.az"_s, u"Elçin"_s}};
        // All five people are named, with no "+N" cut. A blank name falls back to the email.
        QCOMPARE(assigneesText(people), u"Aysel, b@x.az, Cəlil, Dəniz, Elçin"_s);
    }

    void statusCounts()
    {
        const auto l = lookupL(u"en"_s);
        // Doing with a finishing time counts as done.
        const auto one = taskStatusCounts({task(TaskStatus::doing, baku(2025, 3, 1))});
        QCOMPARE(taskStatusCountsText(one, *l), u"Done: 1"_s);
        const auto mixed = taskStatusCounts(
            {task(TaskStatus::doing), task(TaskStatus::todo), task(TaskStatus::doing), task(TaskStatus::stuck)});
        // States come in a fixed order, and states with no tasks are left out; here Done has none.
        QCOMPARE(taskStatusCountsText(mixed, *l), u"Not started: 1 \u00B7 Working on it: 2 \u00B7 Stuck: 1"_s);
        // An empty task list gives an empty text.
        QCOMPARE(taskStatusCountsText(taskStatusCounts({}), *l), QString());
    }

    void labelsAndColours()
    {
        const auto l = lookupL(u"tr"_s);
        // A task with no priority shows an em dash instead of a label.
        QCOMPARE(taskPriorityLabel(*l, std::nullopt), u"\u2014"_s);
        QCOMPARE(taskPriorityLabel(*l, TaskPriority::urgent), u"Acil"_s);
        QCOMPARE(taskStatusLabel(*l, TaskStatus::stuck), u"Takıldı"_s);
        const AppColors &c = AppColors::dark();
        QCOMPARE(taskStatusTextColor(c, TaskStatus::todo), c.textSecondary);
        QCOMPARE(taskStatusColor(c, TaskStatus::todo), c.textMuted);
        QCOMPARE(taskStatusTextColor(c, TaskStatus::stuck), c.danger);
        QCOMPARE(taskPriorityColor(c, TaskPriority::medium), c.textSecondary);
        QCOMPARE(taskPriorityColor(c, TaskPriority::high), c.warning);
    }

    // The wide layout starts at exactly 1000.
    void wideFrom()
    {
        QVERIFY(!isWideTasks(999));
        QVERIFY(isWideTasks(1000));
    }

    void dateSpan()
    {
        const TasksClock clock = clockAt(baku(2026, 6, 15, 8));
        const TaskDateSpan none = taskDateSpan(std::nullopt, clock);
        // With no date, the span runs from 1 January five years back to 31 December five years
        // ahead, and opens on today.
        QCOMPARE(none.first, QDate(2021, 1, 1));
        QCOMPARE(none.last, QDate(2031, 12, 31));
        QCOMPARE(none.start, QDate(2026, 6, 15));
        // Dates outside the span open at its nearest end.
        QCOMPARE(taskDateSpan(baku(2019, 3, 1), clock).start, QDate(2021, 1, 1));
        QCOMPARE(taskDateSpan(baku(2040, 3, 1), clock).start, QDate(2031, 12, 31));
        // A UTC evening is the next local day.
        QCOMPARE(taskDateSpan(QDateTime(QDate(2026, 3, 4), QTime(22, 30), QTimeZone::utc()), clock).start,
                 QDate(2026, 3, 5));
        // A picked day becomes 09:00 local time.
        QCOMPARE(taskPickedTime(QDate(2026, 3, 5), clock), baku(2026, 3, 5, 9));
    }

    void candidates_data()
    {
        QTest::addColumn<QList<StaffMember>>("staff");
        QTest::addColumn<QString>("own"); // "" for none
        QTest::addColumn<QString>("domain"); // "" for none
        QTest::addColumn<QList<TaskAssignee>>("current");
        QTest::addColumn<QString>("expected");

        const QList<StaffMember> staff = {member(u"aysel@d1.az"_s, u"d1.az"_s, u"Aysel"_s),
                                          member(u"behruz@d2.az"_s, u"d2.az"_s, u"  Bəhruz "_s),
                                          member(u"cavid@d1.az"_s, u"d1.az"_s, u"   "_s),
                                          member(u"dilare@d1.az"_s, u"d1.az"_s, std::nullopt)};
        // The user comes first under the given name "Nurlan". Only staff of the board's domain
        // follow, in list order. Blank or missing names fall back to the email.
        QTest::newRow("the board's domain, the user first")
            << staff << u"nurlan@d1.az"_s << u"d1.az"_s << QList<TaskAssignee>{}
            << u"nurlan@d1.az|Nurlan, aysel@d1.az|Aysel, cavid@d1.az|cavid@d1.az, dilare@d1.az|dilare@d1.az"_s;
        // When nobody belongs to the domain, all staff are offered, with their names trimmed.
        QTest::newRow("a domain nobody has: everyone")
            << staff << u"nurlan@d1.az"_s << u"d9.az"_s << QList<TaskAssignee>{}
            << u"nurlan@d1.az|Nurlan, aysel@d1.az|Aysel, behruz@d2.az|Bəhruz, cavid@d1.az|cavid@d1.az, "
               "dilare@d1.az|dilare@d1.az"_s;
        // The user is matched to staff without regard to letter case and is then not offered a
        // second time. The staff entry keeps its own name.
        QTest::newRow("the user listed in another letter case")
            << staff << u"AYSEL@d1.az"_s << u"d1.az"_s << QList<TaskAssignee>{}
            << u"aysel@d1.az|Aysel, cavid@d1.az|cavid@d1.az, dilare@d1.az|dilare@d1.az"_s;
        // A user who is listed only outside the domain is still offered first, under the given
        // name.
        QTest::newRow("the user listed only outside the domain: offered first")
            << staff << u"behruz@d2.az"_s << u"d1.az"_s << QList<TaskAssignee>{}
            << u"behruz@d2.az|Nurlan, aysel@d1.az|Aysel, cavid@d1.az|cavid@d1.az, dilare@d1.az|dilare@d1.az"_s;
        // With no user, current assignees missing from the offer are appended in order. Ones
        // already offered keep the staff name and appear only once.
        QTest::newRow("assignees from outside kept, listed ones not repeated")
            << staff << u""_s << u"d2.az"_s
            << QList<TaskAssignee>{{u"Aysel@D1.az"_s, u"Aysel"_s}, {u"behruz@d2.az"_s, u"B"_s}, {u"x@ext.az"_s, u"X"_s}}
            << u"behruz@d2.az|Bəhruz, Aysel@D1.az|Aysel, x@ext.az|X"_s;
        QTest::newRow("no staff") << QList<StaffMember>{} << u""_s << u""_s
                                  << QList<TaskAssignee>{{u"x@ext.az"_s, u"X"_s}} << u"x@ext.az|X"_s;
    }

    void candidates()
    {
        QFETCH(QList<StaffMember>, staff);
        QFETCH(QString, own);
        QFETCH(QString, domain);
        QFETCH(QList<TaskAssignee>, current);
        QFETCH(QString, expected);
        // Empty table cells become std::nullopt.
        const auto opt = [](const QString &s) { return s.isEmpty() ? std::nullopt : std::optional(s); };
        QCOMPARE(describe(assigneeCandidates(staff, opt(own), u"Nurlan"_s, opt(domain), current)), expected);
    }

    void selectionKeepsOrder()
    {
        const TaskAssignee a(u"a@x.az"_s, u"A"_s), b(u"b@x.az"_s, u"B"_s), c(u"c@x.az"_s, u"C"_s);
        AssigneeSelection chosen({a, b});
        // Toggling matches emails without regard to letter case.
        chosen.toggle(TaskAssignee(u"A@X.az"_s, u"A"_s)); // off, whatever the case
        QCOMPARE(describe(chosen.values()), u"b@x.az|B"_s);
        // A person who is toggled back on goes to the end, not to their old place.
        chosen.toggle(a); // back, after the second
        chosen.toggle(c);
        QCOMPARE(describe(chosen.values()), u"b@x.az|B, a@x.az|A, c@x.az|C"_s);
        QVERIFY(chosen.contains(u"C@x.AZ"_s));
    }
};

QTEST_GUILESS_MAIN(TstTaskVocabulary)
#include "tst_task_vocabulary.moc"
