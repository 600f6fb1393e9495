// The shell's pure rules as tables: which folders the drawer lists in which rows (spam before junk, the inbox by its slug in any case, the filter rows
// only for an exact inbox, the collapsed badge, emptying only spam and trash with mail),
// the account switcher's order, sizes and badge texts, and compose arguments.
#include "L.h"
#include "features/accounts/AccountProviders.h"
#include "features/accounts/AccountSwitcherModel.h"
#include "features/inbox/FolderDrawerModel.h"

#include <QJsonObject>
#include <QMetaEnum>
#include <QTest>

using namespace sovra;

namespace {

// Builds a Folder the way the service's JSON would give it, through Folder::parse. The name always
// equals the id. Slug, total and display name are inserted only when given, so an empty slug or a
// missing total reaches the parser's absent-field paths.
Folder folder(const QString &id, const QString &slug, qint64 unread = 0, std::optional<qint64> total = std::nullopt,
              bool selectable = true, const QString &display = {})
{
    QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("name"), id}, {QStringLiteral("unread_count"), unread},
                  {QStringLiteral("selectable"), selectable}};
    if (!slug.isEmpty())
        o.insert(QStringLiteral("slug"), slug);
    if (total)
        o.insert(QStringLiteral("total_count"), *total);
    if (!display.isEmpty())
        o.insert(QStringLiteral("display_name"), display);
    return Folder::parse(o);
}

// Nine folders, not in drawer order. Projects (no slug) and Projects/Tender are the custom ones,
// archive stands before junk, and spam's slug is "Spam". Unread counts: inbox 4, Projects 2,
// Tender 3. Totals: junk 7, spam 0, trash 12, the others none.
QList<Folder> demoFolders()
{
    return {folder(QStringLiteral("inbox"), QStringLiteral("inbox"), 4),
            folder(QStringLiteral("sent"), QStringLiteral("sent")),
            folder(QStringLiteral("drafts"), QStringLiteral("drafts")),
            folder(QStringLiteral("Projects"), {}, 2),
            folder(QStringLiteral("Projects/Tender"), QStringLiteral("tender"), 3),
            folder(QStringLiteral("archive"), QStringLiteral("archive")),
            folder(QStringLiteral("junk"), QStringLiteral("junk"), 0, 7),
            folder(QStringLiteral("spam"), QStringLiteral("Spam"), 0, 0),
            folder(QStringLiteral("trash"), QStringLiteral("trash"), 0, 12)};
}

/// "folder", "myFolders", "filter", "divider", "add" or "scheduled".
QString kindOf(const DrawerRow &r)
{
    // Takes the enum key from Qt's meta-enum and lowers its first letter; for example, Filter
    // becomes "filter".
    QString name = QString::fromLatin1(QMetaEnum::fromType<DrawerRowKind>().valueToKey(int(r.kind)));
    name[0] = name[0].toLower();
    return name;
}

/// The folder id of a row, or the query word of a filter row's filter.
QString targetOf(const DrawerRow &r) { return r.kind == DrawerRowKind::Filter ? mailFilterQuery(r.filter) : r.folderId; }

/// "kind:folderId" of every row, dividers as "-".
QStringList shape(const QList<DrawerRow> &rows)
{
    QStringList out;
    // Example entries: a folder row for the inbox is "folder:inbox", a filter row is
    // "filter:unread", and the myFolders row is "myFolders:" because its target is empty.
    for (const DrawerRow &r : rows)
        out << (r.kind == DrawerRowKind::Divider ? QStringLiteral("-") : kindOf(r) + u':' + targetOf(r));
    return out;
}

const DrawerRow *rowOf(const QList<DrawerRow> &rows, const QString &kind, const QString &idOrFilter)
{
    // Returns the first row of the given kind whose target matches; an empty idOrFilter matches
    // any row of that kind. The pointer points into rows, so that list must outlive its use. Null
    // means no such row, and the tests use this to check that a row is absent.
    for (const DrawerRow &r : rows)
        if (kindOf(r) == kind && (targetOf(r) == idOrFilter || idOrFilter.isEmpty()))
            return &r;
    return nullptr;
}

StoredAccount account(const QString &email, const QString &name = {})
{
    // The token is "t-" followed by the address, and an empty name is stored as no name.
    return StoredAccount(email, QStringLiteral("t-") + email, name.isEmpty() ? std::nullopt : std::optional<QString>(name));
}

} // namespace

class TestInboxRules : public QObject {
    Q_OBJECT
private:
    // English strings, looked up once for the test object; every label and accessible name
    // compared below is English.
    std::shared_ptr<const L> en = lookupL(QStringLiteral("en"));

private slots:
    void drawerOrderAndClassification()
    {
        const QList<Folder> folders = demoFolders();
        // Arguments: the folders, the current folder id, the filter, whether the custom folders
        // are expanded, the scheduled badge, and the strings. Collapsed, the custom folders sit
        // under the myFolders row, and spam, trash and archive follow drafts and the scheduled row
        // in that order, whatever their order in the input.
        const QList<DrawerRow> rows = drawerRows(folders, QStringLiteral("inbox"), MailFilter::All, false, {}, *en);
        // The spam folder wins over junk, wherever each stands; junk is no custom folder.
        QCOMPARE(shape(rows), (QStringList{"folder:inbox", "myFolders:", "folder:sent", "filter:attachments",
                                           "filter:starred", "filter:unread", "-", "add:", "-", "folder:drafts",
                                           "scheduled:@scheduled", "folder:spam", "folder:trash", "folder:archive"}));

        // Only junk: it is the spam row. No archive folder: no archive row.
        const QList<DrawerRow> junkOnly = drawerRows({folder("inbox", "inbox"), folder("Junk", "JUNK", 0, 3)},
                                                     QStringLiteral("inbox"), MailFilter::All, false, {}, *en);
        // With no custom folder there is no myFolders row, and with no drafts or archive folder
        // there are no rows for them. The junk folder comes last, as the spam row.
        QCOMPARE(shape(junkOnly), (QStringList{"folder:inbox", "filter:attachments", "filter:starred", "filter:unread",
                                               "-", "add:", "-", "scheduled:@scheduled", "folder:Junk"}));
        // The row for id "Junk" carries the English spam label rather than the folder's name.
        QCOMPARE(rowOf(junkOnly, "folder", "Junk")->label, QStringLiteral("Spam"));
    }

    void emptyingOnlySpamAndTrashWithMail()
    {
        QList<Folder> folders = demoFolders();
        // The inbox is given a total of 300, to show that mail alone does not let a folder other
        // than spam or trash be emptied.
        folders[0] = folder("inbox", "inbox", 4, 300);
        const QList<DrawerRow> rows = drawerRows(folders, "inbox", MailFilter::All, false, {}, *en);
        QVERIFY(!rowOf(rows, "folder", "inbox")->canEmpty);
        QVERIFY(!rowOf(rows, "folder", "spam")->canEmpty); // a total of 0
        QVERIFY(rowOf(rows, "folder", "trash")->canEmpty);
        // Trash without any total_count cannot be emptied. Spam with a total of 1 can, and its
        // lowercase slug here counts as spam just as "Spam" does in the demo folders.
        const QList<DrawerRow> noTotal =
            drawerRows({folder("trash", "trash"), folder("spam", "spam", 0, 1)}, "inbox", MailFilter::All, false, {}, *en);
        QVERIFY(!rowOf(noTotal, "folder", "trash")->canEmpty);
        QVERIFY(rowOf(noTotal, "folder", "spam")->canEmpty);
    }

    void myFoldersBadge()
    {
        const QList<Folder> folders = demoFolders();
        const QList<DrawerRow> collapsed = drawerRows(folders, "inbox", MailFilter::All, false, {}, *en);
        const DrawerRow *mine = rowOf(collapsed, "myFolders", {});
        // 5 is the unread count of the custom folders hidden by the collapse: Projects 2 plus
        // Tender 3. The inbox's 4 is not included.
        QCOMPARE(mine->badge, 5);
        QVERIFY(mine->bold);
        QVERIFY(!rowOf(collapsed, "folder", "Projects"));

        const QList<DrawerRow> expanded = drawerRows(folders, "inbox", MailFilter::All, true, {}, *en);
        // Once expanded, the count moves to the folder rows themselves and the myFolders row shows
        // 0.
        QCOMPARE(rowOf(expanded, "myFolders", {})->badge, 0);
        QCOMPARE(rowOf(expanded, "folder", "Projects")->badge, 2);
        QCOMPARE(rowOf(expanded, "folder", "Projects/Tender")->badge, 3);
        // One indent for every depth.
        QCOMPARE(rowOf(expanded, "folder", "Projects/Tender")->indent, 24);
        QCOMPARE(rowOf(expanded, "folder", "Projects")->indent, 24);
        // Expanded, the custom folders follow the myFolders row directly, parent before child, and
        // come before sent.
        QCOMPARE(shape(expanded).mid(1, 4),
                 (QStringList{"myFolders:", "folder:Projects", "folder:Projects/Tender", "folder:sent"}));
    }

    // Columns: the current folder id, the filter as an int, the slug given to the folder with id
    // "INBOX", and every row expected to be selected.
    void selection_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("inboxSlug");
        QTest::addColumn<QStringList>("selected");
        const int all = int(MailFilter::All), unread = int(MailFilter::Unread);
        // "by slug" selects the folder with id "INBOX" when the current id "inbox" matches its
        // slug.
        QTest::newRow("the inbox") << "INBOX" << all << "inbox" << QStringList{"folder:INBOX"};
        QTest::newRow("by slug") << "inbox" << all << "inbox" << QStringList{"folder:INBOX"};
        QTest::newRow("a filter on the inbox selects no folder") << "INBOX" << unread << "inbox"
                                                                 << QStringList{"filter:unread"};
        QTest::newRow("\"inbox\" counts as the inbox") << "inbox" << unread << "Inbox" << QStringList{"filter:unread"};
        // A slug "Inbox" still makes the inbox row, but the filter rows need it exact.
        QTest::newRow("an inbox slug in another case") << "INBOX" << unread << "Inbox" << QStringList{};
        QTest::newRow("the scheduled list") << "@scheduled" << all << "inbox" << QStringList{"scheduled:@scheduled"};
        // "Sent" does not match the id "sent", so nothing is selected.
        QTest::newRow("case matters for the folder") << "Sent" << all << "inbox" << QStringList{};
    }
    void selection()
    {
        QFETCH(QString, current);
        QFETCH(int, filter);
        QFETCH(QString, inboxSlug);
        QFETCH(QStringList, selected);
        // Two folders: "INBOX", with the slug from the data and 1 unread, and sent.
        const QList<Folder> folders{folder("INBOX", inboxSlug, 1), folder("sent", "sent")};
        const QList<DrawerRow> rows = drawerRows(folders, current, MailFilter(filter), false, {}, *en);
        QCOMPARE(kindOf(rows.first()), QStringLiteral("folder")); // the inbox row, whatever the case
        QStringList on;
        // Collects every selected row, so the comparison fails on a missing selection and on an
        // extra one alike.
        for (const DrawerRow &r : rows)
            if (r.selected)
                on << kindOf(r) + u':' + targetOf(r);
        QCOMPARE(on, selected);
    }

    void scheduledRowAndSelectable()
    {
        QList<Folder> folders = demoFolders();
        // "Shared" has no slug and is not selectable, so it is a custom folder; the expanded flag
        // below lists it as a row.
        folders << folder("Shared", {}, 0, {}, false);
        const QList<DrawerRow> rows =
            drawerRows(folders, "@scheduled", MailFilter::All, true, ScheduledBadge{true, 3}, *en);
        const DrawerRow *sched = rowOf(rows, "scheduled", {});
        QVERIFY(sched->failed);
        QCOMPARE(sched->badge, 3);
        QVERIFY(sched->badgeActive);
        QVERIFY(!rowOf(rows, "folder", "Shared")->tappable);
        QVERIFY(rowOf(rows, "folder", "Projects")->tappable);
    }

    void inboxUnreadCount()
    {
        // The inbox is found by its slug wherever it stands, so the result is 7 and not sent's 9.
        // With no inbox the result is nullopt rather than 0.
        QCOMPARE(inboxUnread({folder("sent", "sent", 9), folder("INBOX", "INBOX", 7)}), std::optional<qint64>(7));
        QCOMPARE(inboxUnread({folder("sent", "sent", 9)}), std::nullopt);
    }

    void switcherOrderAndSizes()
    {
        const QList<StoredAccount> accounts{account("a@x.az", "Anar"), account("b@x.az")};
        // The active address comes first, at size 64 and opacity 1.0; the others follow at 56 and
        // 0.72. The English accessible name appends ", active".
        const QList<SwitcherDot> active = switcherDots(accounts, QStringLiteral("b@x.az"), {}, {}, std::nullopt, *en);
        QCOMPARE(active[0].email, QStringLiteral("b@x.az"));
        QCOMPARE(active[0].size, 64);
        QCOMPARE(active[0].opacity, 1.0);
        QCOMPARE(active[1].email, QStringLiteral("a@x.az"));
        QCOMPARE(active[1].size, 56);
        QCOMPARE(active[1].opacity, 0.72);
        QCOMPARE(active[0].accessibleName, QStringLiteral("b@x.az, active"));

        // None active (the company session's profile tab): by address, all small.
        const QList<SwitcherDot> none = switcherDots(accounts, std::nullopt, {}, {}, std::nullopt, *en);
        QCOMPARE(none[0].email, QStringLiteral("a@x.az"));
        // The label is the stored name, "Anar", where one was given.
        QCOMPARE(none[0].label, QStringLiteral("Anar"));
        QVERIFY(none[0].size == 56 && none[1].size == 56);
        QVERIFY(!none[0].active && !none[1].active);

        // The active mailbox shows the user's own photo, the others theirs.
        const QList<SwitcherDot> photos = switcherDots(accounts, QStringLiteral("a@x.az"), {},
                                                       {{"a@x.az", "other"}, {"b@x.az", "bee"}}, QByteArray("mine"), *en);
        QCOMPARE(photos[0].photo, QByteArray("mine"));
        QCOMPARE(photos[1].photo, QByteArray("bee"));
    }

    // The expected badge text is empty for 0, the number itself up to 99, and "99+" from 100.
    void switcherBadges_data()
    {
        QTest::addColumn<qint64>("unread");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << qint64(0) << "";
        QTest::newRow("one") << qint64(1) << "1";
        QTest::newRow("99") << qint64(99) << "99";
        QTest::newRow("100") << qint64(100) << "99+";
    }
    void switcherBadges()
    {
        QFETCH(qint64, unread);
        QFETCH(QString, text);
        // The unread map is keyed by address. The accessible name ends in " unread" only when the
        // count is above zero.
        const QList<SwitcherDot> dots =
            switcherDots({account("a@x.az")}, QStringLiteral("a@x.az"), {{"a@x.az", unread}}, {}, std::nullopt, *en);
        QCOMPARE(dots[0].badgeText, text);
        QCOMPARE(dots[0].accessibleName.endsWith(QStringLiteral(" unread")), unread > 0);
        // A mailbox whose count is unknown has no badge.
        QCOMPARE(switcherDots({account("a@x.az")}, {}, {}, {}, std::nullopt, *en)[0].badgeText, QString());
    }
};

// Runs the test object under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestInboxRules)
#include "tst_inbox_rules.moc"
