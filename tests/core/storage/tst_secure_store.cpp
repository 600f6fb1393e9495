// Protected storage of accounts over an in-memory store: migration of the legacy
// single-account keys, upsert and removal with letter case, renaming, the company
// session, the install tag, time-outs, long values split into parts, and operations
// that run one at a time.
#include "core/storage/SecureStore.h"
#include "core/storage/SplitValueStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <QCoroTask>
#include <QCoroTimer>

#include "RunTask.h"

using namespace sovra;
using sovra::test::run;
using namespace std::chrono_literals;

namespace {

// Parses the raw text under the accounts key as a JSON array; text that is not an array, such as a
// header of a split value, gives an empty array.
QJsonArray storedList(const MemoryProtectedStore &mem)
{
    return QJsonDocument::fromJson(mem.values.value(SecureStore::accountsKey).toUtf8()).array();
}

// Addresses in stored order and as stored, with no change of letter case.
QStringList storedEmails(const MemoryProtectedStore &mem)
{
    QStringList out;
    for (const QJsonValue v : storedList(mem))
        out.append(v.toObject().value(QLatin1String("email")).toString());
    return out;
}

// Keeps the writes and removals from the store's log, whose entries read like "write sovra.active"
// or "remove sovra.token", dropping every entry that starts with "read ".
QStringList writesIn(const QStringList &log)
{
    QStringList out;
    for (const QString &entry : log)
        if (!entry.startsWith(QLatin1String("read ")))
            out.append(entry);
    return out;
}

StoredAccount account(const QString &email, const QString &token = QStringLiteral("tok"),
                      std::optional<QString> name = std::nullopt)
{
    return StoredAccount(email, token.isEmpty() ? QStringLiteral("tok-") + email : token, std::move(name));
}

// A fixed company session; only its mail-service token can be varied.
CompanySession company(const QString &token = QStringLiteral("company-mail-token"))
{
    CompanySession::Fields f;
    f.jwt = QStringLiteral("corvana-jwt");
    f.token = token;
    f.email = QStringLiteral("boss@firma.az");
    f.name = QStringLiteral("Rəşad");
    f.company = QStringLiteral("Firma MMC");
    f.corvanaUserId = 77;
    return CompanySession(std::move(f));
}

/// A store whose writes fail (reads and removals work).
class WriteRefusingStore : public MemoryProtectedStore {
public:
    // co_return makes this a coroutine, so the exception travels in the task and is raised where
    // the task is awaited rather than at the call.
    QCoro::Task<void> write(QString key, QString) override
    {
        throw StoreError(StoreError::Kind::denied, QStringLiteral("no writes to ") + key);
        co_return;
    }
};

/// A store that never answers reads of one key.
class KeyHoldingStore : public MemoryProtectedStore {
public:
    // Reads of this key are held; clearing it stops the holding.
    QString heldKey;
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (key == heldKey) {
            // A minute is far past the 50 ms limit the test gives SecureStore, so the caller sees
            // a time-out while this read is still asleep; after the sleep it answers normally.
            co_await QCoro::sleepFor(std::chrono::minutes(1)); // outlives the time limit
        }
        co_return co_await MemoryProtectedStore::read(key);
    }
};

} // namespace

// init() runs before every test function, so each starts with an empty memory store and a new
// SecureStore over it.
class TestSecureStore : public QObject {
    Q_OBJECT
    std::shared_ptr<MemoryProtectedStore> mem;
    std::unique_ptr<SecureStore> store;

private slots:
    void init()
    {
        mem = std::make_shared<MemoryProtectedStore>();
        // A 100 ms limit keeps the time-out tests short.
        store = std::make_unique<SecureStore>(mem, 100ms);
    }

    // Reading from an empty store gives empty results and causes no write, neither a migration nor
    // a default value.
    void emptyStore()
    {
        QVERIFY(run(store->readAccounts()).isEmpty());
        QVERIFY(!run(store->readActiveAccount()));
        QVERIFY(!run(store->readToken()));
        QVERIFY(!run(store->readEmail()));
        QVERIFY(writesIn(mem->log).isEmpty());

        // With only a company session, its mail-service token is the token.
        run(store->writeCompany(company()));
        QCOMPARE(run(store->readToken()), std::optional<QString>(QStringLiteral("company-mail-token")));
    }

    // Each row is one JSON list element; an empty expected address means parse() must reject it.
    // The address is trimmed but the token is kept as received; manager_view counts only as a JSON
    // boolean, so the text "true" gives false.
    void storedAccountJson_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("email"); // empty: dropped
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<bool>("managerView");
        QTest::newRow("trimmed address") << "{\"email\":\"  a@x.az \",\"token\":\" t \"}" << "a@x.az" << QVariant() << false;
        QTest::newRow("null name") << "{\"email\":\"a@x.az\",\"token\":\"t\",\"name\":null}" << "a@x.az" << QVariant() << false;
        QTest::newRow("manager view") << "{\"email\":\"a@x.az\",\"token\":\"t\",\"name\":\"Aysel\",\"manager_view\":true}"
                                      << "a@x.az" << QVariant(QStringLiteral("Aysel")) << true;
        QTest::newRow("manager view as text") << "{\"email\":\"a@x.az\",\"token\":\"t\",\"manager_view\":\"true\"}" << "a@x.az"
                                              << QVariant() << false;
        QTest::newRow("no token") << "{\"email\":\"a@x.az\"}" << "" << QVariant() << false;
        QTest::newRow("blank address") << "{\"email\":\"  \",\"token\":\"t\"}" << "" << QVariant() << false;
        QTest::newRow("not a map") << "\"a@x.az\"" << "" << QVariant() << false;
    }
    void storedAccountJson()
    {
        QFETCH(QString, element);
        QFETCH(QString, email);
        QFETCH(QVariant, name);
        QFETCH(bool, managerView);
        // The element is wrapped in brackets because QJsonDocument::fromJson parses only an object
        // or an array at the top level, and the "not a map" row is a bare string.
        const QJsonValue value = QJsonDocument::fromJson(("[" + element + "]").toUtf8()).array().at(0);
        const std::optional<StoredAccount> parsed = StoredAccount::parse(value);
        QCOMPARE(parsed.has_value(), !email.isEmpty());
        if (!parsed)
            return;
        QCOMPARE(parsed->email(), email);
        QCOMPARE(parsed->name().has_value(), name.isValid());
        if (name.isValid())
            QCOMPARE(*parsed->name(), name.toString());
        QCOMPARE(parsed->managerView(), managerView);
        // The token is kept as received; written back, keys keep their order.
        if (element.contains(QLatin1String("\" t \"")))
            QCOMPARE(parsed->token(), QStringLiteral(" t "));
    }

    // toJsonText writes email, token and name in that order, name as null when absent, and
    // manager_view only when true; a quote in the token is escaped. label() falls back to the
    // address when the trimmed name is empty, and toString() leaves the token out.
    void storedAccountText()
    {
        QCOMPARE(StoredAccount(QStringLiteral("a@x.az"), QStringLiteral("t\"1")).toJsonText(),
                 QStringLiteral("{\"email\":\"a@x.az\",\"token\":\"t\\\"1\",\"name\":null}"));
        QCOMPARE(StoredAccount(QStringLiteral("a@x.az"), QStringLiteral("t"), QStringLiteral("Ə"), true).toJsonText(),
                 QStringLiteral("{\"email\":\"a@x.az\",\"token\":\"t\",\"name\":\"Ə\",\"manager_view\":true}"));
        QCOMPARE(StoredAccount(QStringLiteral("a@x.az"), QStringLiteral("t"), QStringLiteral("  ")).label(),
                 QStringLiteral("a@x.az"));
        QCOMPARE(StoredAccount(QStringLiteral("a@x.az"), QStringLiteral("t"), QStringLiteral(" Aysel ")).label(),
                 QStringLiteral("Aysel"));
        QVERIFY(!StoredAccount(QStringLiteral("a@x.az"), QStringLiteral("secret")).toString().contains(QLatin1String("secret")));
    }

    // Migration needs both a non-empty legacy token and a non-empty address.
    void legacyMigration_data()
    {
        QTest::addColumn<QVariant>("token");
        QTest::addColumn<QVariant>("email");
        QTest::addColumn<bool>("migrates");
        QTest::newRow("pair") << QVariant(QStringLiteral("old-token")) << QVariant(QStringLiteral(" Old@x.az")) << true;
        QTest::newRow("empty address") << QVariant(QStringLiteral("old-token")) << QVariant(QString()) << false;
        QTest::newRow("no address") << QVariant(QStringLiteral("old-token")) << QVariant() << false;
        QTest::newRow("empty token") << QVariant(QString()) << QVariant(QStringLiteral("old@x.az")) << false;
    }
    void legacyMigration()
    {
        QFETCH(QVariant, token);
        QFETCH(QVariant, email);
        QFETCH(bool, migrates);
        if (token.isValid())
            mem->values.insert(SecureStore::legacyTokenKey, token.toString());
        if (email.isValid())
            mem->values.insert(SecureStore::emailKey, email.toString());

        const QList<StoredAccount> accounts = run(store->readAccounts());
        if (!migrates) {
            QVERIFY(accounts.isEmpty());
            QVERIFY(writesIn(mem->log).isEmpty());
            // A missing key and an empty one both read back as an empty QString, so this one
            // comparison holds for every row that does not migrate, including "no address".
            QCOMPARE(mem->values.value(SecureStore::legacyTokenKey), token.toString());
            return;
        }
        QCOMPARE(accounts.size(), 1);
        // The migrated account keeps the address untrimmed; the legacy token key is removed while
        // the email key stays and the active key is set to the same address.
        QCOMPARE(accounts[0].email(), QStringLiteral(" Old@x.az")); // taken as stored
        QCOMPARE(accounts[0].token(), QStringLiteral("old-token"));
        QVERIFY(!mem->values.contains(SecureStore::legacyTokenKey));
        QCOMPARE(mem->values.value(SecureStore::emailKey), QStringLiteral(" Old@x.az"));
        QCOMPARE(mem->values.value(SecureStore::activeKey), QStringLiteral(" Old@x.az"));
        // Once only: the next read finds the list.
        mem->log.clear();
        QCOMPARE(run(store->readAccounts()).size(), 1);
        QVERIFY(writesIn(mem->log).isEmpty());
    }

    // A list that is not JSON, not an array, or has one element of a wrong type reads as no
    // accounts, even when another element is valid, and is left as it is.
    void unreadableList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not json") << "[{\"email\":";
        QTest::newRow("not a list") << "{\"email\":\"a@x.az\",\"token\":\"t\"}";
        QTest::newRow("address of wrong type") << "[{\"email\":\"b@x.az\",\"token\":\"t\"},{\"email\":5,\"token\":\"t\"}]";
        QTest::newRow("token of wrong type") << "[{\"email\":\"b@x.az\",\"token\":[\"t\"]}]";
        QTest::newRow("name of wrong type") << "[{\"email\":\"b@x.az\",\"token\":\"t\",\"name\":7}]";
    }
    void unreadableList()
    {
        QFETCH(QString, stored);
        mem->values.insert(SecureStore::accountsKey, stored);
        QVERIFY(run(store->readAccounts()).isEmpty());
        QCOMPARE(mem->values.value(SecureStore::accountsKey), stored); // left until the next write

        // With the legacy pair beside it, the pair is migrated over it.
        mem->values.insert(SecureStore::legacyTokenKey, QStringLiteral("old"));
        mem->values.insert(SecureStore::emailKey, QStringLiteral("old@x.az"));
        // With the legacy pair present, the unreadable list is replaced by the migrated single
        // account.
        const QList<StoredAccount> accounts = run(store->readAccounts());
        QCOMPARE(accounts.size(), 1);
        QCOMPARE(storedEmails(*mem), QStringList{QStringLiteral("old@x.az")});
    }

    // "[]" is a readable list, so the legacy pair beside it is not migrated and its token key
    // stays.
    void emptyArrayIsNoMigration()
    {
        mem->values.insert(SecureStore::accountsKey, QStringLiteral("[]"));
        mem->values.insert(SecureStore::legacyTokenKey, QStringLiteral("old"));
        mem->values.insert(SecureStore::emailKey, QStringLiteral("old@x.az"));
        QVERIFY(run(store->readAccounts()).isEmpty());
        QVERIFY(mem->values.contains(SecureStore::legacyTokenKey));
    }

    // The active key is matched without regard to letter case and the account's stored form is
    // returned. An unknown active address falls back to the first account for the active account,
    // the token and readEmail, while readActiveEmail returns the key as stored. A company
    // session's token is used only when no mailbox account is stored.
    void activeAccount()
    {
        run(store->writeAccounts({account("a@x.az", "ta"), account("b@x.az", "tb")}, QStringLiteral("b@x.az")));
        QCOMPARE(run(store->readActiveAccount())->email(), QStringLiteral("b@x.az"));
        QCOMPARE(run(store->readToken()), std::optional<QString>(QStringLiteral("tb")));
        // The active address names the same mailbox in any letter case.
        run(store->setActive(QStringLiteral("B@x.az")));
        QCOMPARE(run(store->readActiveAccount())->email(), QStringLiteral("b@x.az"));
        QCOMPARE(run(store->readToken()), std::optional<QString>(QStringLiteral("tb")));
        // An unknown one falls back to the first.
        run(store->setActive(QStringLiteral("c@x.az")));
        QCOMPARE(run(store->readActiveAccount())->email(), QStringLiteral("a@x.az"));
        QCOMPARE(run(store->readToken()), std::optional<QString>(QStringLiteral("ta")));
        QCOMPARE(run(store->readEmail()), std::optional<QString>(QStringLiteral("a@x.az")));
        QCOMPARE(run(store->readActiveEmail()), std::optional<QString>(QStringLiteral("c@x.az")));
        // A stored company session does not replace a mailbox's token.
        run(store->writeCompany(company()));
        QCOMPARE(run(store->readToken()), std::optional<QString>(QStringLiteral("ta")));
    }

    void upsertIgnoresLetterCase()
    {
        run(store->writeAccounts({account("a@x.az", "ta"), account("b@x.az", "tb"), account("c@x.az", "tc")}, QStringLiteral("a@x.az")));
        run(store->upsert(account("B@X.az", "tb2", QStringLiteral("Bəxtiyar"))));
        QCOMPARE(storedEmails(*mem), (QStringList{"a@x.az", "B@X.az", "c@x.az"}));
        QCOMPARE(mem->values.value(SecureStore::activeKey), QStringLiteral("B@X.az"));
        const QList<StoredAccount> accounts = run(store->readAccounts());
        QCOMPARE(accounts[1].token(), QStringLiteral("tb2"));
        QCOMPARE(*accounts[1].name(), QStringLiteral("Bəxtiyar"));

        run(store->upsert(account("d@x.az", "td")));
        QCOMPARE(storedEmails(*mem), (QStringList{"a@x.az", "B@X.az", "c@x.az", "d@x.az"}));
        QCOMPARE(run(store->readActiveAccount())->email(), QStringLiteral("d@x.az"));
    }

    void remove_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("nextActive");
        QTest::newRow("active of three") << "b@x.az" << "b@x.az" << QStringList{"a@x.az", "c@x.az"} << "a@x.az";
        QTest::newRow("other letter case") << "b@x.az" << "B@X.AZ" << QStringList{"a@x.az", "c@x.az"} << "a@x.az";
        QTest::newRow("not the active") << "c@x.az" << "a@x.az" << QStringList{"b@x.az", "c@x.az"} << "c@x.az";
        QTest::newRow("unknown active") << "z@x.az" << "a@x.az" << QStringList{"b@x.az", "c@x.az"} << "b@x.az";
        // The active key names its entry in another letter case: the entry's own form stays active.
        QTest::newRow("active in other case") << "B@X.AZ" << "a@x.az" << QStringList{"b@x.az", "c@x.az"} << "b@x.az";
    }
    void remove()
    {
        QFETCH(QString, active);
        QFETCH(QString, removed);
        QFETCH(QStringList, left);
        QFETCH(QString, nextActive);
        run(store->writeAccounts({account("a@x.az"), account("b@x.az"), account("c@x.az")}, active));
        mem->log.clear();
        // remove() returns the new active address, or no value when the list is left empty.
        QCOMPARE(run(store->remove(removed)), std::optional<QString>(nextActive));
        QCOMPARE(storedEmails(*mem), left);
        QCOMPARE(mem->values.value(SecureStore::activeKey), nextActive);
        QVERIFY(writesIn(mem->log).contains(QStringLiteral("write sovra.active"))); // rewritten even when unchanged
    }

    // Removing the last account, here matched in another letter case, deletes the list, active,
    // legacy token and email keys in that order, while the company session is kept.
    void removeLastDeletesAccountKeys()
    {
        run(store->writeAccounts({account("a@x.az")}, QStringLiteral("a@x.az")));
        run(store->writeEmail(QStringLiteral("a@x.az")));
        mem->values.insert(SecureStore::legacyTokenKey, QStringLiteral("old"));
        run(store->writeCompany(company()));
        mem->log.clear();
        QVERIFY(!run(store->remove(QStringLiteral("A@x.az"))));
        QCOMPARE(writesIn(mem->log), (QStringList{"remove sovra.accounts", "remove sovra.active", "remove sovra.token",
                                                  "remove sovra.email"}));
        QVERIFY(!run(store->readEmail())); // the sign-in form is no longer prefilled
        QVERIFY(run(store->readCompany()).has_value()); // the company session stays
    }

    void rename()
    {
        run(store->writeAccounts({account("a@x.az", "ta", QStringLiteral("Old")), account("b@x.az")}, QStringLiteral("b@x.az")));
        mem->log.clear();
        // Renaming to the name already held, or renaming an address not listed, writes nothing.
        run(store->rename(QStringLiteral("A@X.az"), QStringLiteral("Old")));
        run(store->rename(QStringLiteral("nobody@x.az"), QStringLiteral("New")));
        QVERIFY(writesIn(mem->log).isEmpty());

        run(store->rename(QStringLiteral("A@X.az"), QStringLiteral("Nərgiz")));
        QCOMPARE(writesIn(mem->log), QStringList{"write sovra.accounts"}); // the active key is not touched
        const QList<StoredAccount> accounts = run(store->readAccounts());
        QCOMPARE(accounts[0].email(), QStringLiteral("a@x.az"));
        QCOMPARE(*accounts[0].name(), QStringLiteral("Nərgiz"));
        QCOMPARE(accounts[0].token(), QStringLiteral("ta"));
    }

    void companyRoundTrip()
    {
        const CompanySession session = company();
        run(store->writeCompany(session));
        const std::optional<CompanySession> back = run(store->readCompany());
        QVERIFY(back);
        QCOMPARE(back->toJson(), session.toJson());
        QCOMPARE(back->jwt(), QStringLiteral("corvana-jwt"));
        QCOMPARE(back->token(), QStringLiteral("company-mail-token"));
        QCOMPARE(*back->corvanaUserId(), 77);

        // Writing no session deletes the company key.
        run(store->writeCompany(std::nullopt));
        QVERIFY(!mem->values.contains(SecureStore::companyKey));
        QVERIFY(!run(store->readCompany()));
    }

    // Empty text, broken JSON, a token that is not a string, or a missing token all read as no
    // session, so readToken finds no company token either.
    void unreadableCompany_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "";
        QTest::newRow("not json") << "{\"jwt\":";
        QTest::newRow("token of wrong type") << "{\"jwt\":\"j\",\"token\":5,\"email\":\"boss@firma.az\"}";
        QTest::newRow("without a token") << "{\"jwt\":\"j\",\"email\":\"boss@firma.az\"}";
    }
    void unreadableCompany()
    {
        QFETCH(QString, stored);
        mem->values.insert(SecureStore::companyKey, stored);
        QVERIFY(!run(store->readCompany()));
        QVERIFY(!run(store->readToken()));
    }

    // A stored tag is kept when it is six lower-case letters or digits; "lo01ab" has characters
    // new tags never use and is still kept, so the check is wider than the generating alphabet.
    // Anything else is replaced by a fresh tag that is stored and returned again on the next call.
    void installTag_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("none") << QVariant() << false;
        QTest::newRow("valid") << QVariant(QStringLiteral("k7m2qa")) << true;
        QTest::newRow("wider than the alphabet") << QVariant(QStringLiteral("lo01ab")) << true;
        QTest::newRow("upper case") << QVariant(QStringLiteral("Ab3def")) << false;
        QTest::newRow("five") << QVariant(QStringLiteral("abcde")) << false;
        QTest::newRow("seven") << QVariant(QStringLiteral("abcdefg")) << false;
    }
    void installTag()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, kept);
        if (stored.isValid())
            mem->values.insert(SecureStore::installKey, stored.toString());
        const QString tag = run(store->installTag());
        if (kept) {
            QCOMPARE(tag, stored.toString());
            return;
        }
        QCOMPARE(tag.size(), 6);
        for (QChar c : tag)
            QVERIFY(QStringLiteral("abcdefghijkmnpqrstuvwxyz23456789").contains(c));
        QCOMPARE(mem->values.value(SecureStore::installKey), tag);
        QCOMPARE(run(store->installTag()), tag);
    }

    // When the store refuses to save a new tag, installTag still returns a valid tag, while other
    // writes such as setActive raise the StoreError.
    void installTagSurvivesAFailedWrite()
    {
        auto refusing = std::make_shared<WriteRefusingStore>();
        SecureStore s(refusing, 100ms);
        const QString tag = run(s.installTag());
        QVERIFY(SecureStore::isValidInstallTag(tag));
        // Other writes report the failure.
        QVERIFY_THROWS_EXCEPTION(StoreError, run(s.setActive(QStringLiteral("a@x.az"))));
    }

    // A tag has 32^6 = 1,073,741,824 possible values, so 200 draws almost never collide; up to
    // four duplicates are allowed.
    void newTagsDiffer()
    {
        QSet<QString> tags;
        for (int i = 0; i < 200; ++i)
            tags.insert(SecureStore::newInstallTag());
        QVERIFY(tags.size() > 195);
    }

    // failWith makes every store call throw; the error reaches the caller of both readAccounts and
    // upsert, and after failWith is reset the next operation runs, so a failed operation does not
    // block those queued after it.
    void storeFailuresReachTheCaller()
    {
        run(store->writeAccounts({account("a@x.az")}, QStringLiteral("a@x.az")));
        mem->failWith = StoreError::Kind::denied;
        QVERIFY_THROWS_EXCEPTION(StoreError, run(store->readAccounts()));
        QVERIFY_THROWS_EXCEPTION(StoreError, run(store->upsert(account("b@x.az"))));
        mem->failWith.reset();
        // The queue goes on after a failure.
        QCOMPARE(run(store->readAccounts()).size(), 1);
    }

    // With `holding` set the store never answers: reads that time out count as absent, a removal
    // is ignored, a write raises a time-out, and upsert and remove fail because they cannot read
    // the list first. The six 100 ms limits stay far under the 5000 ms bound.
    void timeouts()
    {
        run(store->writeAccounts({account("a@x.az", "ta")}, QStringLiteral("a@x.az")));
        mem->holding = true; // the store never answers from now on
        QElapsedTimer clock;
        clock.start();
        // A read that runs out of time counts as absent.
        QVERIFY(run(store->readAccounts()).isEmpty());
        QVERIFY(!run(store->readToken()));
        QVERIFY(!run(store->readCompany()));
        // A removal that runs out of time is ignored.
        run(store->writeCompany(std::nullopt));
        // A write that runs out of time fails.
        try {
            run(store->setActive(QStringLiteral("a@x.az")));
            QFAIL("no time-out");
        } catch (const StoreError &e) {
            QCOMPARE(e.kind(), StoreError::Kind::timeout);
        }
        // An update never writes back a list it could not read.
        QVERIFY_THROWS_EXCEPTION(StoreError, run(store->upsert(account("b@x.az"))));
        QVERIFY_THROWS_EXCEPTION(StoreError, run(store->remove(QStringLiteral("a@x.az"))));
        QVERIFY(clock.elapsed() < 5000);

        // The late answers change nothing that was decided, and touch nothing of a store
        // that is gone by then.
        store.reset();
        mem->release();
        QTest::qWait(20);
        QCOMPARE(storedEmails(*mem), QStringList{"a@x.az"});
    }

    void readSession()
    {
        run(store->writeAccounts({account("a@x.az", "ta"), account("b@x.az", "tb")}, QStringLiteral("B@x.az")));
        run(store->writeCompany(company()));
        const StoredSession session = run(store->readSession());
        QCOMPARE(session.accounts.size(), 2);
        QCOMPARE(session.active->email(), QStringLiteral("b@x.az"));
        QCOMPARE(session.company->toJson(), company().toJson());

        // Nothing stored is an empty session, not a failure.
        init();
        const StoredSession empty = run(store->readSession());
        QVERIFY(empty.accounts.isEmpty() && !empty.active && !empty.company);
    }

    // Single reads treat a time-out as absent, but readSession raises it when any of the accounts,
    // active or company reads times out, and passes any other store error through unchanged.
    void readSessionFailsWhereSingleReadsSeeNothing_data()
    {
        QTest::addColumn<QString>("heldKey");
        QTest::newRow("accounts") << SecureStore::accountsKey;
        QTest::newRow("active") << SecureStore::activeKey;
        QTest::newRow("company") << SecureStore::companyKey;
    }
    void readSessionFailsWhereSingleReadsSeeNothing()
    {
        QFETCH(QString, heldKey);
        auto held = std::make_shared<KeyHoldingStore>();
        // The held reads wake long after this test; the store they resume in must still be there.
        static QList<std::shared_ptr<KeyHoldingStore>> keptAlive;
        keptAlive.append(held);
        SecureStore slow(held, 50ms);
        run(slow.writeAccounts({account("a@x.az", "ta")}, QStringLiteral("a@x.az")));
        run(slow.writeCompany(company()));
        // The key is held only after setup so the setup's own reads are answered.
        held->heldKey = heldKey;
        try {
            run(slow.readSession());
            QFAIL("a read that ran out of time looked like an empty store");
        } catch (const StoreError &e) {
            QCOMPARE(e.kind(), StoreError::Kind::timeout);
        }
        // Any other failure of the store reaches the caller as it is.
        held->heldKey.clear();
        held->failWith = StoreError::Kind::denied;
        try {
            run(slow.readSession());
            QFAIL("a refused read looked like an empty store");
        } catch (const StoreError &e) {
            QCOMPARE(e.kind(), StoreError::Kind::denied);
        }
    }

    // Forty accounts with 300-character tokens and non-ASCII addresses and names exceed one value,
    // so the list is stored as parts under "sovra.accounts#" keys with a header in the main key
    // that starts with the character 1.
    void manyAccountsFit()
    {
        mem->maxValueBytes = 2560; // the Windows credential store's limit of one value
        QList<StoredAccount> expected;
        for (int i = 0; i < 40; ++i) {
            const QString email = QStringLiteral("işçi%1@şirkət.az").arg(i);
            const QString token = QString::number(i) + QLatin1Char('|') + QString(300, QChar(u'a' + i % 26));
            // i % 7 == 0 sets the manager view on accounts 0, 7, 14, 21, 28 and 35.
            expected.append(StoredAccount(email, token, QStringLiteral("Ad Soyad 😀 %1").arg(i), i % 7 == 0));
            run(store->upsert(expected.last()));
        }
        QCOMPARE(run(store->readAccounts()), expected);
        // The limit is counted in UTF-8 bytes, where the non-ASCII letters and the emoji take
        // several bytes each.
        for (const QString &v : std::as_const(mem->values))
            QVERIFY(v.toUtf8().size() <= 2560);

        // Shrinking the list leaves no parts of older generations behind.
        for (int i = 0; i < 30; ++i)
            QVERIFY(run(store->remove(expected[i].email())).has_value());
        QCOMPARE(run(store->readAccounts()), expected.mid(30));
        const QStringList partKeys = mem->values.keys().filter(QStringLiteral("sovra.accounts#"));
        const QString header = mem->values.value(SecureStore::accountsKey);
        QVERIFY(header.startsWith(QChar(1)));
        QVERIFY(partKeys.size() > 1);
        // The header's fourth space-separated field equals the number of part keys left after the
        // ten-account list is rewritten.
        QCOMPARE(QString::number(partKeys.size()), header.split(QLatin1Char(' ')).at(3));

        for (int i = 30; i < 39; ++i)
            QVERIFY(run(store->remove(expected[i].email())).has_value());
        // With one account left the list fits one value again and every part key is deleted.
        QVERIFY(!mem->values.value(SecureStore::accountsKey).startsWith(QChar(1))); // short again: one value
        QVERIFY(mem->values.keys().filter(QStringLiteral("sovra.accounts#")).isEmpty());
        QVERIFY(!run(store->remove(expected[39].email())));
        // Removing the last account deletes the main key along with all parts.
        QVERIFY(mem->values.keys().filter(QStringLiteral("sovra.accounts")).isEmpty());
    }

    // With a limit of 10, "123456789😀abc" has the emoji's two UTF-16 units at positions 9 and 10,
    // so a cut at 10 would split the pair; split() keeps it whole and joining the parts restores
    // the text.
    void splitValues()
    {
        auto inner = std::make_shared<MemoryProtectedStore>();
        SplitValueStore split(inner, 10);
        // Parts never end inside a surrogate pair.
        const QString emoji = QStringLiteral("123456789😀abc");
        for (const QString &part : SplitValueStore::split(emoji, 10))
            QVERIFY(!part.back().isHighSurrogate());
        QCOMPARE(SplitValueStore::split(emoji, 10).join(QString()), emoji);

        // Values tested: empty, short, with an emoji, one starting with the character 1 like a
        // header, and 95 characters over many parts; each reads back unchanged.
        const QString values[] = {QString(), QStringLiteral("short"), emoji, QString(QChar(1)) + QStringLiteral("x"),
                                  QString(95, QLatin1Char('z'))};
        for (const QString &v : values) {
            run(split.write(QStringLiteral("k"), v));
            QCOMPARE(run(split.read(QStringLiteral("k"))), std::optional<QString>(v));
        }
        // A value whose parts are gone or altered reads as no value.
        inner->values.remove(QStringLiteral("k#3.3"));
        QVERIFY(!run(split.read(QStringLiteral("k"))));
        run(split.write(QStringLiteral("k"), QString(35, QLatin1Char('y'))));
        // Overwriting a part with other text also makes the value read as absent; remove() then
        // clears every key from the inner store.
        inner->values[QStringLiteral("k#4.1")] = QString(10, QLatin1Char('x'));
        QVERIFY(!run(split.read(QStringLiteral("k"))));
        run(split.remove(QStringLiteral("k")));
        QVERIFY(inner->values.isEmpty());
    }

    void operationsRunOneAtATime()
    {
        run(store->writeAccounts({account("a@x.az"), account("b@x.az")}, QStringLiteral("a@x.az")));
        mem->log.clear();
        mem->holding = true;
        // Asked together: a removal, then a rename of the same account, then an upsert.
        auto removal = store->remove(QStringLiteral("b@x.az"));
        auto renaming = store->rename(QStringLiteral("b@x.az"), QStringLiteral("Back again?"));
        auto adding = store->upsert(account("c@x.az"));
        // QCoro tasks start running when created, so each call above has already gone as far as it
        // can; a count of 1 shows the later two are queued.
        QCOMPARE(mem->heldCount(), 1); // only the first operation reached the store
        mem->release();
        QCOMPARE(run(std::move(removal)), std::optional<QString>(QStringLiteral("a@x.az")));
        run(std::move(renaming));
        run(std::move(adding));
        QCOMPARE(storedEmails(*mem), (QStringList{"a@x.az", "c@x.az"}));
        // The rename found the account gone and wrote nothing.
        QCOMPARE(writesIn(mem->log), (QStringList{"write sovra.accounts", "write sovra.active", "write sovra.accounts",
                                                  "write sovra.active"}));
    }
};

// The test runs under a QCoreApplication, whose event loop runs the timers and awaited tasks.
QTEST_GUILESS_MAIN(TestSecureStore)
#include "tst_secure_store.moc"
