// bench_request: what the client adds to one authorised request of the mail service.
//
//   Client_Me200:   200 GET /auth/me in a row through the application's SovraApi: a
//                   container as the application makes it (only the service's address points
//                   at the stand-in), with the demo mailbox signed in through the client's own
//                   session code, so that the session sits in protected storage and in the
//                   session controller's memory, from where every request takes its token
//                   as in the running application.
//   Bare_Me200:     the same 200 GETs on a bare QNetworkAccessManager with the headers the
//                   client sent (Authorization, Accept, Accept-Language, User-Agent), each
//                   answer read and decoded as JSON, on one kept-alive connection.
//   Paired_Me200:   both in turn within every iteration, alternating which goes first; its
//                   counters are the client's time over the bare one's (ratio of the sums,
//                   median, 10th and 90th percentile of the iterations' own ratios) and each
//                   side's mean time per iteration.
//   Given_Me200:    the same 200 requests through the client's HTTP layer with the token
//                   given per call, so that protected storage is not read: the rest of the
//                   client's cost (its exchange, time-outs, envelope, the record).
//   Paired_Given200: the same pairing with that layer as the subject.
//   Store_ReadToken200: 200 reads of the active account's token from protected storage, as
//                   the client once made before every request (for comparison).
//
// The stand-in runs in this process, on this thread, on a free loopback port; it answers both
// sides alike. Time is wall-clock time.
//
// Needs a session bus with an unlocked Secret Service keyring and XDG folders of its own:
// bench/request/run provides them.
#include "PairedRun.h"
#include "core/auth/SessionProviders.h"
#include "core/auth/AuthController.h"
#include "core/config/ServiceAddresses.h"
#include "core/storage/SecureStore.h"

#include "StandinServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoroSignal>
#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace sovra;

namespace {

const QString kOwner = QStringLiteral("nurlan@nurlan-tikinti.az");
const QString kPassword = QStringLiteral("sovra-demo-1");
const QString kPath = QStringLiteral("/auth/me");
constexpr int kRequests = 200;

/// The headers that the bare side copies from the client's request.
const QByteArray kCopied[] = {"Authorization", "Accept", "Accept-Language", "User-Agent"};

struct World {
    standin::StandinServer server;
    state::Container c;
    std::shared_ptr<SovraApi> api;
    QNetworkAccessManager bare;
    QNetworkRequest request;
    QString token; ///< the stored token, read once
};

World *world = nullptr;

void runFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

/// Signs the demo mailbox in and prepares both sides; gives the reason when it cannot.
QString prepare(World &w)
{
    if (w.server.listenLoopback(0) == 0)
        return QStringLiteral("the stand-in could not listen on loopback");
    w.c.overrideWithValue(mailApiBaseProvider, w.server.baseUrl().toString() + QStringLiteral("/api/v1"));

    const std::shared_ptr<AuthController> auth = w.c.notifier(authControllerProvider);
    QElapsedTimer wait;
    wait.start();
    while (w.c.read(authControllerProvider).stage == AuthStage::checking && wait.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    try {
        QCoro::waitFor(auth->login(kOwner, kPassword, QStringLiteral("Bench")));
    } catch (const std::exception &e) {
        return QStringLiteral("the demo mailbox could not sign in (is the keyring unlocked?): %1").arg(e.what());
    }
    if (w.c.read(authControllerProvider).stage != AuthStage::loggedIn)
        return QStringLiteral("the demo mailbox is not signed in");
    // Whatever the sign-in started ends before anything is measured.
    runFor(500);

    w.api = w.c.read(apiProvider);
    w.server.clearRequests();
    try {
        if (QCoro::waitFor(w.api->me()).email().compare(kOwner, Qt::CaseInsensitive) != 0)
            return QStringLiteral("/auth/me names another mailbox");
    } catch (const std::exception &e) {
        return QStringLiteral("/auth/me failed: %1").arg(e.what());
    }
    const QList<standin::ReceivedRequest> sent = w.server.requests();
    if (sent.size() != 1)
        return QStringLiteral("the client sent %1 requests for one").arg(sent.size());
    const std::optional<QString> token = QCoro::waitFor(w.c.read(secureStoreProvider)->readToken());
    if (!token || sent.first().bearerToken() != token->toUtf8())
        return QStringLiteral("the client did not send the stored token");
    w.token = *token;

    w.request = QNetworkRequest(QUrl(w.server.baseUrl().toString() + QStringLiteral("/api/v1") + kPath));
    for (const QByteArray &name : kCopied)
        w.request.setRawHeader(name, sent.first().header(name));
    w.server.clearRequests();
    return {};
}

/// `n` requests in a row through the client; the number that named the mailbox.
QCoro::Task<int> throughClient(std::shared_ptr<SovraApi> api, int n)
{
    int ok = 0;
    for (int i = 0; i < n; ++i) {
        const AccountInfo me = co_await api->me();
        ok += me.email().compare(kOwner, Qt::CaseInsensitive) == 0;
    }
    co_return ok;
}

/// `n` requests in a row on the bare manager; the number answered 200 with a JSON envelope.
QCoro::Task<int> throughBare(QNetworkAccessManager *nam, QNetworkRequest request, int n)
{
    int ok = 0;
    for (int i = 0; i < n; ++i) {
        QNetworkReply *reply = nam->get(request);
        co_await qCoro(reply, &QNetworkReply::finished);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject envelope = QJsonDocument::fromJson(reply->readAll()).object();
        ok += status == 200 && envelope.value(QStringLiteral("data")).isObject();
        reply->deleteLater();
    }
    co_return ok;
}

/// `n` requests in a row through the client's HTTP layer with the token given per call.
QCoro::Task<int> throughClientWithToken(std::shared_ptr<SovraApi> api, QString token, int n)
{
    int ok = 0;
    for (int i = 0; i < n; ++i) {
        RequestOptions options;
        options.withToken = token;
        auto request = api->client().get(kPath, std::move(options));
        const ApiResult r = co_await std::move(request);
        const AccountInfo me = AccountInfo::parse(r.data.toObject());
        ok += me.email().compare(kOwner, Qt::CaseInsensitive) == 0;
    }
    co_return ok;
}

int clientRun() { return QCoro::waitFor(throughClient(world->api, kRequests)); }
int bareRun() { return QCoro::waitFor(throughBare(&world->bare, world->request, kRequests)); }

void Client_Me200(benchmark::State &state)
{
    for (auto _ : state)
        if (clientRun() != kRequests)
            state.SkipWithError("a request through the client failed");
}
BENCHMARK(Client_Me200)->Unit(benchmark::kMillisecond)->UseRealTime();

void Bare_Me200(benchmark::State &state)
{
    for (auto _ : state)
        if (bareRun() != kRequests)
            state.SkipWithError("a bare request failed");
}
BENCHMARK(Bare_Me200)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The client (`subject`) and the bare manager in turn within every iteration.
void paired(benchmark::State &state, const std::function<int()> &subject)
{
    bench::Alternating turns;
    bench::PairedRatios ratios;
    // One request on each side first, so that both start on an open connection.
    subject();
    bareRun();
    world->server.clearRequests();
    for (auto _ : state) {
        int client = 0, bare = 0;
        const auto [c, b] = turns.time([&] { client = subject(); }, [&] { bare = bareRun(); });
        ratios.add(c, b);
        if (client != kRequests || bare != kRequests)
            state.SkipWithError("a request failed");
    }
    // Nothing else reached the service, and both sides sent the same headers.
    const QList<standin::ReceivedRequest> sent = world->server.requests();
    if (sent.size() != 2 * kRequests * qsizetype(state.iterations()))
        state.SkipWithError("the service saw other requests as well");
    const bool sameHeaders = std::all_of(sent.cbegin(), sent.cend(), [](const standin::ReceivedRequest &r) {
        return std::all_of(std::begin(kCopied), std::end(kCopied),
                           [&r](const QByteArray &name) { return r.header(name) == world->request.rawHeader(name); });
    });
    if (!sameHeaders)
        state.SkipWithError("the two sides sent different headers");
    world->server.clearRequests();
    ratios.report(state, "client", "bare");
}

void Paired_Me200(benchmark::State &state)
{
    paired(state, clientRun);
}
BENCHMARK(Paired_Me200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

int givenRun() { return QCoro::waitFor(throughClientWithToken(world->api, world->token, kRequests)); }

void Given_Me200(benchmark::State &state)
{
    for (auto _ : state)
        if (givenRun() != kRequests)
            state.SkipWithError("a request through the client failed");
}
BENCHMARK(Given_Me200)->Unit(benchmark::kMillisecond)->UseRealTime();

void Paired_Given200(benchmark::State &state)
{
    paired(state, givenRun);
}
BENCHMARK(Paired_Given200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

void Store_ReadToken200(benchmark::State &state)
{
    const std::shared_ptr<SecureStore> store = world->c.read(secureStoreProvider);
    for (auto _ : state)
        for (int i = 0; i < kRequests; ++i)
            if (!QCoro::waitFor(store->readToken()))
                state.SkipWithError("no token in protected storage");
}
BENCHMARK(Store_ReadToken200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The client's names, as the application sets them.
    QCoreApplication::setOrganizationName(QStringLiteral("Sovra"));
    QCoreApplication::setApplicationName(QStringLiteral("Sovra"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(stderr, "no session bus: run bench/request/run\n");
        return 1;
    }
    auto w = std::make_unique<World>();
    if (const QString error = prepare(*w); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    world = w.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world = nullptr;
    w.reset();
    return 0;
}
