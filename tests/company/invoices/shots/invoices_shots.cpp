// invoices-shots: renders the invoices page and the invoice sheet into PNG files so that
// they can be looked at, against the stand-in.
//
//   invoices-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, narrow (420) and wide (1280), it
// writes <scene>-<palette>-<width>.png. The scenes: every invoice, the unpaid ones, the
// empty form of a filter, a failed first load, the sheet of an unpaid invoice and that of
// a paid one.
#include "../InvoicesHarness.h"

#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>

#include <cstdio>

using namespace sovra;

namespace {

struct Scene {
    const char *name;
    int filter = 0; // InvoiceFilter
    QString scene = QStringLiteral("list");
    int invoiceId = 0;
    int status = 0;
    QString body;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(INVOICES_SHOTS_OUT);
    QDir().mkpath(out);

    invoicestest::InvoicesHarness harness;
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("Invoices"), &harness);
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/invoices-shots/InvoicesShotsWindow.qml"));
    if (!window)
        return 1;

    const QList<Scene> scenes = {
        {"all"},
        {"unpaid", 1},
        {"empty", 3, QStringLiteral("list"), 0, 200, QStringLiteral(R"({"invoices":[]})")},
        {"failed", 0, QStringLiteral("list"), 0, 503, QStringLiteral(R"({"message":"Billing is not available now."})")},
        {"sheet-unpaid", 0, QStringLiteral("sheet"), 9003},
        {"sheet-paid", 0, QStringLiteral("sheet"), 9001},
    };
    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {420, 1280}));
    for (const Scene &scene : scenes) {
        const bool taken = shots.shootEachPaletteAndWidth(
            QString::fromLatin1(scene.name),
            [&](const QString &mode, int width) {
                if (!harness.start(QStringLiteral("manager"))) {
                    std::fprintf(stderr, "%s: could not sign in\n", scene.name);
                    return false;
                }
                harness.answer(QStringLiteral("/api/mobile/invoices"), scene.status, scene.body);
                window->setProperty("mode", mode);
                window->setProperty("filter", scene.filter);
                window->setProperty("scene", scene.scene);
                window->setProperty("invoiceId", scene.invoiceId);
                window->setWidth(width);
                window->setHeight(800);
                return sovra::testing::renewAndWaitForView(window, scene.name) && sovra::testing::showScene(window, 1200);
            },
            // The sheet goes with the scene.
            [&] { sovra::testing::closeNamed(window, QStringLiteral("invoiceSheetHost")); });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    return 0;
}
