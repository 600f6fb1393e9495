// sovra-gallery: renders the shared views into PNG files so that they can be looked at.
//
//   sovra-gallery [output folder]
//
// For every sheet, in the light and the dark palette, at 1280 and 420 logical pixels
// wide, it writes <sheet>-<palette>-<width>.png. Then, against the stand-in started in the
// same process, for every kind of session (a mailbox user, a manager with a mailbox open,
// the company session alone, a co-manager, a staff mailbox opened by a manager) the
// settings page and the profile tab: session-<kind>-<page|tab>-<palette>-<width>.png; and
// the signature editor at 899 and 900 pixels, either side of its two-column layout:
// session-manager-editor-<palette>-<width>.png. Animations are off, so the pictures are
// the static state of every view.
#include "GallerySessions.h"
#include "core/state/Container.h"
#include "core/theme/Fonts.h"

#include <QBuffer>
#include <QDir>
#include <QQmlContext>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlProperty>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

namespace {

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

/// A made-up photo for the avatar sample: a striped gradient as PNG bytes.
QByteArray samplePhoto()
{
    QImage image(96, 64, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor::fromHsv((x * 3 + y) % 360, 120, ((x / 8) % 2) ? 230 : 180));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// A made-up company logo: a wide green bar with a light mark, as PNG bytes.
QByteArray sampleLogo()
{
    QImage image(240, 72, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x7D, 0x32));
    p.drawRoundedRect(QRectF(0, 0, 240, 72), 14, 14);
    p.setBrush(QColor(0xC6, 0xFB, 0x4B));
    p.drawEllipse(QRectF(16, 16, 40, 40));
    p.fillRect(QRectF(72, 24, 140, 10), QColor(255, 255, 255, 230));
    p.fillRect(QRectF(72, 42, 96, 8), QColor(255, 255, 255, 160));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(SOVRA_GALLERY_OUT);
    QDir().mkpath(out);

    sovra::registerBundledFonts();
    sovra::useNativeTextRendering();
    sovra::state::Container container;
    sovra::state::Container::setApp(&container);
    // Before anything reads the container: the sessions' services and storage.
    gallery::Sessions sessions(container);
    if (!sessions.listening()) {
        std::fprintf(stderr, "the stand-in could not listen on loopback\n");
        return 1;
    }
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.rootContext()->setContextProperty(QStringLiteral("galleryPhoto"), samplePhoto());
    engine.rootContext()->setContextProperty(QStringLiteral("galleryLogo"), sampleLogo());
    engine.load(QUrl(QStringLiteral("qrc:/gallery/Gallery.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;

    const QStringList sheets = window->property("sheets").toStringList();
    int written = 0;
    for (const QString &sheet : sheets) {
        for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
            for (const int width : {1280, 420}) {
                window->setProperty("sheet", sheet);
                window->setProperty("mode", mode);
                window->setWidth(width);
                settle(60);
                const int height = std::max(200, window->property("contentHeight").toInt());
                window->setHeight(height);
                settle(120);
                const QImage image = window->grabWindow();
                const QString file = QStringLiteral("%1/%2-%3-%4.png").arg(out, sheet, mode).arg(width);
                if (image.isNull() || !image.save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    return 1;
                }
                ++written;
            }
        }
    }

    engine.load(QUrl(QStringLiteral("qrc:/gallery/SessionsWindow.qml")));
    auto *sessionWindow = qobject_cast<QQuickWindow *>(engine.rootObjects().last());
    if (!sessionWindow || sessionWindow == window)
        return 1;
    window->hide();
    const auto shoot = [&](const QString &kind, const QString &view, int width, int height) {
        for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
            sessionWindow->setProperty("mode", mode);
            sessionWindow->setProperty("view", view);
            sessionWindow->setWidth(width);
            sessionWindow->setHeight(height);
            sessionWindow->setProperty("generation", sessionWindow->property("generation").toInt() + 1);
            // The page's holders answer from the stand-in.
            settle(1200);
            const QImage image = sessionWindow->grabWindow();
            const QString file = QStringLiteral("%1/session-%2-%3-%4-%5.png").arg(out, kind, view, mode).arg(width);
            if (image.isNull() || !image.save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return false;
            }
            ++written;
        }
        return true;
    };
    for (const gallery::SessionKind &kind : gallery::sessionKinds()) {
        if (!sessions.open(kind))
            return 1;
        for (const QString &view : {QStringLiteral("page"), QStringLiteral("tab")})
            for (const int width : {1280, 420})
                if (!shoot(kind.name, view, width, 1400))
                    return 1;
        if (kind.name == QStringLiteral("manager"))
            for (const int width : {899, 900})
                if (!shoot(kind.name, QStringLiteral("editor"), width, 900))
                    return 1;
    }

    std::printf("%d pictures in %s\n", written, qPrintable(out));
    engine.clearComponentCache();
    sovra::state::Container::setApp(nullptr);
    return 0;
}
