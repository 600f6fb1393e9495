// Parsing service answers into records, next to decoding the same bytes with
// QJsonDocument alone: a 40-row message page and a 1000-row list of ids with
// their flags. The goal is that a full parse (decode + records) costs at most
// twice the decode alone.
//
//   *_Decode, *_DecodeAndParse, *_ParseOnly: each on its own, for profiling.
//   Paired_*: the decode alone and the full parse in turn inside every
//             iteration, alternating which goes first; the counters are the
//             ratio of the summed times and the median, 10th and 90th
//             percentile of the iterations' own ratios. The load of this
//             machine drifts, and a ratio taken within one iteration sees
//             nearly the same load on both sides, so these are the figures
//             to report.

#include "PairedRun.h"
#include "core/api/models/MailRecords.h"
#include "core/api/models/Paging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>


#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace sovra;

namespace {

QByteArray messagePage(int rows)
{
    QJsonArray data;
    for (int i = 0; i < rows; ++i) {
        QJsonObject row{
            {"uid", 48000 + i},
            {"folder_id", "INBOX"},
            {"folder", "INBOX"},
            {"subject", QStringLiteral("Quarterly report for the northern region, draft %1").arg(i)},
            {"snippet", QStringLiteral("Hello team, please find attached the numbers for the last quarter. "
                                       "We grew in every segment except hosting, where %1 customers left.")
                            .arg(i)},
            {"from", QJsonObject{{"name", "Ayla Mammadova"}, {"email", "ayla.mammadova@example.az"}}},
            {"to", QJsonArray{QJsonObject{{"name", "Sales team"}, {"email", "sales@example.az"}},
                              QJsonObject{{"name", QJsonValue::Null}, {"email", "boss@example.az"}}}},
            {"date", QStringLiteral("2024-05-%1T%2:15:00+00:00").arg(1 + i % 28, 2, 10, QChar(u'0')).arg(i % 24, 2, 10, QChar(u'0'))},
            {"size", 20480 + i * 13},
            {"is_unread", i % 3 == 0},
            {"is_starred", i % 7 == 0},
            {"is_answered", false},
            {"is_draft", false},
            {"has_attachments", i % 4 == 0},
            {"attachment_count", i % 4 == 0 ? 1 : 0},
            {"thread_count", 1 + i % 3},
        };
        if (i % 4 == 0)
            row.insert("attachments", QJsonArray{QJsonObject{{"id", "2"}, {"name", "report.pdf"}, {"mime", "application/pdf"}, {"size", 88123}}});
        data.append(row);
    }
    const QJsonObject meta{{"page", 1}, {"per_page", rows}, {"total", 4211}, {"last_page", 106}, {"folder_id", "INBOX"}};
    return QJsonDocument(QJsonObject{{"data", data}, {"meta", meta}}).toJson(QJsonDocument::Compact);
}

QByteArray idList(int rows)
{
    QJsonArray data;
    for (int i = 0; i < rows; ++i)
        data.append(QJsonObject{{"uid", 90000 - i}, {"is_unread", i % 5 == 0}, {"is_starred", i % 11 == 0}});
    return QJsonDocument(QJsonObject{{"data", data}, {"meta", QJsonObject{{"folder_id", "INBOX"}}}}).toJson(QJsonDocument::Compact);
}

void decodeOnly(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

Paged<MessageSummary> fullParse(const QByteArray &bytes)
{
    const QJsonObject env = QJsonDocument::fromJson(bytes).object();
    return Paged<MessageSummary>::fromEnvelope(env.value(QLatin1StringView("data")), env.value(QLatin1StringView("meta")));
}

void decodeAndParse(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        auto page = fullParse(bytes);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The records alone, over an answer decoded once.
void parseOnly(benchmark::State &state, const QByteArray &bytes)
{
    const QJsonObject env = QJsonDocument::fromJson(bytes).object();
    for (auto _ : state) {
        auto page = Paged<MessageSummary>::fromEnvelope(env.value(QLatin1StringView("data")), env.value(QLatin1StringView("meta")));
        benchmark::DoNotOptimize(page);
    }
}

void paired(benchmark::State &state, const QByteArray &bytes, qsizetype rows)
{
    bench::Alternating turns;
    bench::PairedRatios overDecode;
    bool complete = true;
    for (auto _ : state) {
        // Destruction is timed on both sides: the client pays for it too.
        const auto [full, decode] = turns.time(
            [&] {
                Paged<MessageSummary> page = fullParse(bytes);
                complete = complete && page.items().size() == rows && page.meta().has_value();
                benchmark::DoNotOptimize(page);
            },
            [&] {
                QJsonDocument doc = QJsonDocument::fromJson(bytes);
                benchmark::DoNotOptimize(doc);
            });
        overDecode.add(full, decode);
    }
    if (!complete)
        state.SkipWithError("the page did not parse into every row and its meta");
    overDecode.report(state, "full", "decode");
}

void BM_MessagePage_Decode(benchmark::State &state) { decodeOnly(state, messagePage(40)); }
void BM_MessagePage_DecodeAndParse(benchmark::State &state) { decodeAndParse(state, messagePage(40)); }
void BM_MessagePage_ParseOnly(benchmark::State &state) { parseOnly(state, messagePage(40)); }
void BM_IdList_Decode(benchmark::State &state) { decodeOnly(state, idList(1000)); }
void BM_IdList_DecodeAndParse(benchmark::State &state) { decodeAndParse(state, idList(1000)); }
void BM_IdList_ParseOnly(benchmark::State &state) { parseOnly(state, idList(1000)); }
void Paired_MessagePage(benchmark::State &state) { paired(state, messagePage(40), 40); }
void Paired_IdList(benchmark::State &state) { paired(state, idList(1000), 1000); }

} // namespace

BENCHMARK(BM_MessagePage_Decode);
BENCHMARK(BM_MessagePage_DecodeAndParse);
BENCHMARK(BM_MessagePage_ParseOnly);
BENCHMARK(BM_IdList_Decode);
BENCHMARK(BM_IdList_DecodeAndParse);
BENCHMARK(BM_IdList_ParseOnly);
BENCHMARK(Paired_MessagePage)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Paired_IdList)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
