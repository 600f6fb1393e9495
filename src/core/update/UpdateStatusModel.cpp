/*
 * Exposes the update offer, the installed version and the installer run to views, reading the
 * providers on each property read instead of keeping copies. Each provider has its own change
 * signal. A change of the installer run also re-announces the offer, since a refused run hides the
 * offer for its build. Without an attached container, every property reads empty or idle and
 * install does nothing.
 */
#include "UpdateStatusModel.h"

namespace sovra {

UpdateStatusModel::UpdateStatusModel(state::Container *container, QObject *parent) : state::ViewModel(container, parent)
{
    follow(desktopUpdateProvider, [this] { emit offerChanged(); });
    follow(appVersionProvider, [this] { emit versionChanged(); });
    follow(updateInstallProvider, [this] {
        emit installChanged();
        emit offerChanged(); // a refused run withdraws its offer
    });
}

std::optional<DesktopUpdate> UpdateStatusModel::currentOffer() const
{
    // The holder keeps its previous data while it checks again and after a failed check.
    // A build whose run was refused is not offered again.
    if (!attached())
        return std::nullopt;
    // Flattens the two layers of optional: no value yet and a value of no offer both give none.
    std::optional<DesktopUpdate> offer = current(desktopUpdateProvider).value.value_or(std::nullopt);
    const UpdateInstallState run = installRun();
    // Example: a run refused for build 42 hides an offer of 42, while an offer of 43 from a later
    // check is shown.
    if (offer && run.stage == UpdateStage::refused && run.refusedBuild == offer->build())
        return std::nullopt;
    return offer;
}

UpdateInstallState UpdateStatusModel::installRun() const
{
    return attached() ? read(updateInstallProvider) : UpdateInstallState{};
}

UpdateStatusModel::Stage UpdateStatusModel::stage() const
{
    switch (installRun().stage) {
    case UpdateStage::idle:
        return Stage::Idle;
    case UpdateStage::downloading:
        return Stage::Downloading;
    case UpdateStage::installing:
        return Stage::Installing;
    case UpdateStage::failed:
        return Stage::Failed;
    case UpdateStage::refused:
        return Stage::Refused;
    }
    // Reached only for a value outside the five stages.
    return Stage::Idle;
}

QVariant UpdateStatusModel::offer() const
{
    const std::optional<DesktopUpdate> offer = currentOffer();
    return offer ? QVariant::fromValue(*offer) : QVariant();
}

QString UpdateStatusModel::offerVersion() const
{
    const std::optional<DesktopUpdate> offer = currentOffer();
    return offer ? offer->version() : QString();
}

qint64 UpdateStatusModel::offerBuild() const
{
    const std::optional<DesktopUpdate> offer = currentOffer();
    return offer ? offer->build() : 0;
}

QString UpdateStatusModel::version() const
{
    return attached() ? current(appVersionProvider).value.value_or(QString()) : QString();
}

void UpdateStatusModel::install(const QVariant &update)
{
    if (!attached())
        return;
    // An explicit update is started as given, even one whose build was refused; without one, the
    // visible offer is used, and with none nothing starts.
    if (update.canConvert<DesktopUpdate>())
        notifier(updateInstallProvider)->start(update);
    else if (const std::optional<DesktopUpdate> offer = currentOffer())
        notifier(updateInstallProvider)->start(QVariant::fromValue(*offer));
}

} // namespace sovra
