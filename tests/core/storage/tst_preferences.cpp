// Theme mode and language preferences: the stored values and their defaults, writes,
// a choice made before the stored value has loaded, failures of the store, the
// language in use (the system-language walk), the QSettings store, and the interface
// QML relies on.
#include "core/i18n/LocaleProviders.h"
#include "core/i18n/I18nBridge.h"
#include "core/theme/ThemeSettingsModel.h"
#include "core/storage/PreferencesStore.h"
#include "core/theme/ThemeController.h"

#include <QMetaProperty>
#include <QSettings>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include "RunTask.h"

using namespace sovra;
using namespace sovra::state;
using sovra::test::run;

namespace {

// Each test builds its own Fixture: a container whose preferences store is replaced by an
// in-memory store and whose system-language source reads the `system` member. Members are
// destroyed in reverse order, so the container goes first, before the store and the list its
// lambdas read.
struct Fixture {
    // Shared with the container, so tests can seed `values`, hold reads or make calls fail on the
    // same object the providers load from.
    std::shared_ptr<MemoryPreferencesStore> prefs = std::make_shared<MemoryPreferencesStore>();
    QStringList system{QStringLiteral("en-US")};
    std::unique_ptr<Container> c = std::make_unique<Container>();

    Fixture()
    {
        // The override is given as a pointer to the base store type, the type the provider yields.
        c->overrideWithValue(preferencesStoreProvider, std::shared_ptr<PreferencesStore>(prefs));
        // The inner function reads `system` each time it is called, not when the override is made,
        // so a test can change `f.system` afterwards and the next lookup sees it.
        c->overrideWith(systemLanguagesProvider, [this](Ref) { return std::function<QStringList()>([this] { return system; }); });
    }
    bool loaded()
    {
        // Waits until both the theme and the locale notifiers report a finished load; qWaitFor
        // returns false when its time runs out, which the callers' QVERIFY turns into a failure.
        return QTest::qWaitFor([&] { return c->notifier(themeModeProvider)->loaded() && c->notifier(localeProvider)->loaded(); });
    }
    QString language() { return c->read(lProvider)->localeName(); }
};

} // namespace

class TestPreferences : public QObject {
    Q_OBJECT
private slots:
    // Only the exact lower-case names "light", "system" and "dark" are read back; a missing key,
    // another letter case or any other text leaves the default, dark.
    void storedTheme_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("mode");
        QTest::newRow("absent") << QVariant() << "dark";
        QTest::newRow("light") << QVariant(QStringLiteral("light")) << "light";
        QTest::newRow("system") << QVariant(QStringLiteral("system")) << "system";
        QTest::newRow("dark") << QVariant(QStringLiteral("dark")) << "dark";
        QTest::newRow("other letter case") << QVariant(QStringLiteral("Light")) << "dark";
        QTest::newRow("other text") << QVariant(QStringLiteral("sepia")) << "dark";
    }
    void storedTheme()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, mode);
        Fixture f;
        // For the "absent" row nothing is inserted, so value() at the end returns an invalid
        // QVariant and still compares equal to `stored`.
        if (stored.isValid())
            f.prefs->values.insert(QStringLiteral("sovra.themeMode"), stored);
        // The first frame is dark whatever is stored.
        QCOMPARE(f.c->read(themeModeProvider).modeName(), QStringLiteral("dark"));
        QVERIFY(f.loaded());
        QCOMPARE(f.c->read(themeModeProvider).modeName(), mode);
        QCOMPARE(f.prefs->values.value(QStringLiteral("sovra.themeMode")), stored); // loading writes nothing
    }

    // Only "az", "tr", "en", "ru" and "system" are accepted as stored; capitals, a region suffix
    // or an unsupported code read as the default "az", the same as an absent or empty value.
    void storedLanguage_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("code"); // "system": follow the system
        QTest::newRow("absent") << QVariant() << "az";
        QTest::newRow("empty") << QVariant(QString()) << "az";
        QTest::newRow("tr") << QVariant(QStringLiteral("tr")) << "tr";
        QTest::newRow("en") << QVariant(QStringLiteral("en")) << "en";
        QTest::newRow("system") << QVariant(QStringLiteral("system")) << "system";
        QTest::newRow("capitals") << QVariant(QStringLiteral("TR")) << "az";
        QTest::newRow("unsupported") << QVariant(QStringLiteral("de")) << "az";
        QTest::newRow("with country") << QVariant(QStringLiteral("ru_RU")) << "az";
    }
    void storedLanguage()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, code);
        Fixture f;
        if (stored.isValid())
            f.prefs->values.insert(QStringLiteral("sovra.locale"), stored);
        // Before the load finishes the locale is "az" whatever is stored.
        QCOMPARE(f.c->read(localeProvider).codeName(), QStringLiteral("az"));
        QVERIFY(f.loaded());
        QCOMPARE(f.c->read(localeProvider).codeName(), code);
    }

    // A valid choice takes effect in memory at once and is written to the store; an invalid one
    // changes neither.
    void settingStoresTheValue()
    {
        Fixture f;
        QVERIFY(f.loaded());
        auto theme = f.c->notifier(themeModeProvider);
        theme->set(QStringLiteral("light"));
        QCOMPARE(f.c->read(themeModeProvider).mode, ThemeMode::light); // at once
        // Checked without waiting: with the in-memory store the write has landed by the time set()
        // returns.
        QCOMPARE(f.prefs->values.value(QStringLiteral("sovra.themeMode")).toString(), QStringLiteral("light"));
        theme->set(QStringLiteral("Dark")); // not a mode name: ignored
        QCOMPARE(f.c->read(themeModeProvider).mode, ThemeMode::light);
        // setMode returns a task; running it waits for the store write.
        run(theme->setMode(ThemeMode::system));
        QCOMPARE(f.prefs->values.value(QStringLiteral("sovra.themeMode")).toString(), QStringLiteral("system"));

        auto locale = f.c->notifier(localeProvider);
        // Following the system is stored as the text "system" while the locale itself has no code.
        locale->set(QStringLiteral("system"));
        QCOMPARE(f.prefs->values.value(QStringLiteral("sovra.locale")).toString(), QStringLiteral("system"));
        QVERIFY(!f.c->read(localeProvider).code);
        locale->set(QStringLiteral("tr"));
        QCOMPARE(f.prefs->values.value(QStringLiteral("sovra.locale")).toString(), QStringLiteral("tr"));
        // "de" is not supported: the locale stays "tr" and the stored "tr" is not overwritten.
        locale->set(QStringLiteral("de"));
        QCOMPARE(f.c->read(localeProvider).codeName(), QStringLiteral("tr"));
        QCOMPARE(f.prefs->values.value(QStringLiteral("sovra.locale")).toString(), QStringLiteral("tr"));
    }

    void choiceBeforeLoadIsKept()
    {
        Fixture f;
        f.prefs->values.insert(QStringLiteral("sovra.themeMode"), QStringLiteral("system"));
        f.prefs->values.insert(QStringLiteral("sovra.locale"), QStringLiteral("ru"));
        // With `holding` set the memory store keeps its reads unanswered until release(), so the
        // choices below are made while both loads are still pending.
        f.prefs->holding = true;
        auto theme = f.c->notifier(themeModeProvider);
        auto locale = f.c->notifier(localeProvider);
        // Calling notifier() above started the two loads; waiting for two held reads proves
        // neither has finished before the choices are made.
        QVERIFY(QTest::qWaitFor([&] { return f.prefs->heldCount() == 2; })); // both loads are under way
        theme->set(QStringLiteral("light"));
        locale->set(QStringLiteral("en"));
        f.prefs->release();
        QVERIFY(f.loaded());
        // The choices made during the load win over the stored "system" and "ru", both in memory
        // and in the store.
        QCOMPARE(f.c->read(themeModeProvider).mode, ThemeMode::light);
        QCOMPARE(f.c->read(localeProvider).codeName(), QStringLiteral("en"));
        QCOMPARE(f.prefs->values.value(QStringLiteral("sovra.themeMode")).toString(), QStringLiteral("light"));
        QCOMPARE(f.prefs->values.value(QStringLiteral("sovra.locale")).toString(), QStringLiteral("en"));
    }

    // With the store failing, a stored "light" is never read and a write is never stored, but the
    // chosen mode still applies in memory and setMode does not throw.
    void storeFailures()
    {
        Fixture f;
        f.prefs->values.insert(QStringLiteral("sovra.themeMode"), QStringLiteral("light"));
        f.prefs->failReads = true;
        f.prefs->failWrites = true;
        QVERIFY(f.loaded());
        QCOMPARE(f.c->read(themeModeProvider).mode, ThemeMode::dark); // a failed read leaves the initial value
        run(f.c->notifier(themeModeProvider)->setMode(ThemeMode::system));
        QCOMPARE(f.c->read(themeModeProvider).mode, ThemeMode::system); // in effect for this run
        QCOMPARE(f.prefs->values.value(QStringLiteral("sovra.themeMode")).toString(), QStringLiteral("light"));
    }

    // The system list is walked in its own order and the first supported language wins. Script,
    // region, an underscore form and an encoding suffix are all reduced to the language part; the
    // retired "iw" becomes "he", which is unsupported, so the walk moves on to "tr". With nothing
    // supported, or only "C", the result is "az".
    void systemLanguageWalk_data()
    {
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QString>("language");
        QTest::newRow("German then Russian") << QStringList{"de-DE", "ru-RU"} << "ru";
        QTest::newRow("German and French") << QStringList{"de-DE", "fr"} << "az";
        QTest::newRow("system order wins") << QStringList{"en-GB", "tr-TR"} << "en";
        QTest::newRow("script and region") << QStringList{"az-Latn-AZ"} << "az";
        QTest::newRow("underscore form") << QStringList{"ru_RU.UTF-8"} << "ru";
        QTest::newRow("retired code") << QStringList{"iw-IL", "tr"} << "tr";
        QTest::newRow("none") << QStringList{} << "az";
        QTest::newRow("C locale") << QStringList{"C"} << "az";
    }
    void systemLanguageWalk()
    {
        QFETCH(QStringList, system);
        QFETCH(QString, language);
        QCOMPARE(resolveLanguage(std::nullopt, system), language);
        // An explicit choice overrides the system list whatever it holds.
        QCOMPARE(resolveLanguage(QStringLiteral("tr"), system), QStringLiteral("tr"));
        QCOMPARE(languageCodeOfTag(QStringLiteral("iw_IL")), QStringLiteral("he"));
    }

    // The listener counts changes of the language in use; the load of an absent choice keeps "az",
    // so only the switches to "ru" and then "tr" are heard, giving 2.
    void languageInUse()
    {
        Fixture f;
        f.system = {QStringLiteral("de-DE"), QStringLiteral("ru-RU")};
        int heard = 0;
        auto sub = f.c->listen(lProvider, [&] { ++heard; });
        QCOMPARE(f.language(), QStringLiteral("az"));
        QVERIFY(f.loaded());
        f.c->notifier(localeProvider)->set(QStringLiteral("system"));
        // flush() is called before each read so the language derived from the new choice is in
        // place.
        f.c->flush();
        QCOMPARE(f.language(), QStringLiteral("ru"));
        f.c->notifier(localeProvider)->set(QStringLiteral("tr"));
        f.c->flush();
        QCOMPARE(f.language(), QStringLiteral("tr"));
        QCOMPARE(heard, 2);
        // The system's languages are read again when the choice changes.
        f.system = {QStringLiteral("en")};
        // Choosing "system" again makes the lookup call the Fixture's function once more, which
        // now returns {"en"}.
        f.c->notifier(localeProvider)->set(QStringLiteral("system"));
        f.c->flush();
        QCOMPARE(f.language(), QStringLiteral("en"));
    }

    // The first Fixture lives in an inner scope so its container and file store are gone before
    // QSettings opens the same file; a second Fixture then loads the values back from it.
    void settingsFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.ini"));
        {
            Fixture f;
            // Replacing the memory store before anything is read makes the load come from the
            // settings file.
            f.c->overrideWithValue(preferencesStoreProvider,
                                   std::shared_ptr<PreferencesStore>(std::make_shared<SettingsPreferencesStore>(path)));
            QVERIFY(f.loaded());
            run(f.c->notifier(themeModeProvider)->setMode(ThemeMode::light));
            // choose(std::nullopt) means follow the system, which the file records as the text
            // "system".
            run(f.c->notifier(localeProvider)->choose(std::nullopt));
        }
        QSettings raw(path, QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("sovra.themeMode")).toString(), QStringLiteral("light"));
        QCOMPARE(raw.value(QStringLiteral("sovra.locale")).toString(), QStringLiteral("system"));

        Fixture again;
        again.c->overrideWithValue(preferencesStoreProvider,
                                   std::shared_ptr<PreferencesStore>(std::make_shared<SettingsPreferencesStore>(path)));
        QVERIFY(again.loaded());
        QCOMPARE(again.c->read(themeModeProvider).mode, ThemeMode::light);
        QVERIFY(!again.c->read(localeProvider).code);

        // Flags keep their type through the file.
        SettingsPreferencesStore store(path);
        run(store.writeBool(QStringLiteral("sovra.notify.sounds"), false));
        // A fresh store over the same file reads false back as a bool; a key never written reads
        // as no value.
        QCOMPARE(run(SettingsPreferencesStore(path).readBool(QStringLiteral("sovra.notify.sounds"))), std::optional<bool>(false));
        QVERIFY(!run(store.readBool(QStringLiteral("sovra.notify.newMail"))));
    }

    void viewModels()
    {
        // What the views bind to: the theme's view model and the language singleton, each
        // following the stored choice and changing it.
        Fixture f;
        QVERIFY(f.loaded());
        ThemeSettingsModel theme(*f.c);
        QSignalSpy modeChanged(&theme, &ThemeSettingsModel::modeChanged);
        QCOMPARE(theme.mode(), QStringLiteral("dark"));
        theme.setMode(QStringLiteral("light"));
        f.c->flush();
        QCOMPARE(theme.mode(), QStringLiteral("light"));
        // One change of mode emits modeChanged once.
        QCOMPARE(modeChanged.count(), 1);
        theme.setMode(QStringLiteral("sepia")); // not a mode: ignored
        f.c->flush();
        QCOMPARE(theme.mode(), QStringLiteral("light"));

        I18nBridge i18n(f.c.get());
        QSignalSpy choiceChanged(&i18n, &I18nBridge::choiceChanged);
        i18n.setLanguage(QStringLiteral("system"));
        f.c->flush();
        QCOMPARE(i18n.choice(), QStringLiteral("system"));
        i18n.setLanguage(QStringLiteral("tr"));
        f.c->flush();
        QCOMPARE(i18n.choice(), QStringLiteral("tr"));
        QCOMPARE(i18n.language(), QStringLiteral("tr"));
        // Two changes of choice, to "system" and then to "tr", give two choiceChanged signals.
        QCOMPARE(choiceChanged.count(), 2);
    }
};

// The test runs under a QCoreApplication, whose event loop qWaitFor and the awaited tasks use.
QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
