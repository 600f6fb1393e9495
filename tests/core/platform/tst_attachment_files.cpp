// Saving and opening a file someone sent: names cleaned, programs and scripts refused,
// one private folder per account and one per scope, links planted on the way replaced
// rather than followed, and the account's files and preferences gone when the mailbox
// leaves.
#include "AuthFixture.h"

#include "core/platform/AttachmentFiles.h"
#include "core/platform/DownloadMark.h"
#include "core/platform/UrlOpener.h"
#include "core/storage/PreferencesStore.h"
#include "features/mail/FolderRef.h"

#include "TaskRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QPromise>
#include <QTest>

#include <QCoroFuture>

#include <sys/stat.h>

#include <algorithm>

using namespace sovra;
using sovra::testing::await;

namespace {

// The exact text openAttachmentFile returns for a runnable name while the locale is "en", as
// Opening sets it.
const QString kRefusal = QStringLiteral("This file type can't be opened here, because it could run a program.");

// Records each URL it is asked to open and reports success, so the tests can see what would be
// opened without launching anything.
struct FakeOpener : UrlOpener {
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    // A failed open gives "<unreadable>" instead of an empty array, so a missing file never
    // matches expected contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool write(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // The write succeeds only when every byte was written, not merely when the file opened.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Wraps write as a coroutine so it can serve as a download; a failed write reaches the awaiting
// caller as an exception.
QCoro::Task<void> writeFile(QString path, QByteArray data)
{
    if (!write(path, data))
        throw std::runtime_error("cannot write");
    co_return;
}

QCoro::Task<void> failWith(std::exception_ptr failure)
{
    // Rethrows inside the coroutine so that the exception reaches whoever awaits the task, the way
    // a failed download would.
    std::rethrow_exception(failure);
    co_return;
}

int modeOf(const QString &path)
{
    struct stat st {};
    // lstat reads a link's own mode rather than its target's; the mask keeps only the permission
    // bits, e.g. 0700 for a private folder, and a missing path gives -1.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

/// Every file and folder under `folder`, links included, never followed.
QStringList entriesUnder(const QString &folder)
{
    QStringList out;
    // Hidden and system entries are listed too, so an entry with a dot name is not skipped.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

/// A container whose attachments go to a folder of its own and whose opener only records.
struct Opening {
    QTemporaryDir dir;
    // The root lies inside the temporary folder, so everything written is removed with it.
    QString root = dir.filePath(QStringLiteral("cache/attachments"));
    state::Container c;
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();
    int downloads = 0;

    Opening()
    {
        c.overrideWithValue(attachmentRootProvider, root);
        // The same opener is returned each time, so opened gathers every call made through this
        // container.
        c.overrideWith(urlOpenerProvider, [this](state::Ref) -> std::shared_ptr<UrlOpener> { return opener; });
        // The locale is set so that returned texts can be compared with the English ones, such as
        // kRefusal.
        c.notifier(localeProvider)->set(QStringLiteral("en"));
    }

    /// Opens a file with these contents; the opened path, or "" with the text shown.
    QString open(const QString &account, const QStringList &scope, const QString &name, const QByteArray &data,
                 QString *message = nullptr)
    {
        AttachmentFile file;
        file.account = account;
        file.scope = scope;
        file.name = name;
        // The counter lets a test prove that a refused name never starts a download.
        file.download = [this, data](QString path) {
            ++downloads;
            return writeFile(path, data);
        };
        // Only a URL added during this call counts as this call's opening.
        const qsizetype before = opener->opened.size();
        const std::optional<QString> shown = await(openAttachmentFile(c, std::move(file)));
        if (message)
            *message = shown.value_or(QString());
        // A path is returned only when no text was shown and the opener received a new URL;
        // otherwise the result is empty.
        return !shown && opener->opened.size() > before ? opener->opened.last().toLocalFile() : QString();
    }
};

} // namespace

class TestAttachmentFiles : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a raw name, its expected cleaned form and whether isRunnableAttachment
    // refuses the raw name.
    void namesAreCleanedAndProgramsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << QStringLiteral("report.pdf") << QStringLiteral("report.pdf") << false;
        QTest::newRow("forbidden characters") << QStringLiteral("a/b:c?.txt") << QStringLiteral("a_b_c_.txt") << false;
        QTest::newRow("climbing out") << QStringLiteral("../../etc/passwd") << QStringLiteral(".._.._etc_passwd") << false;
        QTest::newRow("windows path") << QStringLiteral("C:\\Windows\\x.dll") << QStringLiteral("C__Windows_x.dll") << false;
        QTest::newRow("dots only") << QStringLiteral("..") << QStringLiteral("attachment") << false;
        QTest::newRow("empty") << QString() << QStringLiteral("attachment") << false;
        // Trailing dots and blanks are stripped before the extension is checked, so "run.EXE. . "
        // becomes "run.EXE" and is refused.
        QTest::newRow("program behind dots and blanks") << QStringLiteral("run.EXE. . ") << QStringLiteral("run.EXE") << true;
        QTest::newRow("leading blanks") << QStringLiteral("  notes.txt") << QStringLiteral("notes.txt") << false;
        // Device names get a leading underscore, with or without an extension, while a longer word
        // such as "console" does not.
        QTest::newRow("device name") << QStringLiteral("CON") << QStringLiteral("_CON") << false;
        QTest::newRow("device name with extension") << QStringLiteral("com1.txt") << QStringLiteral("_com1.txt") << false;
        QTest::newRow("not a device name") << QStringLiteral("console.txt") << QStringLiteral("console.txt") << false;
        QTest::newRow("control characters") << QStringLiteral("a\nb\tc\u0001.txt") << QStringLiteral("a_b_c_.txt") << false;
        // U+202E becomes an underscore and the real last extension, exe, is still refused.
        QTest::newRow("direction override") << QStringLiteral("invoice\u202Efdp.exe") << QStringLiteral("invoice_fdp.exe") << true;
        // The zero-width space becomes "_", so the extension reads "exe_" and is not in the
        // refused list.
        QTest::newRow("zero-width tail") << QStringLiteral("setup.exe\u200B") << QStringLiteral("setup.exe_") << false;
        // Only the last extension counts: ".pdf.js" is refused, while "setup.exe.pdf" is not.
        QTest::newRow("double extension") << QStringLiteral("invoice.pdf.js") << QStringLiteral("invoice.pdf.js") << true;
        QTest::newRow("program disguised first") << QStringLiteral("setup.exe.pdf") << QStringLiteral("setup.exe.pdf") << false;
        QTest::newRow("extension only") << QStringLiteral(".lnk") << QStringLiteral(".lnk") << true;
        QTest::newRow("dashed extension") << QStringLiteral("app.Appref-MS") << QStringLiteral("app.Appref-MS") << true;
        QTest::newRow("launcher") << QStringLiteral("open me.desktop") << QStringLiteral("open me.desktop") << true;
        QTest::newRow("shell script") << QStringLiteral("install.SH") << QStringLiteral("install.SH") << true;
        QTest::newRow("disk image") << QStringLiteral("photos.iso ") << QStringLiteral("photos.iso") << true;
        QTest::newRow("archive") << QStringLiteral("site.tar.gz") << QStringLiteral("site.tar.gz") << false;
        QTest::newRow("no extension") << QStringLiteral("README") << QStringLiteral("README") << false;
        // A 304-character name is cut to 116 x's plus ".pdf", 120 characters, and the extension is
        // kept whole.
        QTest::newRow("long") << QString(300, u'x') + QStringLiteral(".pdf") << QString(116, u'x') + QStringLiteral(".pdf")
                              << false;
        // Cutting keeps the extension, so a long ".vbs" name is still refused.
        QTest::newRow("long program") << QString(300, u'x') + QStringLiteral(".vbs")
                                      << QString(116, u'x') + QStringLiteral(".vbs") << true;
    }

    void namesAreCleanedAndProgramsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, cleaned);
        QFETCH(bool, refused);
        QCOMPARE(cleanAttachmentName(name), cleaned);
        QCOMPARE(isRunnableAttachment(name), refused);
        QTemporaryDir dir;
        // Joined to a folder, the cleaned name must resolve to an entry directly inside it;
        // ".._.._etc_passwd" has no slash, so it cannot climb out.
        QCOMPARE(QFileInfo(dir.path() + u'/' + cleaned).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    }

    void everyRunnableTypeIsRefusedInAnyCase()
    {
        // Each listed extension is tried in three forms: lower case, upper case with a trailing
        // dot, and after another extension with a trailing " .".
        for (const char *e : {"exe", "com", "scr", "pif", "bat", "cmd", "msi", "msp", "ps1", "psm1", "vbs", "vbe",
                              "js", "jse", "wsf", "wsh", "hta", "cpl", "lnk", "url", "reg", "jar", "appref-ms",
                              "application", "gadget", "msc", "inf", "scf", "iso", "img", "vhd", "vhdx", "desktop",
                              "sh"}) {
            const QString ext = QString::fromLatin1(e);
            for (const QString &name : {QStringLiteral("file.") + ext, QStringLiteral("File.") + ext.toUpper() + u'.',
                                        QStringLiteral("a.pdf.") + ext + QStringLiteral(" .")})
                QVERIFY2(isRunnableAttachment(name), qPrintable(name));
        }
        // Common document types and "x.exe_" must not be refused, so the check is on the exact
        // last extension.
        for (const char *name : {"photo.jpeg", "letter.docx", "table.xlsx", "page.html", "notes.txt", "song.mp3", "x.exe_"})
            QVERIFY2(!isRunnableAttachment(QString::fromLatin1(name)), name);
    }

    void accountsAndScopesGetFilesOfTheirOwn()
    {
        Opening o;
        const QString a = QStringLiteral("aysel@example.az");
        const QString b = QStringLiteral("nurlan@example.az");
        const QStringList one{QStringLiteral("mail"), QStringLiteral("inbox"), QStringLiteral("7"), QStringLiteral("2")};
        const QStringList two{QStringLiteral("mail"), QStringLiteral("inbox"), QStringLiteral("8"), QStringLiteral("2")};
        // The same name is opened three times, changing only the account or the scope.
        const QString aOne = o.open(a, one, QStringLiteral("report.pdf"), "a one");
        const QString bOne = o.open(b, one, QStringLiteral("report.pdf"), "b one");
        const QString aTwo = o.open(a, two, QStringLiteral("report.pdf"), "a two");
        QVERIFY(!aOne.isEmpty() && !bOne.isEmpty() && !aTwo.isEmpty());
        QCOMPARE(QSet<QString>({aOne, bOne, aTwo}).size(), 3);
        QCOMPARE(contentsOf(aOne), QByteArray("a one"));
        QCOMPARE(contentsOf(bOne), QByteArray("b one"));
        QCOMPARE(contentsOf(aTwo), QByteArray("a two"));
        QCOMPARE(QFileInfo(aOne).fileName(), QStringLiteral("report.pdf"));

        // The account's folder does not tell whose it is, and any letter case finds it.
        const QString aFolder = accountAttachmentFolder(o.root, a);
        // An address in upper case maps to the same folder.
        QCOMPARE(accountAttachmentFolder(o.root, a.toUpper()), aFolder);
        // The folder name must not contain the address's local part.
        QVERIFY(!aFolder.contains(QLatin1String("aysel")));
        QVERIFY(aOne.startsWith(aFolder + u'/') && aTwo.startsWith(aFolder + u'/'));
        QVERIFY(bOne.startsWith(accountAttachmentFolder(o.root, b) + u'/'));

        // Folders for the owner only, files readable by the owner and never executable.
        for (const QString &folder : {o.root, aFolder, QFileInfo(aOne).absolutePath()})
            QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(aOne), 0600);

        // The same scope again replaces the file, and leaves nothing half-written behind.
        QCOMPARE(o.open(a, one, QStringLiteral("report.pdf"), "a one again"), aOne);
        QCOMPARE(contentsOf(aOne), QByteArray("a one again"));
        // No entry whose path contains "part-" may remain after the replacement.
        QCOMPARE(entriesUnder(aFolder).filter(QStringLiteral("part-")), QStringList());
    }

    void aPlantedLinkIsReplacedNotFollowed_data()
    {
        // The link is placed at one of four levels: the file, its scope folder, the account folder
        // or the attachment root.
        QTest::addColumn<QString>("where");
        QTest::newRow("at the file") << QStringLiteral("file");
        QTest::newRow("at the scope's folder") << QStringLiteral("scope");
        QTest::newRow("at the account's folder") << QStringLiteral("account");
        QTest::newRow("at the root") << QStringLiteral("root");
    }

    void aPlantedLinkIsReplacedNotFollowed()
    {
        QFETCH(QString, where);
        Opening o;
        const QString account = QStringLiteral("aysel@example.az");
        const QStringList scope{QStringLiteral("mail"), QStringLiteral("inbox"), QStringLiteral("7"), QStringLiteral("1")};
        const QString first = o.open(account, scope, QStringLiteral("notes.txt"), "first");
        QVERIFY(!first.isEmpty());

        // Someone else's file and folder, outside the attachments.
        const QString victimFolder = o.dir.filePath(QStringLiteral("victim"));
        QVERIFY(QDir().mkpath(victimFolder));
        const QString victim = victimFolder + QStringLiteral("/notes.txt");
        QVERIFY(write(victim, "keep me"));

        const QString planted = where == u"file"    ? first
                                : where == u"scope" ? QFileInfo(first).absolutePath()
                                : where == u"account" ? accountAttachmentFolder(o.root, account)
                                                      : o.root;
        // The real entry is removed first so that the link can take its name.
        QVERIFY(where == u"file" ? QFile::remove(planted) : QDir(planted).removeRecursively());
        // A file link points at the victim file, and a folder link at the victim folder.
        QVERIFY(QFile::link(where == u"file" ? victim : victimFolder, planted));

        const QString second = o.open(account, scope, QStringLiteral("notes.txt"), "second");
        // The second opening lands at the same path as the first, even with a link in the way.
        QCOMPARE(second, first);
        QCOMPARE(contentsOf(victim), QByteArray("keep me"));
        // The victim folder must still hold only its one file, so nothing was written through the
        // link.
        QCOMPARE(entriesUnder(victimFolder), QStringList{victim});
        // The link itself was replaced: a real folder and a real file stand there now.
        QVERIFY(!QFileInfo(planted).isSymLink());
        QVERIFY(!QFileInfo(second).isSymLink());
        QCOMPARE(contentsOf(second), QByteArray("second"));
    }

    void programsAreRefusedAndFailuresLeaveNothing()
    {
        Opening o;
        const QString account = QStringLiteral("aysel@example.az");
        const QStringList scope{QStringLiteral("chat"), QStringLiteral("42")};
        QString message;
        // Trailing ". " is stripped, leaving ".Exe" as the last extension, so the name is refused.
        QCOMPARE(o.open(account, scope, QStringLiteral("invoice.pdf.Exe. "), "MZ", &message), QString());
        QCOMPARE(message, kRefusal);
        QCOMPARE(o.downloads, 0);
        // A refused name creates no folders at all, not even the root.
        QVERIFY(!QFileInfo::exists(o.root));

        // A failed download: the service's text, or the general one; no file either way.
        const struct {
            std::exception_ptr failure;
            QString text;
        } failures[] = {
            {std::make_exception_ptr(ApiError(ApiErrorKind::notFound, QStringLiteral("Attachment not found."))),
             QStringLiteral("Attachment not found.")},
            {std::make_exception_ptr(std::runtime_error("disk full")), QStringLiteral("Could not download the attachment.")},
        };
        for (const auto &failing : failures) {
            AttachmentFile file;
            file.account = account;
            file.scope = scope;
            file.name = QStringLiteral("photo.jpg");
            std::exception_ptr failure = failing.failure;
            file.download = [failure](QString path) {
                // A part file is written before the failure, so the check below proves that the
                // leftover is removed.
                write(path, "half"); // what a broken download may leave
                return failWith(failure);
            };
            QCOMPARE(await(openAttachmentFile(o.c, std::move(file))), std::optional<QString>(failing.text));
            // After a failure only folders may remain under the account's folder, never a file.
            for (const QString &left : entriesUnder(accountAttachmentFolder(o.root, account)))
                QVERIFY2(QFileInfo(left).isDir(), qPrintable(left));
        }
        QVERIFY(o.opener->opened.isEmpty());

        // Without a mailbox there is no folder to save in.
        QCOMPARE(o.open(QString(), scope, QStringLiteral("photo.jpg"), "x", &message), QString());
        QCOMPARE(message, QStringLiteral("Could not download the attachment."));
    }

    // The client quits (its container goes) while a download is under way: the file is put
    // in place and marked with what was taken before the wait, and nothing is opened.
    void aDownloadOutlivesItsContainer()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("cache/attachments"));
        auto opener = std::make_shared<FakeOpener>();
        // The container is held by a unique_ptr so that it can be destroyed in the middle of the
        // download.
        auto c = std::make_unique<state::Container>();
        c->overrideWithValue(attachmentRootProvider, root);
        c->overrideWith(urlOpenerProvider, [opener](state::Ref) -> std::shared_ptr<UrlOpener> { return opener; });
        c->notifier(localeProvider)->set(QStringLiteral("en"));
        // The download's answer, held until the container has gone (a promise: a timer's
        // timeout is a private signal, which an awaited signal would take by a null reference).
        QPromise<void> answer;
        // The promise is started so that its future stays pending until finish is called.
        answer.start();
        AttachmentFile file;
        file.account = QStringLiteral("aysel@example.az");
        file.scope = QStringList{QStringLiteral("mail"), QStringLiteral("INBOX"), QStringLiteral("7")};
        file.name = QStringLiteral("plan.pdf");
        file.download = [held = answer.future()](QString path) -> QCoro::Task<void> {
            // A copy is made in the coroutine frame because the lambda holding the future may be
            // destroyed while the frame is suspended.
            const QFuture<void> wait = held; // the frame's own copy: the function may go meanwhile
            co_await wait;
            co_await writeFile(path, "%PDF");
        };
        bool ended = false;
        std::optional<QString> shown = QStringLiteral("not yet");
        // The coroutine lambda runs at once until its first suspension and writes its results
        // through references to the test's locals.
        [](state::Container &c, AttachmentFile file, bool &ended, std::optional<QString> &shown) -> QCoro::Task<void> {
            shown = co_await openAttachmentFile(c, std::move(file));
            ended = true;
        }(*c, file, ended, shown);
        // It must still be waiting on the held future at this point.
        QVERIFY(!ended);
        // The container goes before the download answers, which is the case under test.
        c.reset();
        answer.finish();
        // QTRY_VERIFY spins the event loop until the suspended coroutine finishes.
        QTRY_VERIFY(ended);
        QCOMPARE(shown, std::nullopt);
        QVERIFY(opener->opened.isEmpty());
        // The folder is computed from the root alone, so it needs no container.
        const QStringList saved = entriesUnder(accountAttachmentFolder(root, file.account));
        // Only the contents are matched, so the file's exact name is not part of the check.
        QVERIFY2(std::any_of(saved.cbegin(), saved.cend(), [](const QString &p) { return contentsOf(p) == "%PDF"; }),
                 qPrintable(saved.join(u' ')));
    }

    void removingAnAccountsFilesStaysInItsFolder()
    {
        Opening o;
        const QString a = QStringLiteral("aysel@example.az");
        const QString b = QStringLiteral("nurlan@example.az");
        const QStringList scope{QStringLiteral("mail"), QStringLiteral("inbox"), QStringLiteral("7"), QStringLiteral("1")};
        const QString aFile = o.open(a, scope, QStringLiteral("a.txt"), "a");
        const QString bFile = o.open(b, scope, QStringLiteral("b.txt"), "b");
        // A link inside the account's folder to a folder outside it.
        const QString outside = o.dir.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside) && write(outside + QStringLiteral("/keep.txt"), "keep"));
        // A link inside the scope folder points outside the attachments.
        QVERIFY(QFile::link(outside, QFileInfo(aFile).absolutePath() + QStringLiteral("/link")));

        // The address is given in upper case and still finds the account's folder.
        QVERIFY(removeAccountAttachments(o.root, a.toUpper()));
        QVERIFY(!QFileInfo::exists(accountAttachmentFolder(o.root, a)));
        // The file behind the link survives, so the removal did not follow it.
        QCOMPARE(contentsOf(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
        // The other account's file is untouched.
        QCOMPARE(contentsOf(bFile), QByteArray("b"));

        // The account's folder itself replaced by a link: the link goes, not what it names.
        QVERIFY(QFile::link(outside, accountAttachmentFolder(o.root, a)));
        QVERIFY(removeAccountAttachments(o.root, a));
        QVERIFY(!QFileInfo(accountAttachmentFolder(o.root, a)).isSymLink());
        QCOMPARE(contentsOf(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
    }

    void aMailboxThatLeavesTakesItsFilesAndFolderKeys()
    {
        using namespace authtest;
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("attachments"));
        // The shared store lets the test read its values directly after the app changes them.
        auto prefs = std::make_shared<MemoryPreferencesStore>();
        standin::StandinServer server;
        // Port 0 lets the system pick a free loopback port.
        server.listenLoopback(0);
        App app(server, std::make_shared<MemoryProtectedStore>(), [&](state::Container &c) {
            c.overrideWithValue(attachmentRootProvider, root);
            c.overrideWithValue(preferencesStoreProvider, std::shared_ptr<PreferencesStore>(prefs));
        });
        QVERIFY(app.restored());
        // Two accounts are signed in, and the later one, as the comments below show, is the active
        // one.
        app.signIn(kNurlan);
        app.signIn(kAysel);
        for (const QString &email : {kNurlan, kAysel}) {
            // A scope folder is made under each account so that removal has something to delete.
            QVERIFY(QDir().mkpath(accountAttachmentFolder(root, email) + QStringLiteral("/scope")));
            // Storing one folder key creates the entry named by folderKeysPreference for that
            // address.
            await(rememberFolderKey(prefs, email, QStringLiteral("inbox"), QStringLiteral("INBOX")));
            QVERIFY(prefs->values.contains(folderKeysPreference(email)));
        }
        // An entry from before the address was kept in one letter case goes too.
        const QString oldEntry = QStringLiteral("sovra.mailFolderKeys.") + QString::fromLatin1(QUrl::toPercentEncoding(kNurlan.toUpper()));
        prefs->values.insert(oldEntry, QStringLiteral("{}"));

        // Removing a mailbox that is not active.
        await(app.auth()->removeAccount(kNurlan.toUpper()));
        QVERIFY(!QFileInfo::exists(accountAttachmentFolder(root, kNurlan)));
        // QTRY_VERIFY is used because the preference entries may be removed after the awaited call
        // has returned.
        QTRY_VERIFY(!prefs->values.contains(folderKeysPreference(kNurlan)));
        QTRY_VERIFY(!prefs->values.contains(oldEntry));
        // The other account's folder and entry stay.
        QVERIFY(QFileInfo::exists(accountAttachmentFolder(root, kAysel)));
        QVERIFY(prefs->values.contains(folderKeysPreference(kAysel)));

        // Signing out of the active one.
        await(app.auth()->logout());
        // Logging out of the active mailbox leaves the app logged out and removes that account's
        // files and entry as well.
        QCOMPARE(app.s().stage, AuthStage::loggedOut);
        QVERIFY(!QFileInfo::exists(accountAttachmentFolder(root, kAysel)));
        QTRY_VERIFY(!prefs->values.contains(folderKeysPreference(kAysel)));
    }
};

QTEST_GUILESS_MAIN(TestAttachmentFiles)
#include "tst_attachment_files.moc"
