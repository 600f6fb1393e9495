// undo-shots: renders the undo bar and an outcome's bar into PNG files so that they can be
// looked at, in the dark and the light palette, narrow (390) and wide (1200).
//
//   undo-shots [output folder] [widths…]
#include "L.h"
#include "core/i18n/LocaleProviders.h"
#include "core/widgets/states/SnackHost.h"
#include "features/scheduled/UndoSend.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

#include "ShotsProgram.h"

#include <cstdio>

using namespace sovra;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The output folder is the first argument, else UNDO_SHOTS_OUT; mkpath's result is not
    // checked, so an unwritable folder only shows up when a picture fails to save.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(UNDO_SHOTS_OUT);
    QDir().mkpath(out);

    state::Container container;
    state::Container::setApp(&container);
    const std::shared_ptr<const L> l = container.read(lProvider);
    SnackHost &host = *container.read(snackHostProvider);

    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/undo-test/UndoShotsWindow.qml"));
    if (!window)
        return 1;

    // A session that only counts: nothing here reaches a service.
    auto session = std::make_shared<UndoSendSession>(nullptr, ScheduledMessage(), 10);
    // The session is ticked three times before any shot, so every "counting" picture shows it
    // after the same three ticks.
    for (int i = 0; i < 3; ++i)
        session->tick();

    auto showUndo = [&] {
        SnackRequest bar;
        bar.key = QStringLiteral("undo-send-bar");
        bar.text = l->schedSending();
        bar.actionLabel = l->undoUndo();
        bar.persistent = true;
        bar.content = QUrl(QStringLiteral("qrc:/Sovra/Compose/UndoCountdown.qml"));
        // The countdown content receives the session as a plain QObject pointer; `session` lives
        // in main until the end, so the pointer stays valid through every shot.
        bar.contentData = QVariantMap{{QStringLiteral("session"), QVariant::fromValue<QObject *>(session.get())},
                                      {QStringLiteral("label"), l->schedSending()}};
        host.show(std::move(bar));
    };
    // The failure bar has no key and no content, and its text is fixed English rather than a
    // localised string.
    auto showFailed = [&] {
        SnackRequest bar;
        bar.text = QStringLiteral("The recipient's mailbox is full and the message could not be delivered.");
        bar.actionLabel = l->undoOpen();
        bar.persistent = true;
        host.show(std::move(bar));
    };

    int written = 0;
    // The widths come from the command line, else 390 and 1200; each width gives two palettes
    // times two bars, so the defaults write 8 pictures.
    for (const int width : sovra::testing::shotWidths(argc, argv, {390, 1200})) {
        for (const char *mode : {"dark", "light"}) {
            for (const auto &[name, show] : {std::pair<const char *, std::function<void()>>{"counting", showUndo},
                                             std::pair<const char *, std::function<void()>>{"failed", showFailed}}) {
                window->setProperty("mode", QString::fromLatin1(mode));
                window->setWidth(width);
                window->setHeight(240);
                show();
                // The 300 ms wait lets the window lay out and render the bar before it is grabbed.
                QTest::qWait(300);
                const QImage image = window->grabWindow();
                const QString file = QStringLiteral("%1/undo-%2-%3-%4.png")
                                         .arg(out, QString::fromLatin1(name), QString::fromLatin1(mode),
                                              width < 1000 ? QStringLiteral("narrow") : QStringLiteral("wide"));
                // The first null grab or failed save exits with 1; pictures already written stay
                // on disk.
                if (image.isNull() || !image.save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    return 1;
                }
                ++written;
            }
        }
    }
    host.hide();
    std::printf("%d pictures in %s\n", written, qPrintable(out));
    return 0;
}
