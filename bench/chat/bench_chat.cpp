// The chat thread's cost next to the plainest list Qt Quick can show.
//
//   Paired_ThreadFirstScreen: the thread's rows built from 2,000 messages (a tenth of them
//              voice messages, over three days, in runs of both sides) and the thread's
//              list (600 by 900, in a window) laid out at its end with the screen's own
//              delegate (day pill, bubble on its painted shape, message meta, voice bubble),
//              against a QStringListModel of the same 2,000 texts in a ListView of the same
//              size with a wrapping Text delegate, also at its end. Both are made and laid
//              out in every iteration, in alternating order; the counters are the ratios
//              (median and 10th/90th percentiles of the iterations' own ratios).
//   Model_Build: the thread's rows alone, from the same 2,000 messages.
//
// Time is wall-clock time on the interface thread; run with QT_QPA_PLATFORM=offscreen (the
// default here) so that no window is shown. BENCH_GC=1 collects the JavaScript heap after
// every iteration, untimed.
#include "PairedRun.h"

#include "core/api/models/JsonRead.h"
#include "core/auth/AuthController.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/Container.h"
#include "core/storage/PreferencesStore.h"
#include "core/storage/ProtectedStore.h"
#include "core/storage/SecureStore.h"
#include "core/theme/Fonts.h"
#include "features/chat/ChatThreadContent.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStringListModel>

#include <memory>

using namespace sovra;

namespace {

constexpr int kMessages = 2000;
const QString kMe = QStringLiteral("nurlan@nurlan-tikinti.az");
const QString kPeer = QStringLiteral("leyla@nurlan-tikinti.az");

/// 2,000 messages over three days, oldest first, a minute or two apart: runs of one to
/// four messages of a side, every tenth a voice message, texts of one to three lines.
QList<ChatMessage> conversation()
{
    static const QString texts[] = {
        QStringLiteral("Salam, necəsiniz?"),
        QStringLiteral("Sabah saat doqquzda obyektdə görüşək, beton qəbulunu birlikdə yoxlayaq."),
        QStringLiteral("Oldu"),
        QStringLiteral("Aktı və çertyojları axşama qədər göndərəcəyəm, zəhmət olmasa baxıb fikirlərinizi bildirin; "
                       "cümə gününə qədər yekunlaşdırmalıyıq."),
        QStringLiteral("Təşəkkür edirəm!"),
        QStringLiteral("Podratçı ilə danışdım, materiallar çərşənbə axşamı gələcək."),
    };
    QList<ChatMessage> out;
    out.reserve(kMessages);
    const QDateTime end = QDateTime::currentDateTimeUtc();
    const qint64 span = 3LL * 24 * 3600 - 3600;
    bool mine = false;
    int runLeft = 0;
    for (int i = 0; i < kMessages; ++i) {
        if (runLeft == 0) {
            mine = !mine;
            runLeft = 1 + (i * 7) % 4;
        }
        --runLeft;
        ChatMessage::Fields f;
        f.id = 5000 + i;
        f.from = mine ? kMe : kPeer;
        f.to = mine ? kPeer : kMe;
        // As the records hold a date the service sent (an instant converted to local time).
        f.createdAt = json::toDate(QJsonValue(end.addSecs(-span + span * i / kMessages).toString(Qt::ISODate)));
        f.isRead = true;
        if (i % 10 == 9) {
            f.kind = QStringLiteral("voice");
            f.audioUrl = QStringLiteral("/chat-file/%1").arg(f.id);
            f.durationMs = 2000 + (i * 37) % 20000;
        } else {
            f.body = texts[i % 6];
        }
        out << ChatMessage(std::move(f));
    }
    return out;
}

const char *kThreadListQml = R"(
import QtQuick
import Sovra.Chat
ThreadMessages {
    width: 600
    height: 900
}
)";

const char *kPlainListQml = R"(
import QtQuick
ListView {
    width: 600
    height: 900
    delegate: Text {
        required property string display
        width: ListView.view.width
        wrapMode: Text.Wrap
        text: display
    }
}
)";

/// The QML engine, a window to put the lists in, and a container like the application's
/// (signed out, storage in memory) so that the bubbles find their holders.
struct Stage {
    state::Container container;
    QQmlEngine engine;
    QQuickWindow window;
    QQmlComponent threadList{&engine};
    QQmlComponent plainList{&engine};

    Stage()
    {
        container.overrideWith(secureStoreProvider, [](state::Ref) {
            return std::make_shared<SecureStore>(std::make_shared<MemoryProtectedStore>());
        });
        container.overrideWithValue(preferencesStoreProvider,
                                    std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        container.overrideWithValue(mailApiBaseProvider, QStringLiteral("http://127.0.0.1:9/api/v1"));
        state::Container::setApp(&container);
        container.notifier(localeProvider)->set(QStringLiteral("en"));
        container.notifier(authControllerProvider);
        registerBundledFonts();
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(600, 900);
        threadList.setData(kThreadListQml, QUrl(QStringLiteral("qrc:/bench/ThreadList.qml")));
        plainList.setData(kPlainListQml, QUrl(QStringLiteral("qrc:/bench/PlainList.qml")));
        if (threadList.isError() || plainList.isError())
            qFatal("%s%s", qPrintable(threadList.errorString()), qPrintable(plainList.errorString()));
        QCoreApplication::processEvents();
    }
    ~Stage() { state::Container::setApp(nullptr); }

    /// A list from `component` over `model`, laid out in the window at its end.
    QQuickItem *showAtEnd(QQmlComponent &component, QAbstractItemModel *model)
    {
        auto *list = qobject_cast<QQuickItem *>(component.beginCreate(engine.rootContext()));
        list->setProperty("model", QVariant::fromValue(model));
        list->setParentItem(window.contentItem());
        component.completeCreate();
        QMetaObject::invokeMethod(list, "forceLayout");
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        return list;
    }
};

Stage *stage = nullptr;

int delegatesOf(QQuickItem *list)
{
    return int(list->property("contentItem").value<QQuickItem *>()->childItems().size());
}

/// The list has made its last row: it shows its end.
bool showsLast(QQuickItem *list)
{
    QQuickItem *last = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, last),
                              Q_ARG(int, list->property("count").toInt() - 1));
    return last != nullptr;
}

void Paired_ThreadFirstScreen(benchmark::State &state)
{
    const QList<ChatMessage> messages = conversation();
    QStringList texts;
    for (const ChatMessage &m : messages)
        texts << m.body();
    // One list of each kind stays shown throughout, as other views keep the application's
    // fonts in use: every iteration lays out text, none loads a font.
    QObject keep;
    ChatThreadContent shownContent(&keep);
    shownContent.applyLoad(shownContent.beginLoad(), ChatThread{messages, kMe});
    QStringListModel shownStrings(texts);
    std::unique_ptr<QQuickItem> shownThread(stage->showAtEnd(stage->threadList, shownContent.rows()));
    std::unique_ptr<QQuickItem> shownPlain(stage->showAtEnd(stage->plainList, &shownStrings));

    bench::Alternating turns;
    bench::PairedRatios ratios;
    int threadDelegates = 0, plainDelegates = 0;
    const bool collectEachTime = qEnvironmentVariableIsSet("BENCH_GC");
    for (auto _ : state) {
        std::unique_ptr<QObject> owner;
        std::unique_ptr<ChatThreadContent> content;
        std::unique_ptr<QStringListModel> strings;
        QQuickItem *threadView = nullptr;
        QQuickItem *plainView = nullptr;
        const auto [t, p] = turns.time(
            [&] {
                owner = std::make_unique<QObject>();
                content = std::make_unique<ChatThreadContent>(owner.get());
                content->applyLoad(content->beginLoad(), ChatThread{messages, kMe});
                threadView = stage->showAtEnd(stage->threadList, content->rows());
            },
            [&] {
                strings = std::make_unique<QStringListModel>(texts);
                plainView = stage->showAtEnd(stage->plainList, strings.get());
            });
        ratios.add(t, p);
        threadDelegates = delegatesOf(threadView);
        plainDelegates = delegatesOf(plainView);
        if (!showsLast(threadView) || !showsLast(plainView))
            state.SkipWithError("a list does not show its last row");
        delete threadView;
        delete plainView;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (collectEachTime)
            stage->engine.collectGarbage();
    }
    ratios.report(state, "thread", "plainlist");
    state.counters["thread_delegates"] = threadDelegates;
    state.counters["plain_delegates"] = plainDelegates;
}
BENCHMARK(Paired_ThreadFirstScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// The thread's rows alone, from the same 2,000 messages: sides, day pills and tails.
void Model_Build(benchmark::State &state)
{
    const QList<ChatMessage> messages = conversation();
    for (auto _ : state) {
        QObject owner;
        ChatThreadContent content(&owner);
        content.applyLoad(content.beginLoad(), ChatThread{messages, kMe});
        benchmark::DoNotOptimize(content.rows()->rowCount());
    }
}
BENCHMARK(Model_Build)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    Stage s;
    stage = &s;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stage = nullptr;
    return 0;
}
