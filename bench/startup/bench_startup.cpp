// bench_startup: the client's cold start against a floor program, in one paired run.
//
//   P1  process start to the first frame that shows the cached inbox rows: a demo mailbox
//       restored from protected storage, 1,000 rows of its inbox in the mail cache, and a
//       mail service that answers slowly, so that the cache is what shows. The floor is a
//       Qt Quick window with 120 text rows in a ListView that ends at its first frame.
//   P2  resident memory at the first frame with a message open (its body cached), against
//       the floor's at its first frame.
//
// The client and the floor start in turn, alternating which goes first, in the same
// environment (display, scene-graph backend). Each ends at the frame it measures and prints
// its resident memory; the time is taken from the start of the process to that line.
//
//   bench_startup [iterations] [service delay in ms]
//
// The client measured is this build's startup-client: the client with the benchmark's exits
// compiled in (SOVRA_BENCH_EXIT "rows" or "message"), which the shipped client lacks.
// SOVRA_BENCH_CLIENT names another build to measure in its place: the startup-client of that
// build, or a client configured with -DSOVRA_BENCH_HOOKS=ON.
//
// Needs a session bus with an unlocked keyring, a display and writable XDG folders of its
// own: bench/startup/run provides them. The stand-in listens on the client's built-in
// service port, which must be free.
#include "core/auth/AuthController.h"
#include "core/cache/MailStore.h"
#include "core/state/SettledValue.h"

#include "StandinServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace sovra;

namespace {

const QString kOwner = QStringLiteral("nurlan@nurlan-tikinti.az");
const QString kPassword = QStringLiteral("sovra-demo-1");
constexpr int kCachedRows = 1000;
constexpr int kCachedBodies = 5;

/// Runs a task to its end on this thread's event loop.
template<class T>
T await(QCoro::Task<T> task)
{
    std::optional<T> result;
    std::exception_ptr failure;
    bool done = false;
    QEventLoop loop;
    [](QCoro::Task<T> t, std::optional<T> &out, std::exception_ptr &err, bool &finished, QEventLoop &l) -> QCoro::Task<void> {
        try {
            out = co_await std::move(t);
        } catch (...) {
            err = std::current_exception();
        }
        finished = true;
        l.quit();
    }(std::move(task), result, failure, done, loop);
    if (!done)
        loop.exec();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

void awaitVoid(QCoro::Task<void> task)
{
    await([](QCoro::Task<void> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    }(std::move(task)));
}

QJsonObject row(int i, const QDateTime &now)
{
    return QJsonObject{{QStringLiteral("uid"), 500000 - i},
                       {QStringLiteral("folder_id"), QStringLiteral("inbox")},
                       {QStringLiteral("subject"), QStringLiteral("Kept from the last visit %1").arg(i + 1)},
                       {QStringLiteral("snippet"), QStringLiteral("This row comes from the cache of an earlier run.")},
                       {QStringLiteral("from"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Leyla Əliyeva")},
                                                            {QStringLiteral("email"), QStringLiteral("leyla@nurlan-tikinti.az")}}},
                       {QStringLiteral("to"), QJsonArray{QJsonObject{{QStringLiteral("email"), kOwner}}}},
                       {QStringLiteral("date"), now.addSecs(-600 * (i + 1)).toString(Qt::ISODate)},
                       {QStringLiteral("is_unread"), false},
                       {QStringLiteral("is_starred"), i % 7 == 0}};
}

QJsonObject body(const QJsonObject &summary)
{
    QJsonObject b = summary;
    b.insert(QStringLiteral("body_html"),
             QStringLiteral("<p>Salam,</p><p>Təchizat qrafikinin ilk variantını hazırladım. Armatur 12-də, beton 15-də "
                            "gəlməlidir.</p><p>Hörmətlə,<br>Leyla</p>"));
    b.insert(QStringLiteral("body_plain"), QStringLiteral("Salam, təchizat qrafikinin ilk variantını hazırladım."));
    b.insert(QStringLiteral("has_html"), true);
    return b;
}

struct Outcome {
    double ms = 0;
    qint64 rssKib = -1;
    bool ok = false;
};

/// Starts the program and waits, serving the stand-in meanwhile, for its measurement line.
Outcome runOnce(const QString &program, const QString &exitAt)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!exitAt.isEmpty())
        env.insert(QStringLiteral("SOVRA_BENCH_EXIT"), exitAt);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // For profiling: SOVRA_BENCH_WRAP is a command that runs the program ("perf record -g
    // --"), SOVRA_BENCH_STDERR a file that collects the programs' error output.
    const QString logFile = qEnvironmentVariable("SOVRA_BENCH_STDERR");
    if (!logFile.isEmpty())
        process.setStandardErrorFile(logFile, QIODevice::Append);
    QStringList command = qEnvironmentVariable("SOVRA_BENCH_WRAP").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    command << program;
    Outcome outcome;
    QByteArray out;
    QEventLoop loop;
    QElapsedTimer clock;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        out += process.readAllStandardOutput();
        const int at = out.indexOf("sovra-bench rss-kib=");
        if (at >= 0 && out.indexOf('\n', at) > at) {
            outcome.ms = double(clock.nsecsElapsed()) / 1e6;
            outcome.rssKib = out.mid(at + 20, out.indexOf('\n', at) - at - 20).trimmed().toLongLong();
            outcome.ok = true;
            loop.quit();
        }
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    clock.start();
    process.start(command.first(), command.mid(1));
    loop.exec();
    if (!process.waitForFinished(10000))
        process.kill();
    if (!outcome.ok)
        std::fprintf(stderr, "%s ended without its measurement: %s\n", qPrintable(program),
                     process.readAllStandardError().right(2000).constData());
    return outcome;
}

double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[size_t(q * double(values.size() - 1))];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The client's names: its cache and preferences are found under them.
    QCoreApplication::setOrganizationName(QStringLiteral("Sovra"));
    QCoreApplication::setApplicationName(QStringLiteral("Sovra"));
    const int iterations = argc > 1 ? qMax(1, atoi(argv[1])) : 15;
    const int delayMs = argc > 2 ? qMax(0, atoi(argv[2])) : 5000;

    standin::StandinServer server;
    if (server.listenLoopback(SOVRA_STANDIN_PORT) == 0) {
        std::fprintf(stderr, "port %d is taken: stop the stand-in that uses it\n", SOVRA_STANDIN_PORT);
        return 1;
    }

    // The demo mailbox signed in through the client's own session code, so that the client
    // finds it in protected storage, and its inbox in the cache as an earlier run left it.
    {
        state::Container c;
        const std::shared_ptr<AuthController> auth = c.notifier(authControllerProvider);
        QElapsedTimer wait;
        wait.start();
        while (c.read(authControllerProvider).stage == AuthStage::checking && wait.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        try {
            awaitVoid(auth->login(kOwner, kPassword, QStringLiteral("Bench")));
        } catch (...) {
            std::fprintf(stderr, "the demo mailbox could not sign in (is the keyring unlocked?)\n");
            return 1;
        }
        if (c.read(authControllerProvider).stage != AuthStage::loggedIn) {
            std::fprintf(stderr, "the demo mailbox is not signed in\n");
            return 1;
        }
        const std::shared_ptr<MailStore> store = await(state::settledValue(c, mailStoreProvider));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QList<QJsonObject> rows;
        for (int i = 0; i < kCachedRows; ++i)
            rows << row(i, now);
        bool stored = await(store->putMessages(kOwner, QStringLiteral("inbox"), rows));
        for (int i = 0; i < kCachedBodies && stored; ++i)
            stored = await(store->putBody(kOwner, QStringLiteral("inbox"), 500000 - i, body(rows[i])));
        if (!stored) {
            std::fprintf(stderr, "the cache could not be written\n");
            return 1;
        }
    }
    server.setReplyHook([delayMs](const standin::ReceivedRequest &, standin::ScriptedReply &reply) {
        reply.delayMs = delayMs;
    });

    // SOVRA_BENCH_CLIENT measures another build of the client (a copy of an earlier one, to
    // compare two versions in turns) in place of this build's; it needs the exits too.
    const QString client = qEnvironmentVariableIsEmpty("SOVRA_BENCH_CLIENT") ? QStringLiteral(SOVRA_CLIENT_PROGRAM)
                                                                          : qEnvironmentVariable("SOVRA_BENCH_CLIENT");
    const QString floor = QStringLiteral(SOVRA_FLOOR_PROGRAM);
    // One warm-up of each: the first start of a program also reads it from disk. The
    // client's goes on past its first frame (to a message), as the user's earlier session
    // did, so that it keeps what a settled start keeps for the next one (the first frame's
    // fonts).
    runOnce(floor, {});
    runOnce(client, QStringLiteral("message"));

    std::vector<double> ratios, clientMs, floorMs, memoryMiB, floorMiB;
    bool first = true;
    for (int i = 0; i < iterations; ++i) {
        Outcome f, c;
        if (first) {
            f = runOnce(floor, {});
            c = runOnce(client, QStringLiteral("rows"));
        } else {
            c = runOnce(client, QStringLiteral("rows"));
            f = runOnce(floor, {});
        }
        first = !first;
        if (!f.ok || !c.ok)
            return 1;
        ratios.push_back(c.ms / f.ms);
        clientMs.push_back(c.ms);
        floorMs.push_back(f.ms);
        floorMiB.push_back(double(f.rssKib) / 1024.0);
        const Outcome m = runOnce(client, QStringLiteral("message"));
        if (!m.ok)
            return 1;
        memoryMiB.push_back(double(m.rssKib) / 1024.0);
    }

    std::vector<double> extra;
    for (size_t i = 0; i < memoryMiB.size(); ++i)
        extra.push_back(memoryMiB[i] - floorMiB[i]);
    std::printf("P1 first frame with the cached rows: client %.0f ms, floor %.0f ms (medians of %d)\n",
                quantile(clientMs, 0.5), quantile(floorMs, 0.5), iterations);
    std::printf("P1 ratio client/floor: median %.2f (10th-90th percentile %.2f-%.2f), goal <= 1.5\n",
                quantile(ratios, 0.5), quantile(ratios, 0.1), quantile(ratios, 0.9));
    std::printf("P2 resident memory with a message open: client %.1f MiB, floor %.1f MiB, "
                "floor + %.1f MiB (median; 10th-90th percentile %.1f-%.1f), goal <= floor + 50 MiB\n",
                quantile(memoryMiB, 0.5), quantile(floorMiB, 0.5), quantile(extra, 0.5), quantile(extra, 0.1),
                quantile(extra, 0.9));
    return 0;
}
