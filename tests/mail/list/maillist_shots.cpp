// maillist-shots: renders the mail list screen into PNG files so that it can be looked
// at: rows, a selection, a swipe, drafts with their schedule, the empty, filtered and
// failure views, in both palettes, at the list column's width and a wider one.
//
//   maillist-shots [output folder [width ...]]
//
// Writes <scene>-<palette>-<width>.png for every scene.
#include "MailListHarness.h"

#include "core/i18n/LocaleProviders.h"
#include "core/theme/Fonts.h"
#include "features/mail/MailListViewModel.h"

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

using sovra::test::MailListHarness;

namespace {

struct Scene {
    const char *name;
    const char *language;
    const char *folder;
    std::function<void()> before;                                 // scripts, before the screen is made
    std::function<void(QQuickItem *, sovra::MailListViewModel *)> after; // once the list has settled
};

/// Scrolls the list from `from` to `to` (shares of its scrollable length) in steps of
/// most of its height, as a hand would, so that rows are made and reused on the way.
void scrollTo(QQuickItem *list, double from, double to)
{
    if (!list)
        return;
    const auto length = [list] {
        return list->property("contentHeight").toDouble() - list->height();
    };
    const double origin = list->property("originY").toDouble();
    const double step = list->height() * 0.8 * (to > from ? 1 : -1);
    for (double y = origin + from * length(); to > from ? y < origin + to * length() : y > origin + to * length();
         y += step) {
        list->setProperty("contentY", y);
        QTest::qWait(5);
    }
    list->setProperty("contentY", origin + to * length());
    QTest::qWait(50);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(MAILLIST_SHOTS_OUT);
    QDir().mkpath(out);
    const QList<int> widths = sovra::testing::shotWidths(argc, argv, {392, 760});

    MailListHarness harness;
    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/maillist-shots/ShotsWindow.qml"));
    if (!window)
        return 1;

    const QList<Scene> scenes = {
        {"rows", "en", "inbox", {}, {}},
        {"rows-az", "az", "inbox", {}, {}},
        {"selection", "en", "inbox", {},
         [](QQuickItem *, sovra::MailListViewModel *vm) {
             vm->toggleSelect(vm->model()->rows()[1].uid());
             vm->toggleSelect(vm->model()->rows()[3].uid());
         }},
        {"swipe", "en", "inbox", {},
         [](QQuickItem *screen, sovra::MailListViewModel *) {
             auto *list = qobject_cast<QQuickItem *>(sovra::testing::findNamed(screen, QStringLiteral("mailList")));
             QQuickItem *first = nullptr, *second = nullptr;
             for (QQuickItem *item : list->property("contentItem").value<QQuickItem *>()->childItems()) {
                 if (auto *row = qobject_cast<QQuickItem *>(sovra::testing::findNamed(item, QStringLiteral("slider")))) {
                     if (item->property("index").toInt() == 1)
                         first = row;
                     if (item->property("index").toInt() == 3)
                         second = row;
                 }
             }
             if (first)
                 first->setX(140);
             if (second)
                 second->setX(-150);
         }},
        // Far down a fully loaded list, where rows made for other rows are reused.
        {"far", "en", "inbox", {},
         [](QQuickItem *screen, sovra::MailListViewModel *vm) {
             auto *list = qobject_cast<QQuickItem *>(sovra::testing::findNamed(screen, QStringLiteral("mailList")));
             for (int i = 0; i < 20 && vm->hasMore(); ++i) {
                 vm->loadMore();
                 QTest::qWaitFor([&] { return !vm->loadingMore(); }, 5000);
             }
             scrollTo(list, 0.0, 1.0);
             scrollTo(list, 1.0, 0.7);
         }},
        // The list scrolled, then another identity's list in the same view, scrolled.
        {"switched", "en", "inbox", {},
         [&](QQuickItem *screen, sovra::MailListViewModel *vm) {
             auto *list = qobject_cast<QQuickItem *>(sovra::testing::findNamed(screen, QStringLiteral("mailList")));
             vm->loadMore();
             QTest::qWaitFor([&] { return !vm->loadingMore(); }, 5000);
             scrollTo(list, 0.0, 0.6);
             harness.signIn();
             QTest::qWaitFor([&] { return !vm->loading() && vm->count() >= 40; }, 8000);
             QTest::qWait(200);
             scrollTo(list, 0.0, 0.5);
         }},
        // The keyboard's current row in the focus ring: the list reached by Tab, one row down.
        {"focus", "en", "inbox", {},
         [](QQuickItem *screen, sovra::MailListViewModel *) {
             auto *list = qobject_cast<QQuickItem *>(sovra::testing::findNamed(screen, QStringLiteral("mailList")));
             list->forceActiveFocus(Qt::TabFocusReason);
             QTest::keyClick(list->window(), Qt::Key_Down);
         }},
        {"attachments", "en", "inbox", {},
         [](QQuickItem *, sovra::MailListViewModel *vm) { vm->setFilter(sovra::MailFilter::Attachments); }},
        {"drafts", "en", "drafts", {}, {}},
        {"sent-ru", "ru", "sent", {}, {}},
        {"empty", "en", "Layihələr/Tender", [&] { harness.scriptList(QStringLiteral("Layihələr/Tender"), 0, 0, true); }, {}},
        {"filtered-empty", "en", "Layihələr/Tender",
         [&] { harness.scriptList(QStringLiteral("Layihələr/Tender"), 0, 0, true); },
         [](QQuickItem *, sovra::MailListViewModel *vm) { vm->setFilter(sovra::MailFilter::Unread); }},
        {"error", "en", "Layihələr", [&] { harness.scriptList(QStringLiteral("Layihələr"), 503); }, {}},
        {"banner", "en", "archive",
         [&] {
             harness.seedCache(QStringLiteral("archive"), 6);
             harness.scriptList(QStringLiteral("archive"), 503, 200);
         },
         {}},
        {"skeleton", "en", "spam", [&] { harness.scriptList(QStringLiteral("spam"), 0, 60000); }, {}},
    };

    sovra::testing::ShotSeries shots(window, out, widths, {QStringLiteral("dark"), QStringLiteral("light")});
    for (const Scene &scene : scenes) {
        const bool taken = shots.shootEachPaletteAndWidth(QString::fromLatin1(scene.name), [&](const QString &mode, int width) {
            // The last screen goes first, so that nothing of it loads under the new identity.
            window->setProperty("shown", false);
            QTest::qWait(20);
            harness.container().notifier(sovra::localeProvider)->set(QString::fromLatin1(scene.language));
            if (!harness.signIn()) {
                std::fprintf(stderr, "cannot sign in\n");
                return false;
            }
            if (scene.before)
                scene.before();
            window->setProperty("mode", mode);
            window->setWidth(width);
            window->setHeight(900);
            window->setProperty("folder", QString::fromUtf8(scene.folder));
            window->setProperty("shown", true);
            QTest::qWait(50);
            auto *screen = qobject_cast<QQuickItem *>(sovra::testing::findNamed(window->contentItem(), QStringLiteral("screen")));
            auto *vm = screen ? screen->property("mailList").value<sovra::MailListViewModel *>() : nullptr;
            if (!vm) {
                std::fprintf(stderr, "no screen\n");
                return false;
            }
            QTest::qWaitFor([&] { return vm->view() != sovra::MailListViewModel::Skeleton || QLatin1String(scene.name) == QLatin1String("skeleton"); }, 8000);
            if (scene.after) {
                scene.after(screen, vm);
                QTest::qWaitFor([&] { return !vm->loading(); }, 8000);
            }
            QTest::qWait(400); // photos and the last frame
            return true;
        });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    return 0;
}
