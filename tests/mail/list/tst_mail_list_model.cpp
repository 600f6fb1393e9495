// The mail list's model: a new list becomes row-level changes (a page one insert, a patch
// one change, a removal one removal, never a reset), rows are grouped under day labels
// (undated rows never start a group), and dates follow the language and the day.
#include "ModelSpy.h"

#include "features/mail/MailListModel.h"

#include "L.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sovra;

namespace {

const QTimeZone baku("Asia/Baku");
const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), baku);

MessageSummary message(qint64 uid, std::optional<QDateTime> date, bool unread = false)
{
    MessageSummary::Fields f;
    f.uid = uid;
    f.folderId = u"inbox"_s;
    f.subject = u"Subject %1"_s.arg(uid);
    f.date = std::move(date);
    f.isUnread = unread;
    return MessageSummary(f);
}

/// `n` rows, newest first, four to a day, starting today at 11:00.
QList<MessageSummary> rows(int n, qint64 firstUid = 5000)
{
    QList<MessageSummary> out;
    for (int i = 0; i < n; ++i)
        out << message(firstUid - i, now.addSecs(-3600).addDays(-(i / 4)).addSecs(-60 * (i % 4)));
    return out;
}

QStringList labels(const MailListModel &model)
{
    QStringList out;
    for (const MailListRow &row : model.rows())
        out << row.dayLabel + (row.firstDay ? u" (first)"_s : QString());
    return out;
}

} // namespace

class TstMailListModel : public QObject {
    Q_OBJECT

    std::shared_ptr<const L> en = std::make_shared<LEn>();

    void fill(MailListModel &model, const QList<MessageSummary> &items, const QSet<qint64> &selected = {})
    {
        model.setDates(en, now, baku);
        model.setRows(items, selected, {});
    }

private slots:
    void listsBecomeRowChanges()
    {
        MailListModel model;
        fill(model, rows(40));
        ModelSpy spy(&model);
        const QList<MessageSummary> eighty = rows(80);

        model.setRows(eighty, {}, {});
        QCOMPARE(spy.take(), QStringList{u"insert 40-79"_s});
        model.setRows(eighty, {}, {}); // the same list again, as while a page is asked for
        QCOMPARE(spy.take(), QStringList{});

        QList<MessageSummary> patched = eighty;
        patched[10] = patched[10].copyWith({.isUnread = true});
        model.setRows(patched, {}, {});
        QCOMPARE(spy.take(), QStringList{u"change 10-10"_s});
        QVERIFY(model.rows()[10].message.isUnread());

        // Row 9 is the second of its day: taking it out leaves every label where it was.
        QList<MessageSummary> swiped = patched;
        swiped.removeAt(9);
        model.setRows(swiped, {}, {});
        QCOMPARE(spy.take(), QStringList{u"remove 9-9"_s});

        model.setRows(swiped, {swiped[3].uid()}, {});
        QCOMPARE(spy.take(), QStringList{u"change 3-3"_s});
        model.setRows(swiped, {}, {});
        QCOMPARE(spy.take(), QStringList{u"change 3-3"_s});

        // New mail on top: one insert; the old first row gives up its label to the new one.
        QList<MessageSummary> newer{message(6000, now.addSecs(-60))};
        newer += swiped;
        model.setRows(newer, {}, {});
        QCOMPARE(spy.take(), (QStringList{u"insert 0-0"_s, u"change 1-1"_s}));
        QCOMPARE(model.rows()[0].dayLabel, u"Today"_s);
        QCOMPARE(model.rows()[1].dayLabel, QString());

        // A refused move puts the row back in its place.
        QList<MessageSummary> back = newer;
        back.insert(10, eighty[9]);
        model.setRows(back, {}, {});
        QCOMPARE(spy.take(), QStringList{u"insert 10-10"_s});

        // A newer list with an old row moved up, and a row twice (kept once).
        QList<MessageSummary> reordered = back;
        reordered.move(20, 2);
        reordered.append(reordered[5]);
        model.setRows(reordered, {}, {});
        const QStringList moved = spy.take();
        QVERIFY2(moved.first() == u"move 20-20 to 2"_s, qPrintable(moved.join(u", ")));
        QVERIFY(!moved.contains(u"reset"_s) && !moved.contains(u"layout"_s));
        QCOMPARE(model.count(), back.size());
        for (int i = 0; i < model.count(); ++i)
            QCOMPARE(model.rows()[i].uid(), reordered[i].uid());

        model.setRows({}, {}, {});
        QCOMPARE(spy.take(), QStringList{u"remove 0-80"_s});
    }

    // A list's first rows are made apart from later changes: they must come out as a
    // change from another list would leave them, each uid once, in one insert.
    void firstRowsMatchLaterOnes()
    {
        QList<MessageSummary> items = rows(9);
        items.insert(3, items[1]); // a uid twice
        const QSet<qint64> selected{4998, 4994};
        const ScheduledMessage entry({.id = 7, .draftUid = 4996, .status = u"pending"_s});
        const MailListModel::ScheduledByDraft scheduled{{4996, entry}};

        MailListModel first;
        first.setDates(en, now, baku);
        ModelSpy spy(&first);
        first.setRows(items, selected, scheduled);
        QCOMPARE(spy.take(), QStringList{u"insert 0-8"_s});

        MailListModel later;
        fill(later, {message(1, now.addDays(-40))});
        later.setRows(items, selected, scheduled);

        QCOMPARE(first.count(), 9);
        QCOMPARE(labels(first), labels(later));
        for (int i = 0; i < first.count(); ++i) {
            const MailListRow &a = first.row(i);
            const MailListRow &b = later.row(i);
            QCOMPARE(a.uid(), b.uid());
            QCOMPARE(a.selected, b.selected);
            QCOMPARE(a.dateText, b.dateText);
            QCOMPARE(bool(a.scheduled), bool(b.scheduled));
        }
        QVERIFY(first.row(2).selected && first.row(6).selected && first.row(4).scheduled);
        QCOMPARE(first.indexOf(u"4999"_s), 1);
    }

    void dayLabels()
    {
        MailListModel model;
        const QDateTime lastDecember(QDate(2025, 12, 14), QTime(9, 30), baku);
        fill(model, {message(9, now.addSecs(-600)), message(8, now.addSecs(-3600)),
                     message(7, QDateTime(QDate(2026, 3, 9), QTime(23, 59), baku)),
                     message(6, QDateTime(QDate(2026, 3, 9), QTime(8, 0), baku)),
                     message(5, lastDecember), message(4, std::nullopt), message(3, std::nullopt)});
        QCOMPARE(labels(model), (QStringList{u"Today (first)"_s, u""_s, u"Yesterday"_s, u""_s,
                                             u"December 14, 2025"_s, u""_s, u""_s}));
        QStringList dates;
        for (int i = 0; i < model.count(); ++i)
            dates << model.row(i).dateText;
        QCOMPARE(dates, (QStringList{u"11:50"_s, u"11:00"_s, u"Yesterday"_s, u"Yesterday"_s, u"12/14/2025"_s,
                                     u""_s, u""_s}));

        // An undated row first never starts a group; the first dated row does.
        fill(model, {message(20, std::nullopt), message(9, now.addSecs(-600)), message(8, now.addSecs(-3600))});
        QCOMPARE(labels(model), (QStringList{u""_s, u"Today (first)"_s, u""_s}));
    }

    void datesFollowTheDayAndTheLanguage()
    {
        MailListModel model;
        fill(model, rows(8));
        ModelSpy spy(&model);
        // The same day again changes nothing.
        model.setDates(en, now.addSecs(3600), baku);
        QCOMPARE(spy.take(), QStringList{});

        model.setDates(en, now.addDays(1), baku);
        QCOMPARE(spy.take(), QStringList{u"change 0-7"_s});
        QCOMPARE(labels(model).first(), u"Yesterday (first)"_s);
        QCOMPARE(model.row(0).dateText, u"Yesterday"_s);

        model.setDates(lookupL(u"ru"_s), now.addDays(1), baku);
        QCOMPARE(spy.take(), QStringList{u"change 0-7"_s});
        QCOMPARE(labels(model).first(), u"Вчера (first)"_s);
        QCOMPARE(labels(model)[4], u"9 марта"_s);
    }

    void scheduledDrafts()
    {
        MailListModel model;
        fill(model, rows(3));
        ModelSpy spy(&model);
        const ScheduledMessage entry({.id = 1, .draftUid = 4999, .status = u"pending"_s});
        model.setRows(rows(3), {}, {{4999, entry}});
        QCOMPARE(spy.take(), QStringList{u"change 1-1"_s});
        QCOMPARE(model.rows()[1].scheduled->id(), 1);
        QVERIFY(!model.rows()[0].scheduled);
        // Roles reach views by name.
        const QModelIndex second = model.index(1);
        const int role = model.roleNames().key("scheduled");
        QCOMPARE(model.data(second, role).value<ScheduledMessage>().draftUid(), 4999);
        QCOMPARE(model.data(second, model.roleNames().key("uid")).toLongLong(), 4999);
    }
};

QTEST_GUILESS_MAIN(TstMailListModel)
#include "tst_mail_list_model.moc"
