// The graphics driver's load on a thread of its own: which plugins a module's qmldir
// names, and that the plugins and the driver are loaded once the load is waited for.
#include "main/DriverPreload.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QTest>

using namespace sovra;

class TestDriverPreload : public QObject {
    Q_OBJECT
private slots:
    void pluginsOfAQmldir_data()
    {
        QTest::addColumn<QByteArray>("qmldir");
        QTest::addColumn<QStringList>("plugins");
        QTest::newRow("plugin") << QByteArray("module QtQuick.Window\nplugin quickwindowplugin\n")
                                << QStringList{"/q/quickwindowplugin"};
        QTest::newRow("optional plugin") << QByteArray("optional plugin workerscriptplugin\nclassname X\n")
                                         << QStringList{"/q/workerscriptplugin"};
        QTest::newRow("a plugin's own folder is not followed")
            << QByteArray("plugin other sub/dir\n") << QStringList{"/q/other"};
        QTest::newRow("spaces and CRLF") << QByteArray("  plugin   spaced  \r\nplugin second\r\n")
                                         << QStringList{"/q/spaced", "/q/second"};
        QTest::newRow("no plugin") << QByteArray("module Only.Files\nFile 1.0 File.qml\ntypeinfo x.qmltypes\n")
                                   << QStringList{};
        QTest::newRow("a bare word") << QByteArray("plugin\noptional\n") << QStringList{};
    }
    void pluginsOfAQmldir()
    {
        QFETCH(QByteArray, qmldir);
        QFETCH(QStringList, plugins);
        QCOMPARE(DriverPreload::pluginsOf(QStringLiteral("/q"), qmldir), plugins);
    }

    void loadsThePluginsAndTheDriver()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("the driver is loaded ahead only under X11");
        const QString window = QDir(QLibraryInfo::path(QLibraryInfo::QmlImportsPath))
                                   .filePath(QStringLiteral("QtQuick/Window/quickwindowplugin"));
        DriverPreload preload;
        preload.start({QStringLiteral("QtQuick/Window"), QStringLiteral("No/Such/Module")});
        preload.start({QStringLiteral("QtQuick/Window")}); // a second start is ignored
        preload.finish();
        preload.finish();
        QPluginLoader loader(window);
        QVERIFY2(loader.isLoaded(), qPrintable(loader.fileName()));
        // The window's context is made as before, with the driver already in place.
        QOpenGLContext context;
        QVERIFY(context.create());
    }
};

QTEST_MAIN(TestDriverPreload)
#include "tst_driver_preload.moc"
