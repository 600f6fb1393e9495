/*
 * Wraps the platform plug-in for the rest of the application. show and requestPermission each
 * first run _initialise, which prepares the plug-in once with the build's name, id and activator.
 * The plug-in's taps are forwarded as this object's own tapped signal. selfTest joins a permission
 * request, a test toast and the sound check into one logged line, and armSelfTest schedules it
 * when the environment asks for it.
 */
#include "Notifications.h"

#include <QLoggingCategory>

#include "BuildConfig.h"
#include "L.h"
#include "core/i18n/LocaleProviders.h"
#include "core/notify/SoundFx.h"

#include <QDebug>
#include <QStringList>
#include <QTimer>

namespace sovra {

QString notifyFailureText(std::exception_ptr failure)
{
    try {
        // Rethrowing is the only way to reach the exception's message; anything not derived from
        // std::exception reads as "?".
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("?");
    }
}

namespace {

QString answerText(const std::optional<bool> &answer, const QString &none)
{
    return answer ? (*answer ? QStringLiteral("true") : QStringLiteral("false")) : none;
}

} // namespace

// The notifications' and the new-mail watcher's log: debug lines, off unless the rules
// switch them on ("sovra.notify.debug=true" in QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcNotify, "sovra.notify", QtInfoMsg)

void logNotify(const QString &line) { qCDebug(lcNotify).noquote() << QStringLiteral("[sovra-notify] ") + line; }

Notifications::Notifications(state::Container &container, std::shared_ptr<NotificationPlugin> plugin)
    : m_container(&container), m_plugin(std::move(plugin))
{
    // Without a plug-in nothing is connected, so no tap is ever forwarded.
    if (m_plugin)
        connect(m_plugin.get(), &NotificationPlugin::tapped, this, &Notifications::tapped);
}

Notifications::~Notifications() = default;

QCoro::Task<void> Notifications::_initialise()
{
    // m_ready is set only after the plug-in's initialise returns, so a throw leaves it false and
    // the next show or permission request tries again.
    if (m_ready)
        co_return;
    const std::shared_ptr<NotificationPlugin> plugin = m_plugin;
    co_await plugin->initialise(QStringLiteral("Sovra"), QString::fromUtf8(build::kNotifyAppId),
                                QString::fromUtf8(build::kNotifyActivator));
    m_ready = true;
}

QCoro::Task<void> Notifications::show(Toast toast)
{
    // Holding a shared pointer to itself keeps this object alive across the suspensions.
    // shared_from_this needs the object to be owned by a shared_ptr, as the provider below
    // arranges.
    const std::shared_ptr<Notifications> self = shared_from_this();
    co_await _initialise();
    const std::shared_ptr<NotificationPlugin> plugin = m_plugin;
    co_await plugin->show(std::move(toast));
}

QCoro::Task<std::optional<bool>> Notifications::requestPermission()
{
    const std::shared_ptr<Notifications> self = shared_from_this();
    try {
        co_await _initialise();
        const std::shared_ptr<NotificationPlugin> plugin = m_plugin;
        const std::optional<bool> answer = co_await plugin->requestPermission();
        logNotify(QStringLiteral("permission: ") + answerText(answer, QStringLiteral("null")));
        co_return answer;
    } catch (...) {
        logNotify(QStringLiteral("permission not asked: ") + notifyFailureText(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<QString> Notifications::selfTest()
{
    const std::shared_ptr<Notifications> self = shared_from_this();
    QStringList parts;
    const std::optional<bool> permission = co_await requestPermission();
    parts << QStringLiteral("icazə=") + answerText(permission, QStringLiteral("lazım deyil"));
    try {
        if (!m_container)
            throw NotificationError(QStringLiteral("the application is closing"));
        // Toast id 0 marks the self-test; its body is the localised test text and it has no
        // payload.
        co_await show(Toast{0, QStringLiteral("Sovra"), m_container->read(lProvider)->notifyTestBody(), ToastSound::mail, QString()});
        parts << QStringLiteral("bildiriş=ok");
    } catch (...) {
        parts << QStringLiteral("bildiriş=XƏTA ") + notifyFailureText(std::current_exception());
    }
    const std::shared_ptr<SoundFx> sounds = m_container ? m_container->read(soundFxProvider) : nullptr;
    parts << QStringLiteral("səs=") + (sounds ? sounds->incomingChecked() : QString());
    const QString joined = parts.join(QStringLiteral(" · "));
    logNotify(QStringLiteral("self-test: ") + joined);
    co_return joined;
}

const state::Provider<std::shared_ptr<Notifications>> notificationsProvider(
    QStringLiteral("notificationsProvider"), [](state::Ref ref) {
        return std::make_shared<Notifications>(ref.container(), ref.read(notificationPluginProvider));
    });

bool armSelfTest(state::Container &container, int delayMs)
{
    // Only the exact value "1" arms the test. The timer is parented to the container, and the
    // QPointer check skips the run if the container is gone by then.
    if (qEnvironmentVariable("SOVRA_SELFTEST") != QLatin1String("1"))
        return false;
    QTimer::singleShot(delayMs, &container, [c = QPointer<state::Container>(&container)] {
        if (!c)
            return;
        const std::shared_ptr<Notifications> notifications = c->read(notificationsProvider);
        [](QCoro::Task<QString> t) -> QCoro::Task<void> { co_await std::move(t); }(notifications->selfTest());
    });
    return true;
}

} // namespace sovra
