// The first frame's fonts, kept from one start to the next: which fonts a view's texts use,
// what is stored and read back, and what opening them skips.
#include "main/FirstFrameFonts.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace sovra;

// Each test starts with the kept file removed. Qt's test mode, switched on once in initTestCase,
// sends the cache location to a test folder, so the user's own cache is never touched.
class TestFirstFrameFonts : public QObject {
    Q_OBJECT

    QString file() const
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
            .filePath(QStringLiteral("first-frame-fonts"));
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Removing the file before every test makes kept() start empty, which keptForTheNextStart
    // checks first.
    void init() { QFile::remove(file()); }

    void theFontsOfAViewsTexts()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n"
                          "Item {\n"
                          "  Rectangle { Text { font.family: 'Noto Sans'; font.pixelSize: 20 } }\n"
                          "  Text { font.family: 'Noto Sans'; font.pointSize: 11; font.weight: 600 }\n"
                          "  Text { font.family: 'Noto Sans'; font.pixelSize: 20; text: 'same font' }\n"
                          "  TextInput { font.family: 'Noto Sans'; font.pixelSize: 13 }\n"
                          "}\n",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        const QStringList fonts = FirstFrameFonts::of(qobject_cast<QQuickItem *>(root.get()));
        // Four texts but three fonts: the two 20-pixel Noto Sans texts count as one, the Text
        // inside the Rectangle is still reached, and the TextInput counts too. The list keeps the
        // order in which each font is first met.
        QCOMPARE(fonts.size(), 3);
        QFont first;
        QVERIFY(first.fromString(fonts.at(0)));
        QCOMPARE(first.pixelSize(), 20);
        QFont second;
        QVERIFY(second.fromString(fonts.at(1)));
        QCOMPARE(second.pointSize(), 11);
        // A QML font.weight of 600 reads back as QFont::DemiBold.
        QCOMPARE(second.weight(), QFont::DemiBold);
        // A null root yields an empty list rather than failing.
        QVERIFY(FirstFrameFonts::of(nullptr).isEmpty());
    }

    void keptForTheNextStart()
    {
        QCOMPARE(FirstFrameFonts::kept(), QStringList{});
        // With nothing kept, open() opens nothing and returns 0.
        QCOMPARE(FirstFrameFonts::open(), 0);

        QFont body(QStringLiteral("Noto Sans"));
        body.setPointSize(11);
        QFont icon(QStringLiteral("Material Icons"));
        icon.setPixelSize(20);
        const QStringList fonts{body.toString(), icon.toString()};
        FirstFrameFonts::remember(fonts);
        QCOMPARE(FirstFrameFonts::kept(), fonts);
        // Nothing to keep leaves the last start's fonts in place.
        FirstFrameFonts::remember({});
        QCOMPARE(FirstFrameFonts::kept(), fonts);
        // open() returns how many kept fonts it opened, here both of the remembered two.
        QCOMPARE(FirstFrameFonts::open(), 2);
    }

    void openingSkipsWhatIsNoFont()
    {
        QVERIFY(QDir().mkpath(QFileInfo(file()).path()));
        QFile out(file());
        QVERIFY(out.open(QIODevice::WriteOnly));
        QFont body(QStringLiteral("Noto Sans"));
        body.setPointSize(11);
        // The file holds one font per line. The line that does not parse as a font and the empty
        // line are skipped, so only the one real font is opened.
        out.write("not a font\n\n" + body.toString().toUtf8() + "\n");
        out.close();
        QCOMPARE(FirstFrameFonts::open(), 1);
    }
};

QTEST_MAIN(TestFirstFrameFonts)
#include "tst_first_frame_fonts.moc"
