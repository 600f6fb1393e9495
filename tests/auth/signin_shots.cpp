// signin-shots: renders the sign-in, registration and two-step screens into PNG files so
// that they can be looked at, driven through the stand-in services like a user would.
//
//   signin-shots [output folder [width ...]]
//
// For every scene, in the dark and the light palette, wide (1280) and narrow (420) or at
// the widths given, it writes <scene>-<palette>-<width>.png.
#include "SignInHarness.h"
#include "features/auth/SignInSupport.h"

#include "core/auth/AuthController.h"
#include "core/i18n/LocaleProviders.h"
#include "core/theme/Fonts.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include "ShotsProgram.h"
#include <QTest>

#include <cmath>
#include <cstdio>
#include <functional>

using sovra::test::SignInHarness;

namespace {

// Drives the loaded QML window for the scenes below. It finds items by objectName in the window's
// visual tree, sets their properties, invokes their methods, and polls the auth controller's
// state. Every scene gets the one instance by reference, so all state between pictures lives in
// the harness and the window.
class Shots {
public:
    Shots(SignInHarness &harness, QQuickWindow *window) : h(harness), win(window) {}

    QObject *find(const char *name) const { return findIn(win->contentItem(), QString::fromLatin1(name)); }
    // Searches depth-first: the item itself first, then each child in order. With two items of the
    // same name, the first one met in that order is returned. If nothing matches, the result is
    // nullptr.
    static QObject *findIn(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QObject *found = findIn(child, name))
                return found;
        return nullptr;
    }
    // The window's "stage" property as a string. Scenes compare it with "loggedOut" and
    // "loggedIn".
    QString stage() const { return win->property("stage").toString(); }
    // QTest::qWaitFor keeps processing events and re-checks cond until it holds or ms (10 s by
    // default) run out. It returns whether cond became true.
    bool waitFor(const std::function<bool()> &cond, int ms = 10000) { return QTest::qWaitFor(cond, ms); }
    // Waits until the controller's state no longer reports busy, that is, until the request a
    // submit started has finished.
    bool idle()
    {
        return waitFor([&] { return !auth()->state().busy; });
    }
    // A missing item is only reported on stderr. The scene carries on, so a renamed item shows up
    // as a wrong picture rather than an exit.
    void set(const char *name, const char *property, const QVariant &value)
    {
        if (QObject *o = find(name))
            o->setProperty(property, value);
        else
            std::fprintf(stderr, "no item %s\n", name);
    }
    // Invokes the method by name through the meta-object system, so it must be a slot, an
    // invokable or a QML function of the found object.
    void call(const char *name, const char *method)
    {
        if (QObject *o = find(name))
            QMetaObject::invokeMethod(o, method);
        else
            std::fprintf(stderr, "no item %s\n", name);
    }
    // Looked up in the harness container on each call, not cached.
    std::shared_ptr<sovra::AuthController> auth() { return h.container().notifier(sovra::authControllerProvider); }

    // Brings the harness and the window back to a fresh signed-out login screen before a scene.
    // Scripted replies are cleared and the store is unlocked first, so the restart and reset below
    // are not hit by what the previous scene left behind.
    void reset()
    {
        h.clearScripted();
        h.lockStore(false);
        // Only a scene like signin-restore-failed leaves a restore error behind. Clearing it takes
        // a full restart and a wait for loggedOut before the session can be reset.
        if (auth()->state().restoreError) {
            h.restartSession();
            waitFor([&] { return !auth()->state().restoreError && stage() == QLatin1String("loggedOut"); });
        }
        h.resetSession();
        waitFor([&] { return h.sessionIsClean(); });
        // Bumping "generation" is followed by a wait until a loginScreen item can be found again,
        // so each scene starts from a newly built screen.
        win->setProperty("generation", win->property("generation").toInt() + 1);
        waitFor([&] { return find("loginScreen") != nullptr; });
        // A short pause so the new screen settles before the scene changes it.
        QTest::qWait(50);
    }
    // Fills both fields and submits the login screen, then waits until the controller is no longer
    // busy. Callers that expect a stage change still wait for it themselves.
    void signIn(const QString &email, const QString &password)
    {
        set("emailField", "text", email);
        set("passwordField", "text", password);
        call("loginScreen", "submit");
        idle();
    }

    SignInHarness &h;
    QQuickWindow *win;
};

// name is the prefix of the file names. prepare runs once for each palette and width, always after
// the window has been resized.
struct Scene {
    const char *name;
    std::function<void(Shots &)> prepare;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The first argument, or the SIGNIN_SHOTS_OUT default, is the output folder. mkpath also
    // creates missing parent folders.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(SIGNIN_SHOTS_OUT);
    QDir().mkpath(out);
    // Widths come from the remaining arguments, with 1280 and 420 as the default.
    const QList<int> widths = sovra::testing::shotWidths(argc, argv, {1280, 420});

    SignInHarness harness;
    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/signin-shots/ShotsWindow.qml"));
    // A window that fails to load ends the program with status 1 before any picture.
    if (!window)
        return 1;
    Shots s(harness, window);
    // The harness's first session restore must reach loggedOut before the first scene's reset.
    s.waitFor([&] { return s.stage() == QLatin1String("loggedOut"); });
    sovra::state::Container &c = harness.container();
    // Sets the locale provider's language by code. Every scene sets its own, so the pictures do
    // not depend on the order of the scenes.
    auto language = [&](const char *code) { c.notifier(sovra::localeProvider)->set(QString::fromLatin1(code)); };

    const QList<Scene> scenes = {
        {"signin", [&](Shots &s) {
             language("az");
             // Set before reset, so the rebuilt login screen finds the remembered address.
             harness.rememberEmail(QStringLiteral("nurlan@nurlan-tikinti.az"));
             s.reset();
         }},
        // The keyboard's focus ring: Tab from the address field to the password's eye button,
        // and on to the submit button in the second picture.
        {"signin-focus", [&](Shots &s) {
             language("en");
             harness.rememberEmail(QStringLiteral("nurlan@nurlan-tikinti.az"));
             s.reset();
             // Tabbing starts only once the address field holds focus; the wait gives up after 3
             // s.
             s.waitFor([&] { return s.find("emailField")->property("activeFocus").toBool(); }, 3000);
             QTest::keyClick(s.win, Qt::Key_Tab);
             QTest::keyClick(s.win, Qt::Key_Tab);
         }},
        {"signin-focus-submit", [&](Shots &s) {
             language("en");
             s.reset();
             s.waitFor([&] { return s.find("emailField")->property("activeFocus").toBool(); }, 3000);
             // Three presses, one more than signin-focus, move the ring past the eye button to the
             // submit button.
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(s.win, Qt::Key_Tab);
         }},
        {"signin-field-error", [&](Shots &s) {
             language("en");
             s.reset();
             s.signIn(QStringLiteral("nurlan@nurlan-tikinti.az"), QStringLiteral("wrong"));
         }},
        {"signin-manager-error", [&](Shots &s) {
             language("ru");
             s.reset();
             // setMode takes a QVariant argument, so the enum value is passed as an int inside
             // one. helpOpen below opens the help over the error.
             QMetaObject::invokeMethod(s.find("loginScreen"), "setMode", Q_ARG(QVariant, int(sovra::SignInSupport::Corvana)));
             s.signIn(QStringLiteral("samir@xezer-dizayn.az"), QStringLiteral("wrong"));
             s.set("loginScreen", "helpOpen", true);
         }},
        {"signin-restore-failed", [&](Shots &s) {
             language("en");
             s.reset();
             // Locking the store and then restarting makes the restore fail. The next scene's
             // reset unlocks the store and restarts again.
             harness.lockStore(true);
             harness.restartSession();
             s.waitFor([&] { return s.auth()->state().restoreError.has_value(); });
             // Gives the failed-restore view time to appear after the error is set.
             QTest::qWait(100);
         }},
        // A session that ended names its address over the form, in a window 800 high.
        {"signin-session-ended", [&](Shots &s) {
             language("az");
             s.reset();
             s.signIn(QStringLiteral("nurlan@nurlan-tikinti.az"), QStringLiteral("sovra-demo-1"));
             s.waitFor([&] { return s.stage() == QLatin1String("loggedIn"); });
             // Ends the signed-in session from the controller directly. The wait then needs both
             // the loggedOut stage and a notice, since the notice is what the picture shows.
             s.auth()->sessionExpired();
             s.waitFor([&] { return s.stage() == QLatin1String("loggedOut") && s.auth()->state().notice.has_value(); });
             // Only this picture is 800 high; the next picture's callback sets the height again.
             s.win->setHeight(800);
         }},
        {"signin-local-checks", [&](Shots &s) {
             language("tr");
             s.reset();
             s.signIn(QStringLiteral("a@b.c"), QString());
         }},
        {"signin-adding", [&](Shots &s) {
             language("en");
             s.reset();
             s.signIn(QStringLiteral("nurlan@nurlan-tikinti.az"), QStringLiteral("sovra-demo-1"));
             s.waitFor([&] { return s.stage() == QLatin1String("loggedIn"); });
             // Starting to add an account while signed in brings a login screen back. The wait is
             // for that screen.
             s.auth()->beginAddAccount();
             s.waitFor([&] { return s.find("loginScreen") != nullptr; });
         }},
        {"register", [&](Shots &s) {
             language("en");
             s.reset();
             // The last name and the terms box are left alone and the password is "short", so the
             // submit runs with those gaps.
             s.call("loginScreen", "openRegistration");
             QTest::qWait(100);
             s.set("firstNameField", "text", QStringLiteral("Aynur"));
             s.set("registerEmailField", "text", QStringLiteral("nurlan@nurlan-tikinti.az"));
             s.set("phoneField", "text", QStringLiteral("+994 50 123 45 67"));
             s.set("registerPasswordField", "text", QStringLiteral("short"));
             s.call("registerScreen", "submit");
         }},
        {"register-server-error", [&](Shots &s) {
             language("az");
             s.reset();
             s.call("loginScreen", "openRegistration");
             QTest::qWait(100);
             s.set("firstNameField", "text", QStringLiteral("Aynur"));
             s.set("lastNameField", "text", QStringLiteral("Rzayeva"));
             s.set("registerEmailField", "text", QStringLiteral("aynur@example.az"));
             s.set("phoneField", "text", QStringLiteral("+994 50 123 45 67"));
             s.set("registerPasswordField", "text", QStringLiteral("long-enough"));
             s.set("termsBox", "checked", true);
             // Scripted before the submit, so the registration request gets the 503 and its
             // message. idle waits for that reply.
             harness.scriptJson(503, QStringLiteral("{\"status\":\"error\",\"message\":\"The service is being updated.\"}"));
             s.call("registerScreen", "submit");
             s.idle();
         }},
        {"twostep", [&](Shots &s) {
             language("en");
             s.reset();
             s.signIn(QStringLiteral("leyla@nurlan-tikinti.az"), QStringLiteral("sovra-demo-1"));
             s.waitFor([&] { return s.find("twoFactorScreen") != nullptr; });
             // Only three digits, so the screen shows a code still being typed.
             s.set("codeInput", "text", QStringLiteral("482"));
         }},
        {"twostep-wrong-code", [&](Shots &s) {
             language("az");
             s.reset();
             s.signIn(QStringLiteral("leyla@nurlan-tikinti.az"), QStringLiteral("sovra-demo-1"));
             s.waitFor([&] { return s.find("twoFactorScreen") != nullptr; });
             // Whichever of the two codes is not the current one: if totpNow is "000000" the code
             // is "111111", otherwise "000000". No submit is called; idle waits for whatever
             // entering the code starts.
             s.set("codeInput", "text", harness.totpNow() == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000"));
             s.idle();
         }},
        {"twostep-wait", [&](Shots &s) {
             language("en");
             s.reset();
             s.signIn(QStringLiteral("leyla@nurlan-tikinti.az"), QStringLiteral("sovra-demo-1"));
             s.waitFor([&] { return s.find("twoFactorScreen") != nullptr; });
             const QString wrong = harness.totpNow() == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
             // Six wrong codes in a row, each awaited, before the picture.
             for (int i = 0; i < 6; ++i) {
                 s.set("codeInput", "text", wrong);
                 s.idle();
             }
         }},
        {"twostep-recovery", [&](Shots &s) {
             language("ru");
             s.reset();
             s.signIn(QStringLiteral("leyla@nurlan-tikinti.az"), QStringLiteral("sovra-demo-1"));
             s.waitFor([&] { return s.find("twoFactorScreen") != nullptr; });
             // Switches the two-step screen from the code input to the recovery field that is
             // filled next.
             s.call("twoFactorScreen", "switchInput");
             s.set("recoveryField", "text", QStringLiteral("7KQ2-M9"));
         }},
        {"twostep-expired", [&](Shots &s) {
             language("tr");
             s.reset();
             // Scripted before signIn, so it is in place when the challenge is requested.
             harness.scriptChallenge(0, std::nan(""), true);
             s.signIn(QStringLiteral("leyla@nurlan-tikinti.az"), QStringLiteral("sovra-demo-1"));
             s.waitFor([&] { return s.find("twoFactorScreen") != nullptr; });
         }},
    };

    // One series writes every scene in the dark and the light palette at each width.
    sovra::testing::ShotSeries shots(window, out, widths, {QStringLiteral("dark"), QStringLiteral("light")});
    for (const Scene &scene : scenes) {
        // A false result ends the program with status 1. This callback always returns true.
        const bool taken = shots.shootEachPaletteAndWidth(QString::fromLatin1(scene.name), [&](const QString &mode, int width) {
            window->setProperty("mode", mode);
            window->setWidth(width);
            // The height follows the width: 1280 gives 900, 420 gives 1000.
            window->setHeight(width > 900 ? 900 : 1000);
            QTest::qWait(50);
            scene.prepare(s);
            // Lets the last change of the scene be drawn before the series takes the picture.
            QTest::qWait(300);
            return true;
        });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    // Leaves the harness signed out and clean before exit.
    harness.resetSession();
    s.waitFor([&] { return harness.sessionIsClean(); });
    return 0;
}
