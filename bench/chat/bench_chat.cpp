// An open chat thread's cost next to what it cannot do without.
//
//   Paired_PollUnchanged: a poll's answer that equals the 2,000 messages shown (a tenth of
//              them voice messages, over three days) parsed into records and applied to the
//              thread's content, against the parse alone. Such an answer changes no row: the
//              benchmark stops with an error when the rows' model sends any signal.
//
// Each case runs its subject and its baseline in turn in every iteration, alternating which
// goes first; the counters are the ratios (median and 10th/90th percentiles of the
// iterations' own ratios, and the ratio of the summed times). Time is wall-clock time on the
// interface thread; QT_QPA_PLATFORM defaults to offscreen.
#include "PairedRun.h"

#include "features/chat/ChatThreadContent.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickStyle>

using namespace sovra;

namespace {

constexpr int kMessages = 2000;
const QString kMe = QStringLiteral("nurlan@nurlan-tikinti.az");
const QString kPeer = QStringLiteral("rashad@nurlan-tikinti.az");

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
                      {QStringLiteral("from"), mine ? kMe : kPeer},
                      {QStringLiteral("to"), mine ? kPeer : kMe},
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
