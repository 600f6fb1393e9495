// The cost of the compose window's own work next to what Qt's text document does with the
// same text.
//
//   Paired_OpenReply:  a reply window opened on a message whose only body is 1 MB of HTML
//                      (the controller's first state: the plain text of the HTML, the
//                      quote as text and as HTML, the reply's recipients and subject) against
//                      QTextDocument::setHtml of the same HTML.
//   Paired_Keystroke:  one character typed at the end of a 200 KB body: the window's
//                      setText (the state replaced whole, its listeners told) and the values
//                      the page reads again after it, against QTextCursor::insertText of
//                      the same character plus one toPlainText.
//   Paired_UnclosedScripts: htmlToPlain of the same megabyte with an unclosed "<script" or
//                      "<style" opener in every section, against htmlToPlain of the
//                      megabyte as it is: openers without a closer must not make it
//                      search the rest of the text again each (a ratio near 1).
//
// All run as paired iterations (PairedRun.h); the counters are the ratios.
#include "PairedRun.h"

#include "L.h"
#include "core/auth/AuthController.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/Container.h"
#include "core/storage/PreferencesStore.h"
#include "core/storage/ProtectedStore.h"
#include "core/storage/SecureStore.h"
#include "features/compose/ComposeModel.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextCursor>
#include <QTextDocument>
#include "BenchMain.h"

using namespace sovra;

namespace {

/// A container like the application's: signed out, storage in memory, English texts.
struct Stage {
    state::Container container;

    Stage()
    {
        container.overrideWith(secureStoreProvider, [](state::Ref) {
            return std::make_shared<SecureStore>(std::make_shared<MemoryProtectedStore>());
        });
        container.overrideWithValue(preferencesStoreProvider,
                                    std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        container.overrideWithValue(mailApiBaseProvider, QStringLiteral("http://127.0.0.1:9/api/v1"));
        container.notifier(localeProvider)->set(QStringLiteral("en"));
        container.notifier(authControllerProvider);
        QCoreApplication::processEvents();
    }
};

Stage &stage()
{
    static Stage s;
    return s;
}

/// About 1 MB of HTML as mail programs write it: a head with a style sheet, a layout
/// table, paragraphs with inline styles, links, line breaks, entities, a list and a
/// quoted earlier message, repeated with varying text.
const QString &largeHtml()
{
    static const QString html = [] {
        QString out;
        out.reserve(1'100'000);
        out += QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Report</title>"
                              "<style type=\"text/css\">body{font-family:Arial,sans-serif;font-size:14px}"
                              "td{padding:4px 8px}.muted{color:#777}p{margin:0 0 12px}</style></head>"
                              "<body><table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\" border=\"0\">");
        int n = 0;
        while (out.size() < 1'000'000) {
            ++n;
            out += QStringLiteral("<tr><td class=\"muted\" style=\"border-bottom:1px solid #eee\">Section %1</td>"
                                  "<td><p style=\"color:#222;line-height:1.5\">The crane arrives at noon on site "
                                  "%1; the concrete order of %2&nbsp;m&sup3; follows &amp; the pump truck "
                                  "waits at the north gate.<br>Please confirm by <b>Friday</b>, "
                                  "<a href=\"https://example.az/orders/%1?ref=mail&amp;x=%2\">order %1</a>."
                                  "<br/>Questions: &lt;ops@example.az&gt;</p>"
                                  "<ul><li>Rebar: %2 t</li><li>Formwork: level %3</li></ul>"
                                  "<div style=\"padding-left:8px;border-left:2px solid #ccc\"><p>On the previous "
                                  "visit the inspector asked for the drawings of block %3.</p></div></td></tr>\n")
                       .arg(n)
                       .arg(n % 97 + 3)
                       .arg(n % 13);
        }
        out += QStringLiteral("</table><p>Regards,<br>Ann</p></body></html>");
        return out;
    }();
    return html;
}

MessageDetail htmlOnlyMessage()
{
    const auto addr = [](const QString &email, const QString &name) {
        return QJsonObject{{"email", email}, {"name", name}};
    };
    return MessageDetail::parse(QJsonObject{
        {"uid", 7},
        {"folder_id", "inbox"},
        {"subject", "Weekly site report"},
        {"from", addr("ann@example.az", "Ann Quliyeva")},
        {"to", QJsonArray{addr("nurlan@example.az", "Nurlan")}},
        {"date", "2025-03-05T09:07:00Z"},
        {"body_html", largeHtml()},
        {"headers", QJsonObject{{"message_id", "<report@example.az>"}}}});
}

void Paired_OpenReply(benchmark::State &state)
{
    Stage &s = stage();
    ComposeArgs args;
    args.mode = ComposeMode::reply;
    args.sourceMessage = htmlOnlyMessage();
    args.myEmail = QStringLiteral("nurlan@example.az");
    bench::Alternating turns;
    bench::PairedRatios ratios;
    for (auto _ : state) {
        auto window = std::make_unique<ComposeModel>(&s.container, nullptr);
        QTextDocument document;
        qsizetype quote = 0;
        const auto [openNs, htmlNs] = turns.time(
            [&] {
                window->open(args);
                quote = window->quoteText().size();
            },
            [&] { document.setHtml(largeHtml()); });
        if (quote < 100'000 || document.isEmpty())
            state.SkipWithError("a step gave nothing");
        benchmark::DoNotOptimize(quote);
        ratios.add(openNs, htmlNs);
        window.reset(); // the window closes; its holder goes with it
        s.container.flush();
    }
    ratios.report(state, "open", "setHtml");
}
BENCHMARK(Paired_OpenReply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

void Paired_Keystroke(benchmark::State &state)
{
    Stage &s = stage();
    QString line = QStringLiteral("The crane arrives at noon; the pump truck waits at the north gate. ");
    QString body;
    while (body.size() < 200'000)
        body += line + (body.size() % 7 == 0 ? QStringLiteral("\n") : QString());
    ComposeArgs args;
    args.initialTo = QStringLiteral("rashad@example.az");
    ComposeModel window(&s.container, nullptr);
    window.open(args);
    window.setText(body);
    QTextDocument document;
    document.setPlainText(body);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    QString typed = body;
    bench::Alternating turns;
    bench::PairedRatios ratios;
    for (auto _ : state) {
        qsizetype read = 0;
        QString plain;
        const auto [typeNs, docNs] = turns.time(
            [&] {
                typed += u'x';
                window.setText(typed);
                // What the page reads again after the change.
                read = window.text().size() + window.canSend() + window.dirty() + window.working()
                    + window.to().size() + window.pendingOf(QStringLiteral("to")).size()
                    + int(window.leaveRule());
            },
            [&] {
                cursor.insertText(QStringLiteral("x"));
                plain = document.toPlainText();
            });
        if (read < 200'000 || plain.size() < 200'000)
            state.SkipWithError("a step gave nothing");
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(plain);
        ratios.add(typeNs, docNs);
    }
    ratios.report(state, "keystroke", "insertText");
}
BENCHMARK(Paired_Keystroke)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(400);

void Paired_UnclosedScripts(benchmark::State &state)
{
    QString unclosed = largeHtml();
    unclosed.replace(QStringLiteral("<ul>"), QStringLiteral("<script type=\"text/javascript\"><ul>"));
    unclosed.replace(QStringLiteral("<b>"), QStringLiteral("<style media=\"x\"<b>"));
    bench::Alternating turns;
    bench::PairedRatios ratios;
    for (auto _ : state) {
        QString a, b;
        const auto [unclosedNs, plainNs] = turns.time([&] { a = htmlToPlain(unclosed); },
                                                      [&] { b = htmlToPlain(largeHtml()); });
        if (a.size() < 100'000 || b.size() < 100'000)
            state.SkipWithError("a step gave nothing");
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        ratios.add(unclosedNs, plainNs);
    }
    ratios.report(state, "unclosed", "closed");
}
BENCHMARK(Paired_UnclosedScripts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

} // namespace

BENCH_OFFSCREEN_MAIN(QGuiApplication)
