// What every screenshot program shares: its window loaded as the client's views see it
// (bundled fonts, native text rendering, the Basic style under the project's controls, modules from resources),
// the widths asked for on the command line, and finding a named item in the window.
#pragma once

#include "core/theme/Fonts.h"

#include <QList>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QString>
#include <QUrl>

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
