// What every screenshot program shares: its window loaded as the client's views see it
// (bundled fonts, native text rendering, the Basic style under the project's controls, modules from resources),
// the widths asked for on the command line, a scene taken in each palette at each width,
// and finding a named item in the window or closing one.
#pragma once

#include "core/theme/Fonts.h"

#include <QImage>
#include <QList>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <functional>

namespace sovra::testing {

/// Loads the program's window; null when it did not load.
inline QQuickWindow *loadShotsWindow(QQmlApplicationEngine &engine, const QString &url)
{
    registerBundledFonts();
    useNativeTextRendering();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(url));
    if (engine.rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(engine.rootObjects().first());
}

/// The widths given after the output folder, else `defaults`.
inline QList<int> shotWidths(int argc, char *argv[], QList<int> defaults)
{
    QList<int> widths;
    for (int i = 2; i < argc; ++i)
        if (const int w = QString::fromLocal8Bit(argv[i]).toInt(); w > 0)
            widths << w;
    return widths.isEmpty() ? defaults : widths;
}

/// Has the window make its screen anew (its `generation` counted up) and gives that screen's
/// view model (`screen.model`), null when there is none.
inline QObject *renewScreen(QQuickWindow *window)
{
    window->setProperty("generation", window->property("generation").toInt() + 1);
    auto *screen = window->property("screen").value<QObject *>();
    return screen ? screen->property("model").value<QObject *>() : nullptr;
}

/// Waits up to 8 s for the model's `view` to leave its first state (0, loading); says on
/// stderr when it did not ("<scene>: <what> did not settle") and goes on.
inline void waitForView(QObject *model, const char *scene, const char *what = "the list")
{
    if (!QTest::qWaitFor([&] { return model->property("view").toInt() != 0; }, 8000))
        std::fprintf(stderr, "%s: %s did not settle\n", scene, what);
}

/// `renewScreen`, then `waitForView` on its model; false when the screen has no model.
inline bool renewAndWaitForView(QQuickWindow *window, const char *scene)
{
    QObject *model = renewScreen(window);
    if (!model)
        return false;
    waitForView(model, scene);
    return true;
}

/// Has the window show its scene (`showScene()`) and gives it `ms` to be drawn; true.
inline bool showScene(QQuickWindow *window, int ms)
{
    QMetaObject::invokeMethod(window, "showScene");
    QTest::qWait(ms);
    return true;
}

/// Closes (`close()`) what the window's content holds under the name `name` (a sheet or
/// dialog a scene left open) and gives it `ms` to go.
inline void closeNamed(QQuickWindow *window, const QString &name, int ms = 300)
{
    for (QObject *child : window->contentItem()->findChildren<QObject *>(name, Qt::FindDirectChildrenOnly))
        QMetaObject::invokeMethod(child, "close");
    QTest::qWait(ms);
}

/// A program's pictures: its window, the folder they go to, the widths and the order of the
/// palettes, and how many were written so far.
class ShotSeries {
public:
    ShotSeries(QQuickWindow *window, QString folder, QList<int> widths,
               QStringList palettes = {QStringLiteral("light"), QStringLiteral("dark")})
        : m_window(window), m_folder(std::move(folder)), m_widths(std::move(widths)), m_palettes(std::move(palettes))
    {
    }

    /// Takes the scene `name` in each palette at each width: `prepare(palette, width)` sets the
    /// window up and shows the scene (false: it could not, and nothing more is taken), then the
    /// window is grabbed and saved as "<folder>/<name>-<palette>-<width>.png", then `after()`
    /// closes what the scene left open. False when a scene could not be shown or a picture not
    /// written (named on stderr).
    bool shootEachPaletteAndWidth(const QString &name, const std::function<bool(const QString &, int)> &prepare,
                                  const std::function<void()> &after = {})
    {
        for (const QString &palette : m_palettes) {
            for (const int width : m_widths) {
                if (!prepare(palette, width))
                    return false;
                const QImage image = m_window->grabWindow();
                const QString file = QStringLiteral("%1/%2-%3-%4.png").arg(m_folder, name, palette).arg(width);
                if (image.isNull() || !image.save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    return false;
                }
                ++m_written;
                if (after)
                    after();
            }
        }
        return true;
    }

    int written() const { return m_written; }

private:
    QQuickWindow *m_window;
    QString m_folder;
    QList<int> m_widths;
    QStringList m_palettes;
    int m_written = 0;
};

/// The first item named `name` in the tree under `item` (itself included).
inline QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findNamed(child, name))
            return found;
    return nullptr;
}

} // namespace sovra::testing
