// The folder vocabulary as tables: what a list key names among the loaded folders (its
// folder id and slug), its kind and title, folder labels, which list the filters and the
// drafts' schedules belong to, and every key an emptied folder's cache rows may be under.
#include "TaskRunner.h"

#include "L.h"
#include "core/storage/PreferencesStore.h"
#include "features/mail/FolderRef.h"

#include <QJsonObject>
#include <QTest>

using namespace sovra;
using Kind = FolderRef::Kind;

namespace {

// Name is set to the id; slug and display_name are left out when empty, so an empty argument means
// the service sent no such field.
Folder folder(const QString &id, const QString &slug, const QString &display = {})
{
    QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("name"), id}};
    if (!slug.isEmpty())
        o.insert(QStringLiteral("slug"), slug);
    if (!display.isEmpty())
        o.insert(QStringLiteral("display_name"), display);
    return Folder::parse(o);
}

/// A mailbox whose service names its system folders in capitals and has a junk folder
/// beside its spam folder.
QList<Folder> loaded()
{
    // Ids and slugs differ in case and wording on purpose: "Sent Items" has slug "Sent", "Bin" has
    // slug "TRASH", and two folders have no slug at all.
    return {folder("INBOX", "inbox"),         folder("Sent Items", "Sent"),
            folder("Drafts", "drafts"),       folder("Projects", {}),
            folder("Projects/Tender", "tender"), folder("Clients", {}, "Our clients"),
            folder("Junk", "junk"),           folder("Spam", "spam"),
            folder("Bin", "TRASH")};
}

} // namespace

class TstFolderRef : public QObject {
    Q_OBJECT

    std::shared_ptr<const L> en = lookupL(QStringLiteral("en"));

private slots:
    void listKeys_data()
    {
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<QString>("folderId");
        QTest::addColumn<QString>("slug");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("title");

        QTest::newRow("the inbox by its slug") << "inbox" << "INBOX" << "inbox" << Kind::Inbox << "Inbox";
        QTest::newRow("the inbox by its id") << "INBOX" << "INBOX" << "inbox" << Kind::Inbox << "Inbox";
        QTest::newRow("a system folder by its slug") << "Sent" << "Sent Items" << "Sent" << Kind::Sent << "Sent";
        QTest::newRow("a system folder by its id") << "Bin" << "Bin" << "TRASH" << Kind::Trash << "Trash";
        // "Junk" is of kind Spam even though a folder with slug "spam" is also loaded.
        QTest::newRow("junk is spam") << "Junk" << "Junk" << "junk" << Kind::Spam << "Spam";
        QTest::newRow("drafts") << "Drafts" << "Drafts" << "drafts" << Kind::Drafts << "Drafts";
        QTest::newRow("the user's folder") << "Projects" << "Projects" << "" << Kind::Custom << "Projects";
        QTest::newRow("the user's folder by slug") << "tender" << "Projects/Tender" << "tender" << Kind::Custom
                                                   << "Projects/Tender";
        QTest::newRow("a display name") << "Clients" << "Clients" << "" << Kind::Custom << "Our clients";
        QTest::newRow("the scheduled sends") << "@scheduled" << "@scheduled" << "" << Kind::Scheduled << "Scheduled";
        QTest::newRow("a system key no folder has") << "archive" << "archive" << "" << Kind::Archive << "Archive";
        // An unknown key keeps itself as folder id and gets the generic title "Mail".
        QTest::newRow("a key no folder has") << "Elsewhere" << "Elsewhere" << "" << Kind::Custom << "Mail";
        // Exact: "projects" is not the folder "Projects".
        QTest::newRow("the case of a key matters") << "projects" << "projects" << "" << Kind::Custom << "Mail";
    }
    void listKeys()
    {
        QFETCH(QString, listKey);
        QFETCH(QString, folderId);
        QFETCH(QString, slug);
        QFETCH(Kind, kind);
        QFETCH(QString, title);

        const FolderRef ref = FolderRef::named(listKey, loaded());
        QCOMPARE(ref.listKey, listKey);
        QCOMPARE(ref.folderId, folderId);
        QCOMPARE(ref.slug, slug);
        QCOMPARE(ref.kind(), kind);
        QCOMPARE(ref.isScheduled(), kind == Kind::Scheduled);
        QCOMPARE(folderTitle(listKey, loaded(), *en), title);
        // The list keys a folder's list may be open under: its id and its slug.
        QStringList keys{folderId};
        if (!slug.isEmpty() && slug != folderId)
            keys << slug;
        QCOMPARE(ref.listKeys(), keys);
        // Before the folder list has arrived only the key itself speaks.
        QCOMPARE(FolderRef::named(listKey, {}).folderId, listKey);
    }

    void holds_data()
    {
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<QString>("folderId");
        QTest::addColumn<bool>("loadedList");
        QTest::addColumn<bool>("holds");

        // The inbox matches across letter case even with no folders loaded, as the following row
        // checks from the other side.
        QTest::newRow("the inbox as the service names it") << "inbox" << "INBOX" << false << true;
        QTest::newRow("the inbox, folders loaded") << "inbox" << "INBOX" << true << true;
        QTest::newRow("the other way round") << "INBOX" << "inbox" << false << true;
        QTest::newRow("a system folder by its slug") << "Sent" << "Sent Items" << true << true;
        // "trash" is neither the id nor the slug of "Bin", yet it is held because both name the
        // trash kind.
        QTest::newRow("a system folder by another id, its kind") << "Bin" << "trash" << true << true;
        QTest::newRow("another system folder") << "inbox" << "Sent" << true << false;
        QTest::newRow("the user's folder") << "Projects" << "Projects" << true << true;
        // User folders match only in exact case.
        QTest::newRow("the user's folder in another case") << "Projects" << "projects" << true << false;
        QTest::newRow("the user's folder by slug") << "tender" << "Projects/Tender" << true << true;
        QTest::newRow("the scheduled list holds no folder") << "@scheduled" << "inbox" << true << false;
        QTest::newRow("no folder") << "inbox" << "" << true << false;
    }
    void holds()
    {
        QFETCH(QString, listKey);
        QFETCH(QString, folderId);
        QFETCH(bool, loadedList);
        QFETCH(bool, holds);
        // Without loaded folders only the key itself and the kinds can decide.
        const QList<Folder> folders = loadedList ? loaded() : QList<Folder>{};
        QCOMPARE(FolderRef::named(listKey, folders).holds(folderId, folders), holds);
    }

    void labelsInEveryLanguage()
    {
        const std::shared_ptr<const L> ru = lookupL(QStringLiteral("ru"));
        // System folders get the translated name; a display name wins over the id; with neither,
        // the id is shown.
        QCOMPARE(folderLabel(folder("Bin", "TRASH"), *ru), ru->folderTrash());
        QCOMPARE(folderLabel(folder("Clients", {}, "Our clients"), *ru), QStringLiteral("Our clients"));
        QCOMPARE(folderLabel(folder("Projects", "projects", ""), *ru), QStringLiteral("Projects"));
        QCOMPARE(folderTitle(QStringLiteral("@scheduled"), {}, *ru), ru->folderScheduled());
        // FolderRef::of uses the folder id as the list key, so the fields read list key, folder
        // id, slug.
        QCOMPARE(FolderRef::of(folder("Bin", "TRASH")), (FolderRef{"Bin", "Bin", "TRASH"}));
    }

    void classification()
    {
        const FolderClasses c = classifyFolders(loaded());
        QCOMPARE(c.inbox->id(), QStringLiteral("INBOX"));
        QCOMPARE(c.sent->id(), QStringLiteral("Sent Items"));
        QCOMPARE(c.trash->id(), QStringLiteral("Bin"));
        QCOMPARE(c.spam->id(), QStringLiteral("Spam")); // spam wins over junk wherever each stands
        QVERIFY(!c.archive);
        QStringList custom;
        for (const Folder &f : c.custom)
            custom << f.id();
        // Custom folders keep their load order and leave out every folder taken as a system
        // folder.
        QCOMPARE(custom, (QStringList{"Projects", "Projects/Tender", "Clients"}));
        // With no spam folder loaded, junk becomes spam, here with its slug in capitals.
        QCOMPARE(classifyFolders({folder("Junk", "JUNK")}).spam->id(), QStringLiteral("Junk"));
    }

    void theListsFiltersAndDraftsBelongTo_data()
    {
        QTest::addColumn<QList<Folder>>("folders");
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<bool>("inbox");
        QTest::addColumn<bool>("drafts");
        // The drafts folder's id is "Entwürfe" and its slug is "Drafts", so the rows below test a
        // key that is only the id.
        const QList<Folder> exact{folder("INBOX", "inbox"), folder("Entwürfe", "Drafts")};
        const QList<Folder> otherCase{folder("INBOX", "Inbox")};
        QTest::newRow("\"inbox\" before the list") << QList<Folder>{} << "inbox" << true << false;
        QTest::newRow("the inbox's id") << exact << "INBOX" << true << false;
        // Recognising "INBOX" here needs the slug to be exactly "inbox"; "Inbox" does not count.
        QTest::newRow("an inbox slug in another case") << otherCase << "INBOX" << false << false;
        QTest::newRow("drafts by slug") << exact << "Entwürfe" << false << true;
        QTest::newRow("drafts by key") << QList<Folder>{} << "Drafts" << false << true;
        QTest::newRow("another folder") << exact << "Projects" << false << false;
    }
    void theListsFiltersAndDraftsBelongTo()
    {
        QFETCH(QList<Folder>, folders);
        QFETCH(QString, listKey);
        QFETCH(bool, inbox);
        QFETCH(bool, drafts);
        QCOMPARE(isInboxList(listKey, folders), inbox);
        QCOMPARE(isDraftsList(listKey, folders), drafts);
    }

    void filtersGoToTheInboxBySlugInAnyCase()
    {
        // The inbox key is the id of the folder whose slug is inbox in any letter case, and
        // "inbox" when no folder fits.
        QCOMPARE(inboxListKey({folder("sent", "sent"), folder("INBOX", "Inbox")}), QStringLiteral("INBOX"));
        QCOMPARE(inboxListKey({folder("sent", "sent")}), QStringLiteral("inbox"));
    }

    void cacheKeysOfAnEmptiedFolder()
    {
        auto prefs = std::make_shared<MemoryPreferencesStore>();
        const QString account = QStringLiteral("Nurlan@Example.az");
        testing::await(rememberFolderKey(prefs, account, QStringLiteral("trash"), QStringLiteral("Bin")));
        testing::await(rememberFolderKey(prefs, account, QStringLiteral("Bin"), QStringLiteral("INBOX.Bin")));
        // Paired under the address in another letter case: the same mailbox.
        QCOMPARE(testing::await(storedFolderKey(prefs, account.toLower(), QStringLiteral("trash"))),
                 QStringLiteral("Bin"));
        // Trace: the plain keys "Bin" (id) and "trash" (slug) come first; "Bin" was paired with
        // "INBOX.Bin", which is added; "trash" was paired with "Bin", already present, so it is
        // not repeated.
        QCOMPARE(testing::await(folderCacheKeys(prefs, account, FolderRef::of(folder("Bin", "trash")))),
                 (QStringList{"Bin", "trash", "INBOX.Bin"}));
        // Unreadable preferences: the plain keys still go.
        prefs->failReads = true;
        QCOMPARE(testing::await(folderCacheKeys(prefs, account, FolderRef::of(folder("Bin", "trash")))),
                 (QStringList{"Bin", "trash"}));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TstFolderRef)
#include "tst_folder_ref.moc"
