// What an account deletion leaves on disk: with a real mail cache (rows rewritten, bodies),
// preferences in a settings file and downloaded files of two mailboxes, deleting one leaves
// no byte of its address or of a subject only it received anywhere in the application's
// folders: the cache file, its journal, the preferences and the downloads. The other
// mailbox's data stays. A forgetting whose container goes while it waits touches nothing of
// it and is finished at the next start.
#include "AuthFixture.h"

#include "core/cache/MailStore.h"
#include "core/platform/AccountForgetters.h"
#include "core/platform/AttachmentFiles.h"
#include "core/storage/PreferencesStore.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QCoroFuture>
#include <QPromise>

#include <QCoroSignal>

using namespace sovra;
using authtest::kAysel;
using authtest::kPassword;
using authtest::kRashad;
using sovra::testing::await;

namespace {

const QString kGoneSubject = QStringLiteral("Qırmızı zəng 7731");
const QString kKeptSubject = QStringLiteral("Yaşıl körpü 4410");

QList<QJsonObject> page(const QString &subject, const QString &to)
{
    QList<QJsonObject> rows;
    for (int uid = 1; uid <= 60; ++uid)
        rows << QJsonObject{{"uid", uid},
                            {"subject", subject + QStringLiteral(" #%1").arg(uid)},
                            {"from", QJsonObject{{"name", "Orxan"}, {"email", "orxan@firma.az"}}},
                            {"to", QJsonArray{QJsonObject{{"email", to}}}},
                            {"date", QStringLiteral("2026-11-%1T10:00:00+04:00").arg(1 + uid % 28, 2, 10, QChar('0'))},
                            {"is_unread", true}};
    return rows;
}

/// Every file under `root` holding one of the needles, with the needle.
QStringList filesHolding(const QString &root, const QList<QByteArray> &needles)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        for (const QByteArray &n : needles)
            if (bytes.contains(n))
                found << QDir(root).relativeFilePath(path) + QStringLiteral(": ") + QString::fromUtf8(n);
        // And every path's own name.
        for (const QByteArray &n : needles)
            if (path.toUtf8().contains(n))
                found << path;
    }
    return found;
}

QList<QByteArray> needlesOf(const QString &address, const QString &subject)
{
    // As written, percent-encoded (preference keys) and encoded twice (a settings file's keys).
    return {address.toUtf8(), QUrl::toPercentEncoding(address), QUrl::toPercentEncoding(QUrl::toPercentEncoding(address)),
            subject.toUtf8(), QUrl::toPercentEncoding(subject)};
}

} // namespace

class TestAccountWipe : public QObject {
    Q_OBJECT
private slots:
    void deletingOneMailboxLeavesNothingOfItOnDisk()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString data = dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(data));
        MailStore::setDefaultPath(data + QStringLiteral("/sovra_mail_cache.db"));

        standin::StandinServer server;
        server.listenLoopback(0);
        auto keychain = std::make_shared<MemoryProtectedStore>();
        auto prefs = std::make_shared<SettingsPreferencesStore>(data + QStringLiteral("/Sovra.ini"));
        const QString attachments = dir.filePath(QStringLiteral("cache/attachments"));

        state::Container c;
        const QString base = server.baseUrl().toString();
        c.overrideWith(secureStoreProvider, [keychain](state::Ref) { return std::make_shared<SecureStore>(keychain); });
        c.overrideWithValue(mailApiBaseProvider, base + QStringLiteral("/api/v1"));
        c.overrideWithValue(preferencesStoreProvider, std::shared_ptr<PreferencesStore>(prefs));
        c.overrideWithValue(attachmentRootProvider, attachments);
        c.notifier(localeProvider)->set(QStringLiteral("en"));
        auto auth = c.notifier(authControllerProvider);
        QVERIFY(QTest::qWaitFor([&] { return c.read(authControllerProvider).stage != AuthStage::checking; }, 5000));
        await(auth->login(kAysel, kPassword, QStringLiteral("Test")));
        await(auth->login(kRashad, kPassword, QStringLiteral("Test")));
        QCOMPARE(c.read(authControllerProvider).activeEmail, std::optional<QString>(kRashad));

        // What each mailbox keeps: folders, a page written twice and patched (older copies of
        // rows left in the file), bodies, preferences and a downloaded file.
        const std::shared_ptr<MailStore> store = await(MailStore::open());
        QVERIFY(store);
        for (const auto &[who, subject] : {std::pair{kRashad, kGoneSubject}, std::pair{kAysel, kKeptSubject}}) {
            QVERIFY(await(store->putFolders(who, {QJsonObject{{"id", "INBOX"}, {"name", subject}}})));
            QVERIFY(await(store->putPage(who, QStringLiteral("INBOX"), page(subject, who))));
            QVERIFY(await(store->putPage(who, QStringLiteral("INBOX"), page(subject + QStringLiteral(" (2)"), who))));
            QList<std::pair<qint64, QJsonObject>> patches;
            for (int uid = 1; uid <= 60; uid += 3)
                patches.append({uid, QJsonObject{{"is_unread", false}}});
            QVERIFY(await(store->patchMessages(who, QStringLiteral("INBOX"), patches)));
            for (int uid = 1; uid <= 5; ++uid)
                QVERIFY(await(store->putBody(who, QStringLiteral("INBOX"), uid,
                                             QJsonObject{{"uid", uid}, {"subject", subject}, {"html", "<p>" + subject + "</p>"}})));
            await(prefs->writeString(mailFolderKeysPreference(who), QStringLiteral("{\"inbox\":\"INBOX\"}")));
            await(prefs->writeString(seenMarkerPreference(who), QStringLiteral("60")));
            const QByteArray content = (subject + QStringLiteral(" — ") + who).toUtf8();
            const QString saved = await(saveAttachmentFile(
                c, AttachmentFile{who, {QStringLiteral("mail"), QStringLiteral("INBOX"), QStringLiteral("1"), QStringLiteral("2")},
                                  subject + QStringLiteral(".txt"),
                                  [content](QString path) -> QCoro::Task<void> {
                                      QFile f(path);
                                      if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
                                          throw std::runtime_error("not written");
                                      co_return;
                                  },
                                  {}}));
            QVERIFY(QFile::exists(saved));
        }
        QVERIFY(!filesHolding(dir.path(), needlesOf(kRashad, kGoneSubject)).isEmpty());

        await(auth->deleteAccount(false, kRashad));
        QCOMPARE(c.read(authControllerProvider).activeEmail, std::optional<QString>(kAysel));

        QCOMPARE(filesHolding(dir.path(), needlesOf(kRashad, kGoneSubject)), QStringList());
        // Nothing is left to finish at the next start, and the remembered sign-in address
        // is not the deleted one.
        QVERIFY(await(AccountForgetter(c).pending()).isEmpty());
        for (const QString &value : std::as_const(keychain->values))
            QVERIFY2(!value.contains(kRashad, Qt::CaseInsensitive), qPrintable(value.left(80)));

        // aysel@'s rows, preferences and file stay.
        QCOMPARE(await(store->messages(kAysel, QStringLiteral("INBOX"), 200)).size(), 60);
        QVERIFY(await(prefs->readString(mailFolderKeysPreference(kAysel))));
        QVERIFY(QDir(accountAttachmentFolder(attachments, kAysel)).exists());
        QVERIFY(!filesHolding(dir.path(), {kKeptSubject.toUtf8()}).isEmpty());
    }

    // The client quits (its container goes) while a sign-out's forgetting waits for the
    // cache or for the preferences.
    void aForgettingOutlivesItsContainer_data()
    {
        QTest::addColumn<bool>("cacheHeld");
        QTest::addColumn<bool>("preferencesHeld");
        QTest::newRow("during the cache's answer") << true << false;
        QTest::newRow("during a preference's removal") << false << true;
    }
    void aForgettingOutlivesItsContainer()
    {
        QFETCH(bool, cacheHeld);
        QFETCH(bool, preferencesHeld);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folderKeys = mailFolderKeysPreference(kRashad);
        auto prefs = std::make_shared<MemoryPreferencesStore>();
        prefs->values.insert(folderKeys, QStringLiteral("{\"inbox\":\"INBOX\"}"));
        // The cache's answer, held until the container has gone. (A promise rather than a
        // timer: a timer's timeout is a private signal, which an awaited signal would take by
        // a null reference.)
        QPromise<void> cacheAnswer;
        cacheAnswer.start();
        const auto containerOver = [&] {
            auto c = std::make_unique<state::Container>();
            c->overrideWithValue(preferencesStoreProvider, std::shared_ptr<PreferencesStore>(prefs));
            c->overrideWithValue(attachmentRootProvider, dir.path());
            c->overrideWith(cacheForgetterProvider, [&cacheAnswer, &cacheHeld](state::Ref) {
                return CacheForgetter([answer = cacheAnswer.future(), held = cacheHeld](QString) -> QCoro::Task<bool> {
                    if (held) {
                        const QFuture<void> wait = answer; // the frame's own copy
                        co_await wait;
                    }
                    co_return true;
                });
            });
            return c;
        };

        auto c = containerOver();
        await(AccountForgetter(*c).markPending(kRashad, {}));
        prefs->holding = preferencesHeld;
        std::optional<bool> forgotten;
        [](state::Container &c, std::optional<bool> &out) -> QCoro::Task<void> {
            out = co_await AccountForgetter(c).forget(kRashad);
        }(*c, forgotten);
        QVERIFY(!forgotten);
        c.reset();

        cacheAnswer.finish();
        prefs->release();
        QTRY_VERIFY(forgotten.has_value());
        // What it had taken went on; the rest is left for the next start.
        QVERIFY(!*forgotten);
        QVERIFY(!prefs->values.contains(folderKeys));
        cacheHeld = false;
        c = containerOver();
        QCOMPARE(await(AccountForgetter(*c).pending()).size(), 1);
        QCOMPARE(await(AccountForgetter(*c).finishPending()), QStringList{kRashad});
        QVERIFY(await(AccountForgetter(*c).pending()).isEmpty());
    }
};

QTEST_MAIN(TestAccountWipe)
#include "tst_account_wipe.moc"
