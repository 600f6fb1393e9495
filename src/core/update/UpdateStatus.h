// What views see of the desktop update: the offered build, the installed version and
// the installer run.
#pragma once

#include "core/state/ViewModel.h"
#include "core/update/DesktopUpdate.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

class UpdateStatus : public state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasOffer READ hasOffer NOTIFY changed)
    /// The offered DesktopUpdate, or undefined. A later check keeps the previous offer
    /// until it has an answer.
    Q_PROPERTY(QVariant offer READ offer NOTIFY changed)
    Q_PROPERTY(QString offerVersion READ offerVersion NOTIFY changed)
    Q_PROPERTY(qint64 offerBuild READ offerBuild NOTIFY changed)
    /// The installed version, "" while unknown.
    Q_PROPERTY(QString version READ version NOTIFY changed)
    /// The installer run: "idle", "downloading", "installing" or "failed".
    Q_PROPERTY(QString stage READ stage NOTIFY changed)
    /// Downloaded fraction 0..1, -1 when the size is unknown.
    Q_PROPERTY(double progress READ progress NOTIFY changed)
public:
    explicit UpdateStatus(QObject *parent = nullptr) : UpdateStatus(state::Container::app(), parent) {}
    explicit UpdateStatus(state::Container &container, QObject *parent = nullptr) : UpdateStatus(&container, parent) {}

    bool hasOffer() const { return m_offer.has_value(); }
    QVariant offer() const { return m_offer ? QVariant::fromValue(*m_offer) : QVariant(); }
    QString offerVersion() const { return m_offer ? m_offer->version() : QString(); }
    qint64 offerBuild() const { return m_offer ? m_offer->build() : 0; }
    QString version() const { return m_version; }
    QString stage() const { return m_install.stageName(); }
    double progress() const { return m_install.progress(); }

    /// Downloads, checks and starts the installer of the offered build (or of `update`
    /// when one is given).
    Q_INVOKABLE void install(const QVariant &update = {});

signals:
    void changed();

private:
    UpdateStatus(state::Container *container, QObject *parent);
    void sync();
    std::optional<DesktopUpdate> m_offer;
    QString m_version;
    UpdateInstallState m_install;
};

} // namespace sovra
