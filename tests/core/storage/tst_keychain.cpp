// The protected store for real: QtKeychain over the Secret Service of the session
// (scripts/test runs the tests inside a private D-Bus session with an unlocked
// gnome-keyring). Entries go under a service name of this run only, so a developer's
// own keychain entries are never touched.
#include "core/storage/KeychainStore.h"
#include "core/storage/SecureStore.h"

#include <QRandomGenerator>
#include <QTest>

#include <QCoroTask>

#include "RunTask.h"

using namespace sovra;
using sovra::test::run;

namespace {

} // namespace

class TestKeychain : public QObject {
    Q_OBJECT
    QString service;

private slots:
    void initTestCase()
    {
        service = QStringLiteral("SovraTest-%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QFAIL("no D-Bus session: run through scripts/test (dbus-run-session with an unlocked gnome-keyring)");
    }

    void roundTrip()
    {
        KeychainStore store(service);
        const QString key = QStringLiteral("sovra.roundtrip");
        QVERIFY(!run(store.read(key)));
        const QString value = QStringLiteral("tökən|Ə|😀|") + QString(1000, QLatin1Char('x'));
        run(store.write(key, value));
        QCOMPARE(run(store.read(key)), std::optional<QString>(value));
        run(store.write(key, QStringLiteral("second")));
        QCOMPARE(run(store.read(key)), std::optional<QString>(QStringLiteral("second")));
        run(store.remove(key));
        QVERIFY(!run(store.read(key)));
        run(store.remove(key)); // removing an absent key is no failure
    }

    void secureStoreOverTheKeychain()
    {
        auto keychain = std::make_shared<KeychainStore>(service);
        SecureStore store(keychain);
        QList<StoredAccount> accounts;
        for (int i = 0; i < 40; ++i) {
            accounts.append(StoredAccount(QStringLiteral("user%1@firma.az").arg(i),
                                          QStringLiteral("%1|").arg(i) + QString(120, QLatin1Char('t')),
                                          QStringLiteral("İstifadəçi %1").arg(i)));
        }
        run(store.writeAccounts(accounts, accounts[5].email()));
        QCOMPARE(run(store.readAccounts()), accounts);
        QCOMPARE(run(store.readToken()), std::optional<QString>(accounts[5].token()));

        // A second store over the same keychain sees the same values (nothing is cached).
        SecureStore again(std::make_shared<KeychainStore>(service));
        QCOMPARE(run(again.readActiveAccount()), std::optional<StoredAccount>(accounts[5]));
        const QString tag = run(again.installTag());
        QCOMPARE(run(store.installTag()), tag);

        for (const StoredAccount &a : std::as_const(accounts))
            run(store.remove(a.email()));
        QVERIFY(run(store.readAccounts()).isEmpty());
        QVERIFY(!run(keychain->read(SecureStore::accountsKey)));
        run(keychain->remove(SecureStore::installKey));
    }
};

QTEST_GUILESS_MAIN(TestKeychain)
#include "tst_keychain.moc"
