// What views see of the desktop update: the offered build, the installed version and
// the installer run.
#pragma once

#include "core/state/ViewModel.h"
#include "core/update/DesktopUpdate.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

class UpdateStatusModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The offer
    Q_PROPERTY(bool hasOffer READ hasOffer NOTIFY offerChanged)
    /// The offered DesktopUpdate, or undefined. A later check keeps the previous offer
    /// until it has an answer.
    Q_PROPERTY(QVariant offer READ offer NOTIFY offerChanged)
    Q_PROPERTY(QString offerVersion READ offerVersion NOTIFY offerChanged)
    Q_PROPERTY(qint64 offerBuild READ offerBuild NOTIFY offerChanged)
    // The installed version
    /// "" while unknown.
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    // The installer run
    Q_PROPERTY(sovra::UpdateStatusModel::Stage stage READ stage NOTIFY installChanged)
    /// Downloaded fraction 0..1, -1 when the size is unknown.
    Q_PROPERTY(double progress READ progress NOTIFY installChanged)
public:
    /// Where the installer run is (`UpdateStatusModel.Downloading` in QML).
    /// Refused: the offered build can never be installed here; it is no longer offered.
    enum class Stage { Idle, Downloading, Installing, Failed, Refused };
    Q_ENUM(Stage)

    explicit UpdateStatusModel(QObject *parent = nullptr) : UpdateStatusModel(state::Container::app(), parent) {}
    explicit UpdateStatusModel(state::Container &container, QObject *parent = nullptr) : UpdateStatusModel(&container, parent) {}

    bool hasOffer() const { return currentOffer().has_value(); }
    QVariant offer() const;
    QString offerVersion() const;
    qint64 offerBuild() const;
    QString version() const;
    Stage stage() const;
    double progress() const { return installRun().progress(); }

    /// Downloads, checks and starts the installer of the offered build (or of `update`
    /// when one is given).
    Q_INVOKABLE void install(const QVariant &update = {});

signals:
    void offerChanged();
    void versionChanged();
    void installChanged();

private:
    UpdateStatusModel(state::Container *container, QObject *parent);
    /// The offer of the latest check that answered (a check under way keeps it).
    std::optional<DesktopUpdate> currentOffer() const;
    UpdateInstallState installRun() const;
};

} // namespace sovra
