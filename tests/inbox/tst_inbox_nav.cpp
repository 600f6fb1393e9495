// Where the user is in the mail workspace, as a table of short scripts: sections of each
// layout, opening from a list, from the search and after a notification tap, what a switch
// of identity closes, and what a resize keeps. Then the section lists the rail and the
// bottom bar repeat.
#include "features/inbox/InboxNavigation.h"

#include <QSignalSpy>
#include <QTest>

using namespace sovra;

namespace {

InboxNavigation::Section sectionNamed(const QString &name)
{
    const QMetaEnum e = QMetaEnum::fromType<InboxNavigation::Section>();
    bool ok = false;
    const int value = e.keyToValue(name.toLatin1().constData(), &ok);
    if (!ok)
        qFatal("no section %s", qPrintable(name));
    return InboxNavigation::Section(value);
}

QString text(const MessageRef &ref)
{
    return ref.valid() ? QStringLiteral("%1:%2:%3").arg(ref.uid).arg(ref.folderId, ref.listKey) : QString();
}

/// One step of a script: "wide" / "narrow", "go <Section>", "folder <key>",
/// "list <uid> <folder> <list key>", "hit <uid> <folder>", "left <list key> <uid,uid>", "close",
/// "picked", "type <text>",
/// "clearSearch", "searchPage", "tap", "identity".
void apply(InboxNavigation &nav, const QString &step)
{
    const QStringList w = step.split(u' ');
    const QString &verb = w.first();
    if (verb == u"wide")
        nav.setWide(true);
    else if (verb == u"narrow")
        nav.setWide(false);
    else if (verb == u"go")
        nav.go(sectionNamed(w.at(1)));
    else if (verb == u"folder")
        nav.setFolder(w.at(1));
    else if (verb == u"list")
        nav.openFromList(nav.ref(w.at(1).toLongLong(), w.at(2), w.at(3)));
    else if (verb == u"hit")
        nav.openFromSearch(nav.ref(w.at(1).toLongLong(), w.at(2)));
    else if (verb == u"left") {
        QVariantList uids;
        for (const QString &uid : w.at(2).split(u','))
            uids << uid.toLongLong();
        nav.messagesLeft(w.at(1), uids);
    } else if (verb == u"close")
        nav.closeMessage();
    else if (verb == u"picked")
        nav.picked();
    else if (verb == u"type")
        nav.searchEdited(w.mid(1).join(u' '));
    else if (verb == u"clearSearch")
        nav.searchCleared();
    else if (verb == u"searchPage")
        nav.openSearchPage();
    else if (verb == u"tap")
        nav.tapOpened();
    else if (verb == u"identity")
        nav.identityChanged();
    else
        qFatal("no step %s", qPrintable(step));
}

} // namespace

class TestInboxNavigation : public QObject {
    Q_OBJECT

private slots:
    void scripts_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("wideSection");
        QTest::addColumn<QString>("narrowSection");
        /// The reading pane's message as "uid:folder:list", "" for none.
        QTest::addColumn<QString>("message");
        /// Every message page asked for, in order.
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<bool>("searchPageOpen");
        QTest::addColumn<QString>("searchText");

        const QStringList none;
        // Sections.
        QTest::newRow("a new shell shows mail") << none << "Mail" << "Mail" << "" << none << false << "";
        QTest::newRow("each layout keeps its own section")
            << QStringList{"go Chat", "narrow", "go Contacts", "wide"} << "Chat" << "Contacts" << "" << none << false << "";
        QTest::newRow("a section the layout lacks is ignored")
            << QStringList{"go Profile", "narrow", "go Search", "go More"} << "Mail" << "Mail" << "" << none << false << "";
        // The directory and the contacts are the rail's too.
        QTest::newRow("contacts in both layouts")
            << QStringList{"go Contacts", "narrow", "go Contacts"} << "Contacts" << "Contacts" << "" << none << false << "";
        QTest::newRow("chat, tasks and search keep the message")
            << QStringList{"list 7 inbox inbox", "go Chat", "go Tasks", "go Search"} << "Search" << "Mail"
            << "7:inbox:inbox" << none << false << "";
        QTest::newRow("more closes the message")
            << QStringList{"list 7 inbox inbox", "go More", "go Mail"} << "Mail" << "Mail" << "" << none << false << "";
        QTest::newRow("a pick shows mail everywhere without a message")
            << QStringList{"list 7 inbox inbox", "go Tasks", "narrow", "go Profile", "wide", "picked"} << "Mail"
            << "Mail" << "" << none << false << "";

        // Opening.
        QTest::newRow("from a list: the row's list")
            << QStringList{"folder sent", "list 4 inbox sent"} << "Mail" << "Mail" << "4:inbox:sent" << none << false << "";
        QTest::newRow("from the search, in the current folder: its list")
            << QStringList{"folder sent", "go Search", "hit 4 sent"} << "Search" << "Mail" << "4:sent:sent" << none
            << false << "";
        QTest::newRow("from the search, elsewhere: no list")
            << QStringList{"folder sent", "go Search", "hit 4 archive"} << "Search" << "Mail" << "4:archive:" << none
            << false << "";
        // The service names its inbox "INBOX" while the list is held as "inbox".
        QTest::newRow("from the search, the inbox in the service's letter case: the inbox")
            << QStringList{"go Search", "hit 6 INBOX"} << "Search" << "Mail" << "6:INBOX:inbox" << none << false << "";
        QTest::newRow("from the search, a folder of another kind: no list")
            << QStringList{"go Search", "hit 6 Sent"} << "Search" << "Mail" << "6:Sent:" << none << false << "";
        QTest::newRow("a reference to no message opens nothing")
            << QStringList{"list 7 inbox inbox", "list 0 inbox inbox", "hit 5 "} << "Mail" << "Mail" << "7:inbox:inbox"
            << none << false << "";
        QTest::newRow("narrow: pages, the pane untouched")
            << QStringList{"narrow", "list 4 inbox inbox", "searchPage", "hit 9 sent", "hit 10 inbox"} << "Mail" << "Mail"
            << "" << QStringList{"4:inbox:inbox", "9:sent:", "10:inbox:inbox"} << true << "";
        // A move from the list of the message the pane shows closes the pane.
        QTest::newRow("moved from its list")
            << QStringList{"list 7 INBOX inbox", "left inbox 3,7"} << "Mail" << "Mail" << "" << none << false << "";
        QTest::newRow("another message moved")
            << QStringList{"list 7 INBOX inbox", "left inbox 3,8"} << "Mail" << "Mail" << "7:INBOX:inbox" << none << false
            << "";
        QTest::newRow("the same uid in another folder")
            << QStringList{"list 7 Sent Sent", "left inbox 7"} << "Mail" << "Mail" << "7:Sent:Sent" << none << false << "";
        QTest::newRow("the pane's reader closes itself")
            << QStringList{"list 7 inbox inbox", "close"} << "Mail" << "Mail" << "" << none << false << "";

        // The search field: two characters show the results, fewer the list.
        QTest::newRow("typing switches between list and results")
            << QStringList{"type a", "type ab"} << "Search" << "Mail" << "" << none << false << "ab";
        QTest::newRow("blanks do not count")
            << QStringList{"type ab", "type  b "} << "Mail" << "Mail" << "" << none << false << " b ";
        QTest::newRow("clearing shows the list")
            << QStringList{"type abc", "clearSearch"} << "Mail" << "Mail" << "" << none << false << "";
        QTest::newRow("typing leaves chat where it is")
            << QStringList{"go Chat", "type abc"} << "Chat" << "Mail" << "" << none << false << "abc";
        // A folder's list shown again is not the search's: its text goes.
        QTest::newRow("a pick empties the search")
            << QStringList{"type abc", "picked"} << "Mail" << "Mail" << "" << none << false << "";
        QTest::newRow("a pick empties a search too short to run")
            << QStringList{"type a", "picked"} << "Mail" << "Mail" << "" << none << false << "";
        QTest::newRow("a tap's inbox empties the search")
            << QStringList{"type abc", "go Chat", "tap"} << "Mail" << "Mail" << "" << none << false << "";

        // A notification tap and a switch of identity.
        QTest::newRow("a tap shows mail in both layouts")
            << QStringList{"list 7 inbox inbox", "go Chat", "narrow", "go Tasks", "wide", "tap"} << "Mail" << "Mail"
            << "7:inbox:inbox" << none << false << "";
        QTest::newRow("a switch closes the message, keeps sections and search")
            << QStringList{"type abc", "list 7 inbox inbox", "go Tasks", "identity"} << "Tasks" << "Mail" << "" << none
            << false << "abc";
        QTest::newRow("a switch closes the narrow search page")
            << QStringList{"narrow", "searchPage", "identity"} << "Mail" << "Mail" << "" << none << false << "";
        QTest::newRow("a switch while wide closes a search page left from narrow")
            << QStringList{"narrow", "searchPage", "wide", "identity", "narrow"} << "Mail" << "Mail" << "" << none << false
            << "";
        QTest::newRow("a tap switching identity: inbox, mail, nothing open")
            << QStringList{"narrow", "go Chat", "searchPage", "identity", "tap"} << "Mail" << "Mail" << "" << none << false
            << "";

        // Resizing keeps everything.
        QTest::newRow("resizing keeps sections, message and search")
            << QStringList{"type zz", "list 7 inbox inbox", "go Tasks", "narrow", "go Contacts", "wide", "narrow", "wide"}
            << "Tasks" << "Contacts" << "7:inbox:inbox" << none << false << "zz";
    }

    void scripts()
    {
        QFETCH(QStringList, steps);
        InboxNavigation nav;
        QSignalSpy pages(&nav, &InboxNavigation::messagePageRequested);
        for (const QString &step : steps)
            apply(nav, step);

        QTEST(QString::fromLatin1(QMetaEnum::fromType<InboxNavigation::Section>().valueToKey(nav.wideSection())),
              "wideSection");
        QTEST(QString::fromLatin1(QMetaEnum::fromType<InboxNavigation::Section>().valueToKey(nav.narrowSection())),
              "narrowSection");
        QTEST(text(nav.message()), "message");
        QCOMPARE(nav.hasMessage(), !text(nav.message()).isEmpty());
        QStringList asked;
        for (const QList<QVariant> &args : pages)
            asked << text(args.at(0).value<MessageRef>());
        QTEST(asked, "pages");
        QTEST(nav.searchPageOpen(), "searchPageOpen");
        QTEST(nav.searchText(), "searchText");
        // The section on show is the layout in use's.
        QCOMPARE(nav.section(), nav.wide() ? nav.wideSection() : nav.narrowSection());
    }

    /// Views of a section are made on its first visit and kept: the set only grows, and a
    /// resize visits the other layout's section.
    void visitsLatch()
    {
        InboxNavigation nav;
        QSignalSpy visited(&nav, &InboxNavigation::visitedChanged);
        QCOMPARE(nav.visited(), InboxNavigation::Sections(InboxNavigation::Mail));
        nav.go(InboxNavigation::Chat);
        nav.go(InboxNavigation::Mail);
        nav.setNarrowSection(InboxNavigation::Profile);
        QCOMPARE(nav.visited(), InboxNavigation::Mail | InboxNavigation::Chat | InboxNavigation::Profile);
        QCOMPARE(visited.count(), 2);
        nav.picked();
        nav.identityChanged();
        QCOMPARE(nav.visited(), InboxNavigation::Mail | InboxNavigation::Chat | InboxNavigation::Profile);
        QVERIFY(!nav.visited().testFlag(InboxNavigation::Search));
        nav.searchEdited(QStringLiteral("abc"));
        QVERIFY(nav.visited().testFlag(InboxNavigation::Search));
    }

    /// Choosing search in the wide rail hands the keyboard to its field; typing does not.
    void searchTakesTheKeyboardWhenChosen()
    {
        InboxNavigation nav;
        QSignalSpy focus(&nav, &InboxNavigation::searchFocusRequested);
        nav.searchEdited(QStringLiteral("abc"));
        QCOMPARE(focus.count(), 0);
        nav.go(InboxNavigation::Mail);
        nav.go(InboxNavigation::Search);
        QCOMPARE(focus.count(), 1);
    }

    /// The rows the rail and the bottom bar repeat: their order, names, selection and badge.
    void sectionLists()
    {
        InboxNavigation nav;
        const auto column = [](QAbstractItemModel *m, const QByteArray &role) {
            const int r = m->roleNames().key(role);
            QStringList out;
            for (int i = 0; i < m->rowCount(); ++i)
                out << m->data(m->index(i, 0), r).toString();
            return out;
        };
        QCOMPARE(column(nav.railSections(), "name"), (QStringList{"Chat", "Contacts", "Tasks", "Search", "More"}));
        QCOMPARE(column(nav.railSections(), "labelKey"),
                 (QStringList{"navChat", "navContacts", "navTasks", "navSearch", "navMore"}));
        QCOMPARE(column(nav.bottomSections(), "name"), (QStringList{"Mail", "Chat", "Contacts", "Tasks", "Profile"}));
        QCOMPARE(column(nav.bottomSections(), "labelKey"),
                 (QStringList{"navMail", "navChat", "navContacts", "navTasks", "navProfile"}));
        QCOMPARE(column(nav.railSections(), "selected"), (QStringList{"false", "false", "false", "false", "false"}));

        QSignalSpy railChanged(nav.railSections(), &QAbstractItemModel::dataChanged);
        nav.go(InboxNavigation::Search);
        QCOMPARE(column(nav.railSections(), "selected"), (QStringList{"false", "false", "false", "true", "false"}));
        QVERIFY(railChanged.count() >= 1);
        // The bottom bar shows its own layout's choice, whichever layout is in use.
        QCOMPARE(column(nav.bottomSections(), "selected"), (QStringList{"true", "false", "false", "false", "false"}));
        nav.setWide(false);
        nav.go(InboxNavigation::Tasks);
        QCOMPARE(column(nav.bottomSections(), "selected"), (QStringList{"false", "false", "false", "true", "false"}));
        QCOMPARE(column(nav.railSections(), "selected"), (QStringList{"false", "false", "false", "true", "false"}));

        // Only chat carries a badge, and only while something is unread.
        QCOMPARE(column(nav.bottomSections(), "badge"), (QStringList{"false", "false", "false", "false", "false"}));
        nav.setChatUnread(3);
        QCOMPARE(column(nav.bottomSections(), "badge"), (QStringList{"false", "true", "false", "false", "false"}));
        QCOMPARE(column(nav.railSections(), "badge"), (QStringList{"true", "false", "false", "false", "false"}));
        nav.setChatUnread(0);
        QCOMPARE(column(nav.railSections(), "badge"), (QStringList{"false", "false", "false", "false", "false"}));
    }
};

QTEST_GUILESS_MAIN(TestInboxNavigation)
#include "tst_inbox_nav.moc"
