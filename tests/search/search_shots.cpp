// search-shots: renders the search screen's states into PNG files so that they can be
// looked at: the prompt, results (also cut short), loading, nothing found and a failure,
// in the dark and the light palette, as a narrow page with its own field (420) and
// embedded in the wide layout's list column under the host's field (392).
//
//   search-shots [output folder]
#include "SearchHarness.h"

#include "core/theme/Fonts.h"
#include "features/search/MailSearchModel.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include "ShotsProgram.h"
#include <QTest>

#include <cstdio>
#include <functional>

using searchtest::SearchHarness;

namespace {

// One picture subject: the stem of its file name, the interface language set before it is
// prepared, and a callback that brings a freshly reset screen into the state to be shown.
struct Scene {
    const char *name;
    const char *language;
    /// Runs on the screen's view model; returns once the screen shows what is wanted.
    std::function<void(SearchHarness &, QObject *screen, sovra::MailSearchModel &)> prepare;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The first argument names the output folder; without it the built-in SEARCH_SHOTS_OUT is
    // used, and mkpath creates any missing parent folders.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(SEARCH_SHOTS_OUT);
    QDir().mkpath(out);

    // The harness and the mail row are set up before the QML window is loaded.
    SearchHarness harness;
    SearchHarness::provideMailRow();
    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/search-test/ShotsWindow.qml"));
    if (!window)
        return 1;

    // Every wait is capped at 10 seconds; the scenes ignore the result, so a timeout still
    // produces a picture of whatever is on screen at that moment.
    auto waitFor = [](const std::function<bool()> &cond) { return QTest::qWaitFor(cond, 10000); };
    // The visible field is found by its object name and given the text, so the picture shows what
    // was typed; the model then gets the same query, and the helper waits until a search has run
    // and is no longer loading.
    auto typed = [&](QObject *screen, sovra::MailSearchModel &search, const QString &text) {
        if (QObject *field = sovra::testing::findNamed(qobject_cast<QQuickItem *>(screen), QStringLiteral("searchField")))
            field->setProperty("text", text);
        search.setQuery(text);
        waitFor([&] { return search.ran() && !search.loading(); });
    };

    const QList<Scene> scenes = {
        {"prompt", "en", [&](SearchHarness &, QObject *, sovra::MailSearchModel &) {}},
        {"results", "en", [&](SearchHarness &, QObject *s, sovra::MailSearchModel &m) { typed(s, m, QStringLiteral("layihe")); }},
        {"results-az", "az", [&](SearchHarness &, QObject *s, sovra::MailSearchModel &m) { typed(s, m, QStringLiteral("smeta")); }},
        {"truncated", "ru", [&](SearchHarness &, QObject *s, sovra::MailSearchModel &m) { typed(s, m, QStringLiteral("nurlan")); }},
        {"loading", "en", [&](SearchHarness &h, QObject *s, sovra::MailSearchModel &m) {
             // A 5000 ms delay keeps the answer pending well past the 400 ms wait before the grab;
             // the helper `typed` is not used here because it would wait for loading to end.
             h.setDelay(5000);
             if (QObject *field = sovra::testing::findNamed(qobject_cast<QQuickItem *>(s), QStringLiteral("searchField")))
                 field->setProperty("text", QStringLiteral("layihe"));
             m.start(QStringLiteral("layihe"));
         }},
        {"more", "en", [&](SearchHarness &h, QObject *s, sovra::MailSearchModel &m) {
             // The first page is fetched at normal speed, and only then are answers slowed, so the
             // page-2 request started by scrolling the list to its end stays pending while
             // `loadingMore` is true.
             typed(s, m, QStringLiteral("layihe"));
             h.setDelay(5000);
             if (QObject *list = sovra::testing::findNamed(qobject_cast<QQuickItem *>(s), QStringLiteral("searchResults")))
                 QMetaObject::invokeMethod(list, "positionViewAtEnd");
             waitFor([&] { return m.loadingMore(); });
         }},
        {"empty", "en", [&](SearchHarness &, QObject *s, sovra::MailSearchModel &m) { typed(s, m, QStringLiteral("zzqq")); }},
        {"error", "tr", [&](SearchHarness &h, QObject *s, sovra::MailSearchModel &m) {
             // The failure is set before the query is typed, so the very first answer fails with
             // status 503 and this message.
             h.failWith(503, QStringLiteral("Arama şu anda çalışmıyor."));
             typed(s, m, QStringLiteral("layihe"));
         }},
    };

    int written = 0;
    for (const Scene &scene : scenes) {
        for (const char *mode : {"dark", "light"}) {
            for (const bool embedded : {false, true}) {
                // A reset before every picture keeps a delay or failure set by one scene out of
                // the next; for example, the 5000 ms delay of "loading" would otherwise also slow
                // "more".
                harness.reset();
                harness.setLanguage(QString::fromLatin1(scene.language));
                window->setProperty("mode", QString::fromLatin1(mode));
                window->setProperty("embedded", embedded);
                // An embedded screen is 392 wide and a narrow page 420; the height is 860 for
                // both.
                window->setWidth(embedded ? 392 : 420);
                window->setHeight(860);
                // After the generation is raised and 100 ms have passed, the screen and its model
                // are looked up again rather than kept from the previous round; if either is
                // missing, the program exits with 1.
                window->setProperty("generation", window->property("generation").toInt() + 1);
                QTest::qWait(100);
                auto *screen = qobject_cast<QQuickItem *>(sovra::testing::findNamed(window->contentItem(), QStringLiteral("screen")));
                auto *search = screen ? screen->property("search").value<sovra::MailSearchModel *>() : nullptr;
                if (!search) {
                    std::fprintf(stderr, "no search screen\n");
                    return 1;
                }
                scene.prepare(harness, screen, *search);
                QTest::qWait(400);
                const QImage image = window->grabWindow();
                // For example, "results" in the dark palette embedded gives
                // search-results-dark-wide.png; 8 scenes × 2 palettes × 2 layouts make 32 files.
                const QString file = QStringLiteral("%1/search-%2-%3-%4.png")
                                         .arg(out, QString::fromLatin1(scene.name), QString::fromLatin1(mode),
                                              embedded ? QStringLiteral("wide") : QStringLiteral("narrow"));
                if (image.isNull() || !image.save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    return 1;
                }
                ++written;
            }
        }
    }
    std::printf("%d pictures in %s\n", written, qPrintable(out));
    harness.reset();
    return 0;
}
