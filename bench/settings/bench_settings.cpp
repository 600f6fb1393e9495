// The settings page's cost next to the plainest page Qt Quick can show of its texts.
//
//   Paired_SettingsPage: `MoreScreen` in a 420 × 900 window, every holder it reads already
//              holding a value (the profile, a photo, storage figures, two-step on), from
//              making the view to its first frame; against a Flickable with a Column of Text
//              items holding the same texts (captions, titles, subtitles, values) and the
//              rows' glyphs as Text in the icon font, made and shown the same way. Both are
//              made and shown in every iteration, in alternating order; the counters are the
//              ratios (median and 10th/90th percentiles of the iterations' own ratios).
//
// Time is wall-clock time on the interface thread; run with QT_QPA_PLATFORM=offscreen (the
// default here); the scene graph renders on the interface thread ("basic" render loop).
#include "BenchMain.h"
#include "FirstFrames.h"
#include "PairedRun.h"
#include "core/auth/AuthController.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/Container.h"
#include "core/storage/PreferencesStore.h"
#include "core/storage/ProtectedStore.h"
#include "core/storage/SecureStore.h"
#include "core/theme/Fonts.h"
#include "features/settings/SettingsScreenModel.h"
#include "features/scheduled/UndoSend.h"
#include "core/auth/ProfileProviders.h"
#include "features/settings/SecurityProviders.h"

#include "L.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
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

// The page under test: the settings screen at the window's own size of 420 × 900, so that the page
// fills the window exactly as the plain page does.
const char *kPageQml = R"(
import QtQuick
import Sovra.Settings
MoreScreen {
    width: 420
    height: 900
}
)";

// The stored company session: the constructor writes it into the in-memory keychain before the
// container is overridden, so it is already there when the auth controller starts checking below.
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

// A 96 × 96 flat green PNG, returned as the account photo so that the model's hasPhoto() becomes
// true.
QByteArray photoBytes()
{
    QImage image(96, 96, QImage::Format_ARGB32);
    image.fill(QColor(46, 125, 50));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The engine, window and container come from bench::FrameStage; texts and glyphs become the plain
// page's context properties, so it shows what the settings page shows.
struct Stage : bench::FrameStage {
    QQmlComponent page{&engine};
    QQmlComponent plain{&engine};
    QStringList texts;
    QStringList glyphs;

    Stage()
    {
        // One keychain shared by every SecureStore: the scoped writer goes out of scope after
        // writing, and each store the container later makes reads the same keychain.
        auto keychain = std::make_shared<MemoryProtectedStore>();
        {
            SecureStore store(keychain);
            QCoro::waitFor(store.writeCompany(companySession()));
        }
        container.overrideWith(secureStoreProvider, [keychain](state::Ref) { return std::make_shared<SecureStore>(keychain); });
        container.overrideWithValue(preferencesStoreProvider,
                                    std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        container.overrideWithValue(mailApiBaseProvider, QStringLiteral("http://127.0.0.1:9/api/v1"));
        AccountInfo::Fields me;
        me.email = QStringLiteral("nurlan@nurlan-tikinti.az");
        me.name = QStringLiteral("Nurlan Əliyev");
        const AccountInfo profile(me);
        // Each holder the page reads is overridden to return a fixed value at once, so no request
        // reaches the mail address set above.
        container.overrideWith(meProvider, [profile](state::Ref) -> QCoro::Task<AccountInfo> { co_return profile; });
        const QByteArray photo = photoBytes();
        container.overrideWith(myAvatarProvider, [photo](state::Ref) -> QCoro::Task<std::optional<QByteArray>> {
            co_return photo;
        });
        // The quota gives the storage line shown in texts: 4.2e9 / 2^30 ≈ 3.9 and 5368709120 /
        // 2^30 = 5.0, hence "3.9 GB / 5.0 GB"; changing either figure means changing that literal
        // as well.
        container.overrideWith(statsProvider, [](state::Ref) -> QCoro::Task<QJsonObject> {
            co_return QJsonObject{{QStringLiteral("quota"), QJsonObject{{QStringLiteral("used_bytes"), 4.2e9},
                                                                        {QStringLiteral("limit_bytes"), 5368709120.0},
                                                                        {QStringLiteral("is_unlimited"), false}}}};
        });
        // Only enabled is set; the wait below needs twoStep() to become non-empty from this
        // status.
        container.overrideWith(twoFactorProvider, [](state::Ref) -> QCoro::Task<TwoFactorStatus> {
            TwoFactorStatus::Fields f;
            f.enabled = true;
            co_return TwoFactorStatus(f);
        });
        // The container is made the application's before the locale is set and the auth controller
        // is created; the destructor clears it again.
        state::Container::setApp(&container);
        container.notifier(localeProvider)->set(QStringLiteral("en"));
        // Creates the auth controller, then spins the event loop until it has finished checking
        // the stored session; this loop has no time limit.
        container.notifier(authControllerProvider);
        while (container.read(authControllerProvider).stage == AuthStage::checking)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        registerBundledFonts();
        useNativeTextRendering();
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(420, 900);
        window.show();
        page.setData(kPageQml, QUrl(QStringLiteral("qrc:/bench/SettingsScreen.qml")));
        plain.setData(bench::plainPageQml(420, 900, true), QUrl(QStringLiteral("qrc:/bench/PlainPage.qml")));
        // Either component failing to compile ends the run, printing both error strings one after
        // the other.
        if (page.isError() || plain.isError())
            qFatal("%s%s", qPrintable(page.errorString()), qPrintable(plain.errorString()));
        // Every holder settled, as the page finds them after their first load.
        SettingsScreenModel warm(container);
        // Waits until the photo and the two-step text have loaded, so every measured first frame
        // finds the holders already settled.
        while (!warm.hasPhoto() || warm.twoStep().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const L &l = *container.read(lProvider);
        // The same texts in the order the page shows them, including the literal storage line
        // worked out from the quota above.
        texts = {warm.name(), warm.email(), l.settingsStorageUsed(), QStringLiteral("3.9 GB / 5.0 GB"),
                 l.settingsMail(), l.settingsSignature(), l.settingsUndoSend(), l.settingsSecurity(),
                 l.settingsTwoStep(), warm.twoStep(), l.settingsPasswordDevices(), l.settingsAppearance(),
                 l.settingsAppearance(), l.settingsThemeSystem(), l.settingsLanguage(), l.settingsMatchSystem(),
                 l.settingsNewMailNotify(), l.settingsNewMailNotifyHint(), l.settingsMailSounds(),
                 l.settingsTestNotify(), l.settingsAbout(), l.settingsServer(), warm.serverHost(),
                 l.settingsVersion(), warm.version(), l.settingsPrivacy(), l.settingsSignOut()};
        // Drops empty entries, for example an empty value from the warm model, so that the plain
        // page has no empty Text items.
        texts.removeAll(QString());
        // Icon names shown as Text in the icon font, one per row; notifications_outlined appears
        // twice because two rows use it.
        glyphs = {QStringLiteral("photo_camera"), QStringLiteral("edit_note"), QStringLiteral("undo"),
                  QStringLiteral("security"), QStringLiteral("lock"), QStringLiteral("nights_stay"),
                  QStringLiteral("language"), QStringLiteral("notifications_outlined"),
                  QStringLiteral("volume_up_outlined"), QStringLiteral("notifications_outlined"),
                  QStringLiteral("dns"), QStringLiteral("info_outlined"), QStringLiteral("privacy_tip"),
                  QStringLiteral("logout_rounded")};
        QCoreApplication::processEvents();
    }
    ~Stage() { state::Container::setApp(nullptr); }
};

Stage *stage = nullptr;

// The readiness check only requires the page item to exist, unlike the security bench, which also
// waits for its model's rows.
void Paired_SettingsPage(benchmark::State &state)
{
    bench::pairedFirstFrames(state, *stage, stage->page, stage->plain, {{QStringLiteral("texts"), stage->texts}, {QStringLiteral("glyphs"), stage->glyphs}}, "page", "plainpage",
                             [](QQuickItem *item) {
                                 return item != nullptr;
                             });
    // Records how many texts each side showed, so that runs with different sizes can be told
    // apart.
    state.counters["texts"] = stage->texts.size();
}
BENCHMARK(Paired_SettingsPage)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The basic render loop renders on the interface thread, so wall-clock time covers rendering;
    // a value already in the environment is left alone.
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    // The Stage is built inside the application the runner creates; the raw pointer serves the
    // benchmark while the returned unique_ptr owns it.
    return bench::runBenchmarks<QGuiApplication>(argc, argv, true, [] {
        // The style is set before the Stage compiles its components, since the style has to be
        // chosen before QML controls are first loaded.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        auto made = std::make_unique<Stage>();
        stage = made.get();
        return made;
    });
}
