#include "DriverPreload.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QOpenGLContext>
#include <QPluginLoader>

namespace sovra {

QStringList DriverPreload::pluginsOf(const QString &folder, const QByteArray &qmldir)
{
    QStringList plugins;
    for (const QByteArray &line : qmldir.split('\n')) {
        QList<QByteArray> words = line.simplified().split(' ');
        if (words.value(0) == "optional")
            words.removeFirst();
        if (words.size() >= 2 && words.first() == "plugin")
            plugins << QDir(folder).filePath(QString::fromUtf8(words.at(1)));
    }
    return plugins;
}

void DriverPreload::start(const QStringList &qtModules)
{
    if (m_thread.joinable() || QGuiApplication::platformName() != u"xcb")
        return;
    m_thread = std::thread([qtModules] {
        const QDir qml(QLibraryInfo::path(QLibraryInfo::QmlImportsPath));
        for (const QString &module : qtModules) {
            const QString folder = qml.filePath(module);
            QFile qmldir(QDir(folder).filePath(QStringLiteral("qmldir")));
            if (!qmldir.open(QIODevice::ReadOnly))
                continue;
            // Loaded as the QML engine loads them (a plugin loader, by the same path), so
            // that the engine finds them loaded, their instances made.
            for (const QString &plugin : pluginsOf(folder, qmldir.readAll())) {
                QPluginLoader loader(plugin);
                (void)loader.instance();
            }
        }
        // Making a context loads the driver; the context itself is not kept.
        QOpenGLContext context;
        (void)context.create();
    });
}

void DriverPreload::finish()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace sovra
