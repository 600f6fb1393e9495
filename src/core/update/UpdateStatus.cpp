/*
 * Mirrors the update offer, the installed version and the installer run into fields. It refreshes
 * all three and emits changed whenever any of the three providers changes; install starts a run
 * through the shared controller.
 */
#include "UpdateStatus.h"

namespace sovra {


UpdateStatus::UpdateStatus(state::Container *container, QObject *parent) : state::ViewModel(container, parent)
{
    if (!attached())
        return;
    follow(desktopUpdateProvider, [this] { sync(); });
    follow(appVersionProvider, [this] { sync(); });
    follow(updateInstallProvider, [this] { sync(); });
    // The first sync fills the fields from the current values.
    sync();
}

void UpdateStatus::sync()
{
    const auto &offer = read(desktopUpdateProvider);
    // A check under way with no answer keeps the previous offer; an answered check without an
    // offer, or a failed one, clears it.
    if (offer.value)
        m_offer = *offer.value;
    else if (!offer.isLoading)
        m_offer.reset();
    const auto &version = read(appVersionProvider);
    m_version = version.value.value_or(QString());
    m_install = read(updateInstallProvider);
    emit changed();
}

void UpdateStatus::install(const QVariant &update)
{
    if (update.canConvert<DesktopUpdate>())
        notifier(updateInstallProvider)->start(update);
    else if (m_offer)
        notifier(updateInstallProvider)->start(QVariant::fromValue(*m_offer));
}

} // namespace sovra
