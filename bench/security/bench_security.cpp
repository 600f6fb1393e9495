// The security page's cost next to the plainest page Qt Quick can show of its texts.
//
//   Paired_SecurityPage: `SecurityScreen` in a 420 × 900 window, with the two-step status
//              (on, 8 codes left) and 40 sessions already held (the holders overridden),
//              from making the page to its first frame; against a Flickable with a Column of
//              Text items holding the same texts, made and shown the same way. Both are made
//              and shown in every iteration, in alternating order; the counters are the
//              ratios (median and 10th/90th percentiles of the iterations' own ratios).
//
// Time is wall-clock time on the interface thread; run with QT_QPA_PLATFORM=offscreen (the
// default here); the scene graph renders on the interface thread (the "basic" render loop, as
// in the client).
#include "BenchMain.h"
#include "FirstFrames.h"
#include "PairedRun.h"

#include "core/i18n/LocaleProviders.h"
#include "core/state/Container.h"
#include "core/config/ServiceAddresses.h"
#include "core/storage/PreferencesStore.h"
#include "core/storage/ProtectedStore.h"
#include "core/storage/SecureStore.h"
#include "core/theme/Fonts.h"
#include "features/settings/SecurityModel.h"
#include "features/settings/SecurityProviders.h"

#include "L.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonObject>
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

const char *kSecurityQml = R"(
import QtQuick
import Sovra.Settings
SecurityScreen {
    width: 420
    height: 900
}
)";

QList<QJsonObject> sessions(const QDateTime &now)
{
    static const char *devices[] = {"iPhone 14", "Android · Samsung A54", "iPad", "Windows · K7Q2M9", "Sovra desktop"};
    QList<QJsonObject> out;
    for (int i = 0; i < 40; ++i) {
        out << QJsonObject{{QStringLiteral("id"), QStringLiteral("sess-%1").arg(100 + i)},
                           {QStringLiteral("device"), QString::fromUtf8(devices[i % 5])},
                           {QStringLiteral("ip"), QStringLiteral("203.0.113.%1").arg(i + 1)},
                           {QStringLiteral("last_used_at"), now.addSecs(-qint64(i) * 5000).toString(Qt::ISODate)},
                           {QStringLiteral("is_current"), i == 0}};
    }
    return out;
}

struct Stage : bench::FrameStage {
    QQmlComponent page{&engine};
    QQmlComponent plain{&engine};
    QStringList texts;

    Stage()
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QList<QJsonObject> list = sessions(now);
        auto keychain = std::make_shared<MemoryProtectedStore>();
        container.overrideWith(secureStoreProvider, [keychain](state::Ref) { return std::make_shared<SecureStore>(keychain); });
        container.overrideWithValue(mailApiBaseProvider, QStringLiteral("http://127.0.0.1:9/api/v1"));
        container.overrideWithValue(preferencesStoreProvider,
                                    std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        container.overrideWith(twoFactorProvider, [](state::Ref) -> QCoro::Task<TwoFactorStatus> {
            co_return TwoFactorStatus(TwoFactorStatus::Fields{true, false, 8});
        });
        container.overrideWith(sessionsProvider,
                               [list](state::Ref) -> QCoro::Task<QList<QJsonObject>> { co_return list; });
        container.overrideWithValue(sessionClockProvider, std::function<QDateTime()>([now] { return now; }));
        state::Container::setApp(&container);
        container.notifier(localeProvider)->set(QStringLiteral("en"));
        registerBundledFonts();
        useNativeTextRendering();
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(420, 900);
        window.show();
        page.setData(kSecurityQml, QUrl(QStringLiteral("qrc:/bench/Security.qml")));
        plain.setData(bench::plainPageQml(420, 900), QUrl(QStringLiteral("qrc:/bench/PlainPage.qml")));
        if (page.isError() || plain.isError())
            qFatal("%s%s", qPrintable(page.errorString()), qPrintable(plain.errorString()));
        // The holders are loaded, as a second opening of the page finds them.
        SecurityModel warm(container);
        while (warm.sessionsView() != SecurityModel::List || warm.twoFactorView() != SecurityModel::On)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const std::shared_ptr<const L> l = container.read(lProvider);
        texts << l->settingsSecurity() << l->secSignInSection().toUpper() << l->settingsTwoStep() << warm.twoFactorText()
              << l->secChangePassword() << l->secMailboxPassword() << l->secActiveSessions().toUpper();
        for (const SessionRow &row : warm.rows())
            texts << row.title << row.detail;
        texts << l->secSignOutOthers();
        QCoreApplication::processEvents();
    }
    ~Stage() { state::Container::setApp(nullptr); }
};

Stage *stage = nullptr;

void Paired_SecurityPage(benchmark::State &state)
{
    bench::pairedFirstFrames(state, *stage, stage->page, stage->plain, {{QStringLiteral("texts"), stage->texts}}, "securitypage", "plainpage",
                             [](QQuickItem *item) {
                                 const auto model = item->property("model").value<SecurityModel *>();
                                 return model && model->rows().size() == 40;
                             });
    state.counters["texts"] = stage->texts.size();
}
BENCHMARK(Paired_SecurityPage)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
