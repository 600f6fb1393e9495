// inbox-shots: renders the inbox shell into PNG files so that it can be looked at: the wide
// layout with a message open, the narrow layout, its folder drawer and its profile tab,
// in both palettes, in English and Azerbaijani.
//
//   inbox-shots [output folder [scene name part]]
//
// Writes <scene>-<language>-<palette>.png for every scene.
#include "InboxHarness.h"

#include "core/theme/Fonts.h"
#include "features/inbox/InboxNavigation.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include "ShotsProgram.h"
#include <QTest>

#include <cstdio>
#include <functional>

using inboxtest::InboxHarness;

namespace {

// One picture setup: its name goes into the file name and is what the second argument filters on,
// width and height are the window size in pixels, and the optional action runs on the shell after
// the first wait. An empty action means the shell is grabbed as it first settles.
struct Scene {
    const char *name;
    int width;
    int height;
    std::function<void(QQuickItem *shell)> after; // once the list has settled
};

// Invokes a QML method on the item by name and returns its QVariant result. With no valid argument
// the zero-argument form is invoked, so methods with and without a parameter share this helper. If
// the call cannot be made, the result stays an invalid QVariant, and a later value<QQuickItem *>()
// on it gives nullptr; the callers test for that.
QVariant call(QQuickItem *item, const char *method, const QVariant &arg = {})
{
    QVariant result;
    if (arg.isValid())
        QMetaObject::invokeMethod(item, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, arg));
    else
        QMetaObject::invokeMethod(item, method, Q_RETURN_ARG(QVariant, result));
    return result;
}

// Reads the shell's "nav" property as the navigation object. The scene actions call through the
// result without a null check, so the shell must expose this property.
sovra::InboxNavigation *navOf(QQuickItem *shell)
{
    return shell->property("nav").value<sovra::InboxNavigation *>();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Without a first argument the pictures go to the folder named by INBOX_SHOTS_OUT. mkpath also
    // creates missing parent folders and succeeds when the folder already exists.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(INBOX_SHOTS_OUT);
    QDir().mkpath(out);

    // Declared before the engine, so it is destroyed after the engine and the loaded window.
    InboxHarness harness;
    QQmlApplicationEngine engine;
    // If the window cannot be loaded, the program exits with code 1 before writing any picture.
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/inbox-shots/ShotsWindow.qml"));
    if (!window)
        return 1;

    // The second row opens, as a tap on it would.
    const auto openFirst = [](QQuickItem *shell) {
        // If the shell has no current list, nothing opens and the scene is grabbed as it is.
        if (auto *screen = call(shell, "currentList").value<QQuickItem *>())
            QMetaObject::invokeMethod(screen, "activate", Q_ARG(QVariant, 1), Q_ARG(QVariant, QStringLiteral("tap")));
    };

    // The open message's Delete, as a tap on it would: the service accepts it, or refuses it.
    const auto deleteOpen = [&harness](bool refused) {
        // Returns a scene action. The harness is captured by reference, which holds because both
        // the harness and the scenes live until main returns.
        return [&harness, refused](QQuickItem *shell) {
            QQuickItem *reader = sovra::testing::findNamed(shell, QStringLiteral("reader"));
            QQuickItem *button = reader ? sovra::testing::findNamed(reader, QStringLiteral("deleteButton")) : nullptr;
            if (!button) {
                std::fprintf(stderr, "no reader to delete from\n");
                return;
            }
            // The refusal is arranged before the click, so the move request that the click sends
            // gets the 403 answer and its message.
            if (refused)
                harness.refuseMoves(403, QStringLiteral("Read-only mailbox."));
            QMetaObject::invokeMethod(button, "clicked");
        };
    };
    // Chains two steps: it opens the second row, waits 1.5 s for the reader to appear, and then
    // runs the given action on the same shell.
    const auto openThen = [&](std::function<void(QQuickItem *)> then) {
        return [openFirst, then](QQuickItem *shell) {
            openFirst(shell);
            QTest::qWait(1500);
            then(shell);
        };
    };

    // A message with a program attached arrives; it opens and its attachment is tapped: the
    // client refuses to save or open it and says why.
    const auto refusedAttachment = [&harness](QQuickItem *shell) {
        QNetworkAccessManager net;
        QNetworkRequest request(harness.server().baseUrl().resolved(QUrl(QStringLiteral("/api/v1/_probe/mail/deliver"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const QJsonObject body{{QStringLiteral("email"), harness.activeEmail()},
                               {QStringLiteral("subject"), QStringLiteral("Ölçü proqramı")},
                               {QStringLiteral("attachment"), QStringLiteral("olcu-proqrami.exe")}};
        QNetworkReply *reply = net.post(request, QJsonDocument(body).toJson());
        // Waits at most 5000 ms, processing events meanwhile so that the reply can finish. The
        // result is not checked.
        QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000);
        reply->deleteLater();
        auto *screen = call(shell, "currentList").value<QQuickItem *>();
        if (!screen) {
            std::fprintf(stderr, "no list\n");
            return;
        }
        QMetaObject::invokeMethod(screen, "refresh");
        QTest::qWait(1500);
        QMetaObject::invokeMethod(screen, "activate", Q_ARG(QVariant, 0), Q_ARG(QVariant, QStringLiteral("tap")));
        QTest::qWait(1500);
        QQuickItem *reader = sovra::testing::findNamed(shell, QStringLiteral("reader"));
        QQuickItem *name = reader ? sovra::testing::findNamed(reader, QStringLiteral("attachmentName")) : nullptr;
        // The tappable row is found by climbing from the attachment's name label to the first
        // ancestor whose meta-object declares an activated() signal. If there is no such ancestor,
        // nothing is tapped and only a message is printed.
        QQuickItem *row = name ? name->parentItem() : nullptr;
        while (row && row->metaObject()->indexOfSignal("activated()") < 0)
            row = row->parentItem();
        if (!row) {
            std::fprintf(stderr, "no attachment to tap\n");
            return;
        }
        // Invoking a signal by name emits it, which runs the row's handler as a real tap would.
        QMetaObject::invokeMethod(row, "activated");
    };

    // The scheduled list, then the action panel of its second row.
    const auto openScheduledActions = [](QQuickItem *shell) {
        // Switches to the "@scheduled" folder, waits, and then asks the scheduledRows view for the
        // delegate at index 3. itemAtIndex gives null when that delegate does not exist; in that
        // case a message is printed and the scene is grabbed without the panel.
        call(shell, "pickFolder", QStringLiteral("@scheduled"));
        QTest::qWait(1500);
        QQuickItem *screen = sovra::testing::findNamed(shell, QStringLiteral("scheduledListScreen"));
        QQuickItem *rows = screen ? sovra::testing::findNamed(screen, QStringLiteral("scheduledRows")) : nullptr;
        QQuickItem *row = nullptr;
        if (rows)
            QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 3));
        if (row)
            call(screen, "openScheduledActions", row->property("message"));
        else
            std::fprintf(stderr, "no scheduled row\n");
    };

    // Twelve scenes: the wide ones at 1280×800 and the narrow ones at 420×860.
    const QList<Scene> scenes = {
        {"wide", 1280, 800, openFirst},
        {"wide-moved", 1280, 800, openThen(deleteOpen(false))},
        {"wide-move-refused", 1280, 800, openThen(deleteOpen(true))},
        {"wide-attachment-refused", 1280, 800, refusedAttachment},
        {"narrow", 420, 860, {}},
        {"narrow-drawer", 420, 860,
         [](QQuickItem *shell) {
             if (QObject *drawer = shell->findChild<QObject *>(QStringLiteral("drawerPanel")))
                 QMetaObject::invokeMethod(drawer, "open");
         }},
        {"narrow-profile", 420, 860, [](QQuickItem *shell) { navOf(shell)->go(sovra::InboxNavigation::Profile); }},
        {"wide-more", 1280, 800, [](QQuickItem *shell) { navOf(shell)->go(sovra::InboxNavigation::More); }},
        {"wide-scheduled", 1280, 800, [](QQuickItem *shell) { call(shell, "pickFolder", QStringLiteral("@scheduled")); }},
        {"narrow-scheduled", 420, 860, [](QQuickItem *shell) { call(shell, "pickFolder", QStringLiteral("@scheduled")); }},
        {"wide-scheduled-actions", 1280, 800, openScheduledActions},
        {"narrow-scheduled-actions", 420, 860, openScheduledActions},
    };
    // An optional second argument keeps the scenes whose name contains it.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    // The language loop is outermost, then the scene, then the palette, so each scene that passes
    // the filter gives four files (2 languages × 2 palettes). The counter counts only saved
    // pictures.
    int written = 0;
    for (const char *language : {"en", "az"}) {
        for (const Scene &scene : scenes) {
            if (!only.isEmpty() && !QString::fromLatin1(scene.name).contains(only))
                continue;
            for (const char *mode : {"dark", "light"}) {
                // Each picture starts again from scratch. The window is hidden, there is a 20 ms
                // wait, the language is set, and only then does start sign both mailboxes in
                // again.
                window->setProperty("shown", false);
                QTest::qWait(20);
                harness.setLanguage(QString::fromLatin1(language));
                // Any sign-in failure ends the whole run with code 1; pictures already written
                // stay on disk.
                if (!harness.start({QStringLiteral("aysel@nurlan-tikinti.az"), QStringLiteral("nurlan@nurlan-tikinti.az")})) {
                    std::fprintf(stderr, "cannot sign in\n");
                    return 1;
                }
                window->setProperty("mode", QString::fromLatin1(mode));
                // The palette and the size are set while the window is hidden, before it is shown
                // again.
                window->resize(scene.width, scene.height);
                window->setProperty("shown", true);
                QTest::qWait(50);
                // The shell is looked up by object name under the window's content item, 50 ms
                // after showing. Without it the run stops with code 1.
                QQuickItem *shell = sovra::testing::findNamed(window->contentItem(), QStringLiteral("shell"));
                if (!shell) {
                    std::fprintf(stderr, "no shell\n");
                    return 1;
                }
                // The list, the folders and the photos.
                QTest::qWait(1500);
                // The action's extra 1200 ms wait lets its effect reach the screen before the
                // grab.
                if (scene.after) {
                    scene.after(shell);
                    QTest::qWait(1200);
                }
                // Grabs the current frame. For example, the scene "wide" in Azerbaijani with the
                // light palette becomes <out>/wide-az-light.png.
                const QImage image = window->grabWindow();
                const QString file = QStringLiteral("%1/%2-%3-%4.png")
                                         .arg(out, QString::fromLatin1(scene.name), QString::fromLatin1(language),
                                              QString::fromLatin1(mode));
                if (!image.save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    return 1;
                }
                ++written;
            }
        }
    }
    // With no filter this reports 48 pictures (12 scenes × 4).
    std::printf("%d pictures in %s\n", written, qPrintable(out));
    return 0;
}
