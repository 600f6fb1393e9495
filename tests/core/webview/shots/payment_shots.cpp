// payment-shots: renders the payment dialog into PNG files so that it can be looked at.
//
//   payment-shots [output folder [width ...]]
//
// For both outcomes of the hand-off (the browser opened; it did not and the address was
// copied), in the light and the dark palette, narrow (420) and wide (1280), it writes
// <outcome>-<palette>-<width>.png.
#include "core/webview/PaymentWebView.h"

#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>
#include <memory>

using namespace sovra;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(PAYMENT_SHOTS_OUT);
    QDir().mkpath(out);

    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/payment-shots/PaymentShotsWindow.qml"));
    if (!window)
        return 1;
    QQuickItem *page = sovra::testing::findNamed(window->contentItem(), QStringLiteral("page"));
    if (!page)
        return 1;

    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {420, 1280}));
    for (const bool opened : {true, false}) {
        const bool taken = shots.shootEachPaletteAndWidth(
            QString::fromLatin1(opened ? "opened" : "copied"),
            [&](const QString &mode, int width) {
                window->setProperty("mode", mode);
                window->setWidth(width);
                window->setHeight(760);
                auto host = std::make_shared<QuickPaymentDialogHost>(page);
                // Answered by the close after the picture; the answer is not looked at.
                [](std::shared_ptr<QuickPaymentDialogHost> host, bool opened) -> QCoro::Task<void> {
                    co_await host->showDialog(opened, [] {});
                }(host, opened);
                QTest::qWait(600);
                return sovra::testing::findNamed(window->contentItem(), QStringLiteral("paymentDialogBackground")) != nullptr;
            },
            [&] { sovra::testing::closeNamed(window, QStringLiteral("paymentDialog")); });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    return 0;
}
