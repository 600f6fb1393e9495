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
//   Paired_PollUnchanged: a poll's answer that equals the 2,000 messages shown (a tenth of
//              them voice messages, over three days) parsed into records and applied to the
//              thread's content, against the parse alone. Such an answer changes no row: the
//              benchmark stops with an error when the rows' model sends any signal.
//
// Time is wall-clock time on the interface thread; run with QT_QPA_PLATFORM=offscreen (the
// default here) so that no window is shown. BENCH_GC=1 collects the JavaScript heap after
// every iteration, untimed.
#include "ListStage.h"
#include "PairedRun.h"

#include "core/api/models/JsonRead.h"
#include "core/state/Container.h"
#include "features/chat/ChatThreadContent.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
struct Stage : benchcommon::ListStage {
    Stage() : ListStage(QSize(600, 900), kThreadListQml, kPlainListQml) {}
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
    std::unique_ptr<QQuickItem> shownThread(stage->show(stage->ownList, shownContent.rows(), true));
    std::unique_ptr<QQuickItem> shownPlain(stage->show(stage->plainList, &shownStrings, true));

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
                threadView = stage->show(stage->ownList, content->rows(), true);
            },
            [&] {
                strings = std::make_unique<QStringListModel>(texts);
                plainView = stage->show(stage->plainList, strings.get(), true);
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

// --- polls -----------------------------------------------------------------------------------

const QString kPollPeer = QStringLiteral("rashad@nurlan-tikinti.az");

/// The service's answer to a thread's load: `n` messages, oldest first, two minutes apart
/// (so 2,000 span about three days), every tenth a voice message, the sides taking turns in
/// runs of one to three.
QByteArray threadAnswer(int n)
{
    const QDateTime newest = QDateTime::currentDateTimeUtc();
    QJsonArray data;
    for (int i = 0; i < n; ++i) {
        const bool mine = (i / 3 + i % 2) % 2 == 0;
        const bool voice = i % 10 == 7;
        QJsonObject m{{QStringLiteral("id"), 10000 + i},
                      {QStringLiteral("from"), mine ? kMe : kPollPeer},
                      {QStringLiteral("to"), mine ? kPollPeer : kMe},
                      {QStringLiteral("body"), voice ? QString()
                                                     : QStringLiteral("Salam, sabah sahədə görüşək? Beton işləri "
                                                                      "cədvəl üzrə gedir, mesaj %1.")
                                                           .arg(i)},
                      {QStringLiteral("kind"), voice ? QStringLiteral("voice") : QStringLiteral("text")},
                      {QStringLiteral("created_at"),
                       newest.addSecs(-120LL * (n - i)).toString(Qt::ISODateWithMs)},
                      {QStringLiteral("is_read"), i < n - 3}};
        if (voice) {
            m.insert(QStringLiteral("audio_url"), QStringLiteral("/api/v1/chat-file/%1").arg(10000 + i));
            m.insert(QStringLiteral("duration_ms"), 2000 + 37 * i % 9000);
        } else {
            m.insert(QStringLiteral("audio_url"), QJsonValue::Null);
            m.insert(QStringLiteral("duration_ms"), QJsonValue::Null);
        }
        data.append(m);
    }
    const QJsonObject envelope{{QStringLiteral("data"), data},
                               {QStringLiteral("meta"), QJsonObject{{QStringLiteral("me"), kMe}}}};
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

/// As the service client reads the answer: the envelope, a record per message, the own
/// address.
ChatThread parseThread(const QByteArray &bytes)
{
    const QJsonObject envelope = QJsonDocument::fromJson(bytes).object();
    const QJsonArray data = envelope.value(QStringLiteral("data")).toArray();
    ChatThread out;
    out.messages.reserve(data.size());
    for (const QJsonValue &v : data)
        if (v.isObject())
            out.messages.append(ChatMessage::parse(v.toObject()));
    out.me = envelope.value(QStringLiteral("meta")).toObject().value(QStringLiteral("me")).toString();
    return out;
}

/// Counts every signal of a list model that tells a view something changed.
struct SignalCount {
    int n = 0;
    explicit SignalCount(KeyedListModelBase *model)
    {
        auto bump = [this] { ++n; };
        QObject::connect(model, &QAbstractItemModel::dataChanged, model, bump);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model, bump);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, bump);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, model, bump);
        QObject::connect(model, &QAbstractItemModel::modelReset, model, bump);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, model, bump);
        QObject::connect(model, &KeyedListModelBase::countChanged, model, bump);
    }
};

void Paired_PollUnchanged(benchmark::State &state)
{
    const QByteArray answer = threadAnswer(kMessages);
    QObject owner;
    ChatThreadContent content(&owner);
    content.applyLoad(content.beginLoad(), parseThread(answer));
    if (content.rows()->count() != kMessages) {
        state.SkipWithError("the first answer was not shown whole");
        return;
    }
    SignalCount emitted(content.rows());
    bench::Alternating turns;
    bench::PairedRatios ratios;
    for (auto _ : state) {
        ChatThreadContent::Applied applied = ChatThreadContent::Applied::Dropped;
        std::size_t parsed = 0;
        const auto [poll, parse] = turns.time(
            [&] { applied = content.applyLoad(content.beginLoad(), parseThread(answer)); },
            [&] {
                const ChatThread thread = parseThread(answer);
                parsed = std::size_t(thread.messages.size());
            });
        benchmark::DoNotOptimize(parsed);
        ratios.add(poll, parse);
        if (applied != ChatThreadContent::Applied::Same) {
            state.SkipWithError("the poll was not taken as the same list");
            return;
        }
    }
    if (emitted.n != 0) {
        state.SkipWithError("an unchanged poll sent a model signal");
        return;
    }
    ratios.report(state, "poll", "parse");
    state.counters["model_signals"] = emitted.n;
}
BENCHMARK(Paired_PollUnchanged)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchcommon::runListBenchmarks(argc, argv, stage);
}
