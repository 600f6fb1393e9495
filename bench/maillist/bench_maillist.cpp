// The mail list's cost next to the plainest list Qt Quick can show.
//
//   Paired_FirstScreen: the list model built from 1000 message rows and a ListView (392 by
//              900, in a window) laid out with the screen's own delegate (the day label
//              and the swipeable MailRow), against a QStringListModel of the same 1000
//              subjects in a ListView of the same size with a Text delegate. Both are made
//              and laid out in every iteration, in alternating order; the counters are the
//              ratios (median and 10th/90th percentiles of the iterations' own ratios).
//   Model_Build: the model alone, from the same 1000 rows.
//   Append/<rows>/<shown>: <rows> further rows appended to a model that shows <shown>
//              rows in a laid-out ListView (at its top, as after scrolling back up): the
//              new rows are made and labelled, the kept ones only compared (their texts
//              and lists by where their data lies), so the part that grows with <shown>
//              is that comparison.
//
// Time is wall-clock time on the interface thread; run with QT_QPA_PLATFORM=offscreen
// (the default here) so that no window is shown.
//
// Instructions: under callgrind started with --collect-atstart=no, BENCH_COLLECT=mail (or
// plain) collects only that side of Paired_FirstScreen, and "collected_iterations" on the
// error output says how many iterations the collected total covers. Times drift with the
// machine's load; the instruction counts do not.
//
// BENCH_GC=1 collects the JavaScript heap after every iteration, untimed: the collector
// otherwise runs in whichever side happens to cross its threshold, garbage of both sides
// alike, and moves that side's time by some 10 %.
#include "ListStage.h"
#include "PairedRun.h"

#include "L.h"
#include "core/api/models/JsonRead.h"
#include "core/state/Container.h"
#include "features/mail/MailListModel.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStringListModel>

#include <cstdio>
#include <memory>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define BENCH_TOGGLE_COLLECT() \
    do {                       \
    } while (false)
#endif

using namespace sovra;

namespace {

constexpr int kRows = 1000;

/// A message row as the service sends it: sender, two recipients, a snippet of two
/// lines, every fourth with two files; dates five minutes apart, newest first.
MessageSummary summary(int i)
{
    MessageSummary::Fields f;
    f.uid = 100000 - i;
    f.folderId = QStringLiteral("inbox");
    f.folder = QStringLiteral("INBOX");
    f.subject = QStringLiteral("Həftəlik hesabat № %1 — layihənin vəziyyəti").arg(i);
    f.snippet = QStringLiteral("Salam, əlavədə bu həftənin hesabatını göndərirəm. Xahiş edirəm baxıb fikirlərinizi "
                               "bildirəsiniz; cümə gününə qədər yekunlaşdırmalıyıq. %1").arg(i);
    f.from = MailAddress({QStringLiteral("Orxan Əliyev"), QStringLiteral("orxan.aliyev@firma.az")});
    f.to = {MailAddress({QStringLiteral("Aysel Məmmədova"), QStringLiteral("aysel.mammadova@firma.az")}),
            MailAddress({QStringLiteral("Nigar Həsənova"), QStringLiteral("nigar.hasanova@firma.az")})};
    // As the records hold a date the service sent (an instant converted to local time).
    f.date = json::toDate(QJsonValue(QDateTime::currentDateTimeUtc().addSecs(-300LL * i).toString(Qt::ISODate)));
    f.isUnread = i % 3 == 0;
    f.isStarred = i % 11 == 0;
    f.hasAttachments = i % 4 == 0;
    if (f.hasAttachments) {
        f.attachmentCount = 2;
        f.attachments = {Attachment({.id = QStringLiteral("1"), .name = QStringLiteral("hesabat-%1.pdf").arg(i),
                                     .kind = QStringLiteral("attachment"), .mime = QStringLiteral("application/pdf")}),
                         Attachment({.id = QStringLiteral("2"), .name = QStringLiteral("cedvel.xlsx"),
                                     .kind = QStringLiteral("attachment")})};
    }
    return MessageSummary(std::move(f));
}

QList<MessageSummary> summaries(int n)
{
    QList<MessageSummary> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << summary(i);
    return out;
}

const char *kMailListQml = R"(
import QtQuick
import Sovra.Mail
ListView {
    width: 392
    height: 900
    reuseItems: true
    delegate: MailListEntry {}
}
)";

const char *kPlainListQml = R"(
import QtQuick
ListView {
    width: 392
    height: 900
    delegate: Text {
        required property string display
        width: ListView.view.width
        text: display
    }
}
)";

/// The QML engine, a window to put the lists in, and a container like the application's
/// (signed out, storage in memory) so that the rows' avatars find their holders.
struct Stage : benchcommon::ListStage {
    std::shared_ptr<const L> en = lookupL(QStringLiteral("en"));
    Stage() : ListStage(QSize(392, 900), kMailListQml, kPlainListQml) {}
};

Stage *stage = nullptr;

int delegatesOf(QQuickItem *list)
{
    return int(list->property("contentItem").value<QQuickItem *>()->childItems().size());
}

void Paired_FirstScreen(benchmark::State &state)
{
    const QList<MessageSummary> rows = summaries(kRows);
    QStringList subjects;
    for (const MessageSummary &m : rows)
        subjects << m.subject();
    // One list of each kind stays shown throughout, as other views keep the application's
    // fonts in use: every iteration lays out text, none loads a font.
    MailListModel shownModel;
    shownModel.setDates(stage->en, QDateTime::currentDateTime());
    shownModel.setRows(rows, {}, {});
    QStringListModel shownStrings(subjects);
    std::unique_ptr<QQuickItem> shownMail(stage->show(stage->ownList, &shownModel));
    std::unique_ptr<QQuickItem> shownPlain(stage->show(stage->plainList, &shownStrings));
    bench::Alternating turns;
    bench::PairedRatios ratios;
    int mailDelegates = 0, plainDelegates = 0;
    const QByteArray collect = qgetenv("BENCH_COLLECT");
    const bool collectMail = collect == "mail";
    const bool collectPlain = collect == "plain";
    static int collected = 0;
    const bool collectEachTime = qEnvironmentVariableIsSet("BENCH_GC");
    for (auto _ : state) {
        std::unique_ptr<MailListModel> model;
        std::unique_ptr<QStringListModel> strings;
        QQuickItem *mailView = nullptr;
        QQuickItem *plainView = nullptr;
        const auto [m, p] = turns.time(
            [&] {
                if (collectMail)
                    BENCH_TOGGLE_COLLECT();
                model = std::make_unique<MailListModel>();
                model->setDates(stage->en, QDateTime::currentDateTime());
                model->setRows(rows, {}, {});
                mailView = stage->show(stage->ownList, model.get());
                if (collectMail)
                    BENCH_TOGGLE_COLLECT();
            },
            [&] {
                if (collectPlain)
                    BENCH_TOGGLE_COLLECT();
                strings = std::make_unique<QStringListModel>(subjects);
                plainView = stage->show(stage->plainList, strings.get());
                if (collectPlain)
                    BENCH_TOGGLE_COLLECT();
            });
        if (collectMail || collectPlain)
            ++collected;
        ratios.add(m, p);
        mailDelegates = delegatesOf(mailView);
        plainDelegates = delegatesOf(plainView);
        delete mailView;
        delete plainView;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (collectEachTime)
            stage->engine.collectGarbage();
    }
    ratios.report(state, "maillist", "plainlist");
    state.counters["mail_delegates"] = mailDelegates;
    state.counters["plain_delegates"] = plainDelegates;
    if (collectMail || collectPlain)
        fprintf(stderr, "collected_iterations=%d\n", collected);
}
BENCHMARK(Paired_FirstScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// The model alone: 1000 rows made, labelled by day, no date text formatted.
void Model_Build(benchmark::State &state)
{
    const QList<MessageSummary> rows = summaries(kRows);
    for (auto _ : state) {
        MailListModel model;
        model.setDates(stage->en, QDateTime::currentDateTime());
        model.setRows(rows, {}, {});
        benchmark::DoNotOptimize(model.count());
    }
}
BENCHMARK(Model_Build)->Unit(benchmark::kMicrosecond)->UseRealTime();

void Append(benchmark::State &state)
{
    const int added = int(state.range(0));
    const int shown = int(state.range(1));
    const QList<MessageSummary> all = summaries(shown + added);
    const QList<MessageSummary> before = all.mid(0, shown);
    MailListModel model;
    model.setDates(stage->en, QDateTime::currentDateTime());
    model.setRows(before, {}, {});
    QQuickItem *view = stage->show(stage->ownList, &model);
    QElapsedTimer clock;
    double totalNs = 0;
    for (auto _ : state) {
        clock.start();
        model.setRows(all, {}, {});
        QMetaObject::invokeMethod(view, "forceLayout");
        const double ns = double(clock.nsecsElapsed());
        totalNs += ns;
        state.SetIterationTime(ns / 1e9);
        model.setRows(before, {}, {}); // back to the rows shown, untimed
    }
    if (model.count() != shown)
        state.SkipWithError("the list did not go back to the rows shown");
    state.counters["us_per_row"] = totalNs / 1000.0 / (double(added) * double(std::max<benchmark::IterationCount>(state.iterations(), 1)));
    delete view;
}
BENCHMARK(Append)
    ->Args({40, 1000})
    ->Args({40, 4000})
    ->Args({80, 1000})
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return benchcommon::runListBenchmarks(argc, argv, stage);
}
