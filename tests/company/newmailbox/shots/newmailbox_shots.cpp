// newmailbox-shots: renders the new-mailbox form into PNG files so that it can be looked at.
//
//   newmailbox-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, narrow (420: the sheet) and wide
// (1200: the dialog), it writes <scene>-<palette>-<width>.png.
#include "QuickTestApp.h"
#include "ShotsProgram.h"

#include "core/errors/ApiError.h"
#include "features/company/mailboxes/NewMailbox.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

using namespace sovra;

namespace {

// The three states pictured: filled values, filled values refused by the service on submit, and
// values that fail the form's own checks.
enum class Scene { filled, refused, invalid };

struct Shot {
    const char *name;
    Scene scene;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The first argument names the output folder; without one the build-time default is used, and
    // mkpath creates it with any missing parents.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(NEWMAILBOX_SHOTS_OUT);
    QDir().mkpath(out);
    auto container = sovratest::makeQuickTestApp();

    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/newmailbox-shots/NewMailboxShotsWindow.qml"));
    // A window that fails to load ends the run with exit code 1 before any picture is written.
    if (!window)
        return 1;

    const Shot shots[] = {{"filled", Scene::filled}, {"refused", Scene::refused}, {"invalid", Scene::invalid}};
    sovra::testing::ShotSeries series(window, out, sovra::testing::shotWidths(argc, argv, {420, 1200}));
    for (const Shot &shot : shots) {
        // Shared by both callbacks, so the closing callback can close the sheet the preparing one
        // opened.
        QObject *sheet = nullptr;
        const bool taken = series.shootEachPaletteAndWidth(
            QString::fromLatin1(shot.name),
            [&](const QString &mode, int width) {
                window->setProperty("mode", mode);
                window->setWidth(width);
                // Wide shots get a taller window: 1200 gives 900, 420 gives 860.
                window->setHeight(width > 600 ? 900 : 860);
                QTest::qWait(50);
                QMetaObject::invokeMethod(window, "openForm");
                // The waits let the window apply mode and size, then open the sheet, before its
                // properties are read.
                QTest::qWait(100);
                sheet = window->property("sheet").value<QObject *>();
                auto *view = sheet ? sheet->property("formView").value<QQuickItem *>() : nullptr;
                auto *form = view ? qobject_cast<NewMailboxFormModel *>(view->property("form").value<QObject *>()) : nullptr;
                // If the sheet, its view or its form cannot be reached, the series is not taken
                // and the program exits with code 1.
                if (!form)
                    return false;
                // Submitting runs the form's checks, so the blank in the local part and the short
                // password show their messages.
                if (shot.scene == Scene::invalid) {
                    form->setLocalPart(QStringLiteral("nigar quliyeva"));
                    form->setPassword(QStringLiteral("short"));
                    form->beginSubmit();
                } else {
                    form->setName(QStringLiteral("Nigar Quliyeva"));
                    form->setPosition(QStringLiteral("Mühasib"));
                    form->setQuotaMb(5120);
                }
                // Here the refusal names local_part, so the form shows that message under the
                // address and the server message in the banner.
                if (shot.scene == Scene::refused) {
                    form->beginSubmit();
                    form->failWith(ApiError(ApiErrorKind::server, QStringLiteral("The mail service is busy. Try again."),
                                            std::nullopt, 503,
                                            ApiError::FieldErrors{{QStringLiteral("local_part"),
                                                                   {QStringLiteral("This address is already taken.")}}}));
                }
                QTest::qWait(400);
                return true;
            },
            [&] {
                // Closing after each shot lets the next palette and width open a fresh sheet
                // through openForm.
                QMetaObject::invokeMethod(sheet, "close");
                QTest::qWait(100);
            });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", series.written(), qPrintable(out));
    // Clears the container's app before the container is destroyed at return.
    state::Container::setApp(nullptr);
    return 0;
}
