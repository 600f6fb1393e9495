// The manager dashboard's cost next to the plainest page Qt Quick can show of its texts.
//
//   Paired_DashboardFirstFrame: `ManagerDashboard` embedded in a 1200 × 900 window, with
//              `dashboardProvider` already holding a company's data (six domains, three of
//              them needing attention, eight invoices, a balance) and a company session
//              signed in, from making the view to its first frame; against a Column of
//              Text items holding the same texts, made and shown the same way. Both are made
//              and shown in every iteration, in alternating order; the counters are the
//              ratios (median and 10th/90th percentiles of the iterations' own ratios).
//   Paired_DashboardWhole: the same, with each clock stopped only once what the page makes
//              after its first frame (the dashboard's quick actions, invoice preview and
//              "Updated") has been made and drawn: the whole dashboard against a plain page
//              that makes the same texts below its first screen after its first frame.
//   Model_Dashboard: the view model alone, made over the held data.
//
// Time is wall-clock time on the interface thread; run with QT_QPA_PLATFORM=offscreen (the
// default here) so that no window is shown; the scene graph renders on the interface thread
// (the "basic" render loop, as in the client). BENCH_GC=1 collects the JavaScript heap after
// every iteration, untimed.
#include "BenchMain.h"
#include "FirstFrames.h"
#include "PairedRun.h"

#include "company/dashboard/MadeDashboard.h"

#include "core/auth/AuthController.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/Container.h"
#include "core/storage/PreferencesStore.h"
#include "core/storage/ProtectedStore.h"
#include "core/storage/SecureStore.h"
#include "core/theme/Fonts.h"
#include "features/company/dashboard/ManagerDashboardModel.h"

#include <benchmark/benchmark.h>

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <memory>

using namespace sovra;

namespace {

const char *kDashboardQml = R"(
import QtQuick
import Sovra.Company
ManagerDashboard {
    width: 1200
    height: 900
    embedded: true
}
)";

CompanySession companySession()
{
    CompanySession::Fields f;
    f.jwt = QStringLiteral("bench-hosting-token");
    f.token = QStringLiteral("bench-mail-token");
    f.email = QStringLiteral("nurlan@nurlan-tikinti.az");
    f.name = QStringLiteral("Nurlan Əliyev");
    f.company = QStringLiteral("Nurlan Tikinti MMC");
    return CompanySession(f);
}

/// The plain page of the whole dashboard: the texts of its first screen (the first
/// `firstCount`) in its first frame, the rest made after it, as the dashboard makes its
/// lower part: by an asynchronous Loader named "dashboardLower" once core's FrameGate passed.
const char *kDeferredPlainQml = R"(
import QtQuick
import Sovra
Flickable {
    id: page
    property var texts: []
    property int firstCount: 0
    width: 1200
    height: 900
    contentHeight: column.height
    Column {
        id: column
        width: page.width
        spacing: 6
        FrameGate {
            id: firstFrame
            item: column
        }
        Repeater {
            model: page.texts.slice(0, page.firstCount)
            Text {
                required property string modelData
                width: column.width
                text: modelData
            }
        }
        Loader {
            objectName: "dashboardLower"
            width: column.width
            active: firstFrame.passed
            asynchronous: true
            sourceComponent: Column {
                spacing: 6
                Repeater {
                    model: page.texts.slice(page.firstCount)
                    Text {
                        required property string modelData
                        width: column.width
                        text: modelData
                    }
                }
            }
        }
    }
}
)";

/// The texts the dashboard shows of the data, as its view model words them, in reading order;
/// `firstCount` is the number of those on its first screen (before the quick actions).
QStringList dashboardTexts(const ManagerDashboardModel &m, const L &l, int *firstCount = nullptr)
{
    QStringList t{m.label(), m.subtitle(), l.dashBalance(), m.balance(), m.unpaidTitle(), m.unpaidLine(), l.invPay()};
    for (const AttentionRow &row : m.attentionRows())
        t << row.text;
    t << l.dashOverview() << m.domainsValue() << l.dashDomains() << m.mailboxesValue() << l.dashMailboxes()
      << m.staffValue() << l.dashStaffCount() << m.openTasksValue() << l.dashOpenTasks() << l.dashResources();
    for (const DomainCardRow &card : m.domainCards())
        t << card.name << card.days << card.plan << l.dashDisk() << card.diskValue << l.dashMailboxes() << card.mailValue;
    t.removeAll(QString());
    if (firstCount)
        *firstCount = int(t.size());
    t << l.dashTeamMailboxes() << l.dashTeamMailboxes() << l.ctTitle() << l.ccTitle() << l.dashActions()
      << l.dashNewMailbox() << l.dashBuyPackageShort() << l.dashStaff() << l.navTasks() << m.tasksActionValue()
      << l.invTitle() << m.invoicesActionValue() << l.invTitle() << l.invFilterAll();
    for (const CorvanaInvoice &invoice : m.invoiceRows())
        t << invoice.summary().value_or(QString()) << invoice.status() << invoice.total().text() + QStringLiteral(" ₼");
    t << m.updated();
    t.removeAll(QString());
    return t;
}

struct Stage : bench::FrameStage {
    QQmlComponent dashboard{&engine};
    QQmlComponent plain{&engine};
    QQmlComponent deferredPlain{&engine};
    QStringList texts;
    int firstCount = 0;

    Stage()
    {
        auto keychain = std::make_shared<MemoryProtectedStore>();
        {
            SecureStore store(keychain);
            QCoro::waitFor(store.writeCompany(companySession()));
        }
        container.overrideWith(secureStoreProvider, [keychain](state::Ref) { return std::make_shared<SecureStore>(keychain); });
        container.overrideWithValue(preferencesStoreProvider,
                                    std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        container.overrideWithValue(mailApiBaseProvider, QStringLiteral("http://127.0.0.1:9/api/v1"));
        const DashboardData data = dashtest::madeDashboard(QDate::currentDate(), 3);
        container.overrideWith(dashboardProvider, [data](state::Ref) -> QCoro::Task<DashboardData> { co_return data; });
        state::Container::setApp(&container);
        container.notifier(localeProvider)->set(QStringLiteral("en"));
        container.notifier(authControllerProvider);
        while (container.read(authControllerProvider).stage == AuthStage::checking)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!container.read(authControllerProvider).company)
            qFatal("the company session was not restored");
        registerBundledFonts();
        useNativeTextRendering();
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(1200, 900);
        window.show();
        dashboard.setData(kDashboardQml, QUrl(QStringLiteral("qrc:/bench/Dashboard.qml")));
        plain.setData(bench::plainPageQml(1200, 900), QUrl(QStringLiteral("qrc:/bench/PlainPage.qml")));
        deferredPlain.setData(kDeferredPlainQml, QUrl(QStringLiteral("qrc:/bench/DeferredPlainPage.qml")));
        if (dashboard.isError() || plain.isError() || deferredPlain.isError())
            qFatal("%s%s%s", qPrintable(dashboard.errorString()), qPrintable(plain.errorString()),
                   qPrintable(deferredPlain.errorString()));
        // The data is held, as the shell's dashboard finds it after its first load.
        ManagerDashboardModel warm(container);
        while (warm.view() != ManagerDashboardModel::Data)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        texts = dashboardTexts(warm, *container.read(lProvider), &firstCount);
        QCoreApplication::processEvents();
    }
    ~Stage() { state::Container::setApp(nullptr); }
};

Stage *stage = nullptr;

void Paired_DashboardFirstFrame(benchmark::State &state)
{
    bench::pairedFirstFrames(state, *stage, stage->dashboard, stage->plain, {{QStringLiteral("texts"), stage->texts}}, "dashboard", "plainpage",
                             [](QQuickItem *item) {
                                 const auto model = item->property("model").value<ManagerDashboardModel *>();
                                 return model && model->view() == ManagerDashboardModel::Data;
                             });
    state.counters["texts"] = stage->texts.size();
}
BENCHMARK(Paired_DashboardFirstFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// The dashboard's part below the first screen, made after the first frame, is made and drawn.
bool lowerPartMade(QQuickItem *dashboard)
{
    const auto *lower = dashboard->findChild<QObject *>(QStringLiteral("dashboardLower"));
    return lower && lower->property("status").toInt() == 1 /* Loader.Ready */;
}

/// The same, with each side's clock running until everything it makes has been made and
/// drawn (the dashboard's quick actions, invoice preview and "Updated" line included), against
/// a plain page that makes the same texts below its first screen after its first frame, in
/// the same way.
void Paired_DashboardWhole(benchmark::State &state)
{
    bench::pairedFirstFrames(
        state, *stage, stage->dashboard, stage->deferredPlain,
        {{QStringLiteral("texts"), stage->texts}, {QStringLiteral("firstCount"), stage->firstCount}}, "dashboard", "plainpage",
        [](QQuickItem *item) {
            const auto model = item->property("model").value<ManagerDashboardModel *>();
            return model && model->view() == ManagerDashboardModel::Data && lowerPartMade(item);
        },
        lowerPartMade, lowerPartMade);
    state.counters["texts"] = stage->texts.size();
}
BENCHMARK(Paired_DashboardWhole)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// The view model alone, over the held data.
void Model_Dashboard(benchmark::State &state)
{
    for (auto _ : state) {
        ManagerDashboardModel model(stage->container);
        benchmark::DoNotOptimize(model.domains()->count());
    }
}
BENCHMARK(Model_Dashboard)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    return bench::runBenchmarks<QGuiApplication>(argc, argv, true, [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        auto made = std::make_unique<Stage>();
        stage = made.get();
        return made;
    });
}
