// A window and an engine for timing views from their making to their first frame, and the
// paired run of a page against a plain baseline page.
#pragma once

#include "PairedRun.h"

#include "core/state/Container.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>

namespace bench {

/// The plainest page Qt Quick can show of a page's texts: a Flickable of `width` × `height`
/// with a Column of Text items (its `texts`). With `glyphs`, the page's icons follow as
/// AppIcon items of the icon font (its `glyphs`, names).
inline QByteArray plainPageQml(int width, int height, bool glyphs = false)
{
    QByteArray qml = "import QtQuick\n";
    if (glyphs)
        qml += "import Sovra\n";
    qml += "Flickable {\n"
           "    id: page\n"
           "    property var texts: []\n"
           "    property var glyphs: []\n"
           "    width: " + QByteArray::number(width) + "\n"
           "    height: " + QByteArray::number(height) + "\n"
           "    contentHeight: column.height\n"
           "    Column {\n"
           "        id: column\n"
           "        width: page.width\n"
           "        spacing: 6\n"
           "        Repeater {\n"
           "            model: page.texts\n"
           "            Text {\n"
           "                required property string modelData\n"
           "                width: column.width\n"
           "                text: modelData\n"
           "            }\n"
           "        }\n";
    if (glyphs)
        qml += "        Repeater {\n"
               "            model: page.glyphs\n"
               "            AppIcon {\n"
               "                required property string modelData\n"
               "                name: modelData\n"
               "                size: 22\n"
               "            }\n"
               "        }\n";
    qml += "    }\n}\n";
    return qml;
}

/// The application's container comes first, so that it outlives the engine and the window.
struct FrameStage {
    sovra::state::Container container;
    QQmlEngine engine;
    QQuickWindow window;

    /// As in the application, the window incubates what views make asynchronously, between
    /// its frames; an engine without a controller would make it at once.
    FrameStage() { engine.setIncubationController(window.incubationController()); }

    /// Waits for the window's next frame (at most five seconds).
    void nextFrame()
    {
        QEventLoop loop;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        window.update();
        loop.exec();
    }

    /// An item of `component` in the window.
    QQuickItem *make(QQmlComponent &component, const QVariantMap &initial = {})
    {
        auto *item = qobject_cast<QQuickItem *>(component.createWithInitialProperties(initial, engine.rootContext()));
        item->setParentItem(window.contentItem());
        return item;
    }

    /// The time (ns) from making an item of `component` to its first frame. `seen` looks at
    /// the item afterwards, untimed; then it goes, with everything it left to delete, and
    /// the emptied window is drawn, so that nothing of it runs in the next side's time. That
    /// frame also matters for fairness: the platform draws a requested frame only after a
    /// short idle wait from the first request (5 ms by default, as on the offscreen platform),
    /// and a request left by the removal would let the next side's making overlap that
    /// wait. Every side starts with no frame requested, so every side waits alike.
    /// With `made`, the clock runs on until `made` holds of the item (what the view makes
    /// after its first frame: frames are drawn meanwhile, as in the application) and the
    /// frame that shows it is out.
    double firstFrame(QQmlComponent &component, const QVariantMap &initial = {},
                      const std::function<void(QQuickItem *)> &seen = {},
                      const std::function<bool(QQuickItem *)> &made = {})
    {
        QElapsedTimer clock;
        clock.start();
        QQuickItem *item = make(component, initial);
        nextFrame();
        if (made) {
            while (!made(item) && clock.elapsed() < 10000)
                nextFrame();
            nextFrame();
        }
        const double ns = double(clock.nsecsElapsed());
        if (seen)
            seen(item);
        delete item;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        nextFrame();
        return ns;
    }
};

/// Times `subject` and `baseline` (made with `baselineInitial`) to their first frames in
/// every iteration, in alternating order, after one untimed frame of each (no iteration
/// loads a font or a glyph cache). `shows` checks the subject's item; false stops the run
/// with an error. With `made` (`baselineMade`), the subject's (baseline's) clock runs until
/// it holds of its item and that is drawn (see `firstFrame`). BENCH_GC=1 collects the
/// JavaScript heap after every iteration, untimed.
inline void pairedFirstFrames(benchmark::State &state, FrameStage &stage, QQmlComponent &subject,
                              QQmlComponent &baseline, const QVariantMap &baselineInitial,
                              const std::string &subjectName, const std::string &baselineName,
                              const std::function<bool(QQuickItem *)> &shows = {},
                              const std::function<bool(QQuickItem *)> &made = {},
                              const std::function<bool(QQuickItem *)> &baselineMade = {})
{
    for (QQmlComponent *c : {&subject, &baseline}) {
        std::unique_ptr<QQuickItem> warm(stage.make(*c, c == &baseline ? baselineInitial : QVariantMap{}));
        stage.nextFrame();
    }
    PairedRatios ratios;
    bool subjectFirst = true;
    const bool collectEachTime = qEnvironmentVariableIsSet("BENCH_GC");
    for (auto _ : state) {
        double s = 0, b = 0;
        bool shown = true;
        const auto subjectSide = [&] {
            s = stage.firstFrame(subject, {}, [&](QQuickItem *item) { shown = !shows || shows(item); }, made);
        };
        const auto baselineSide = [&] { b = stage.firstFrame(baseline, baselineInitial, {}, baselineMade); };
        if (subjectFirst) {
            subjectSide();
            baselineSide();
        } else {
            baselineSide();
            subjectSide();
        }
        subjectFirst = !subjectFirst;
        ratios.add(s, b);
        if (!shown) {
            state.SkipWithError("the page does not show what it should");
            break;
        }
        if (collectEachTime) {
            stage.engine.collectGarbage();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    ratios.report(state, subjectName, baselineName);
}

} // namespace bench
