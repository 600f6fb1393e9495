// The client's own sounds. On this platform the toast's system sound is the only sound
// the client makes, so nothing is played and no audio player is ever made.
#pragma once

#include "core/state/Container.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace sovra {

class SoundFx {
public:
    explicit SoundFx(state::Container &container);
    virtual ~SoundFx();

    /// New mail arrived (once per check that found any).
    virtual void incoming();
    /// A message left (after sending).
    virtual void sent();
    /// What the self-test reports about the new-mail sound.
    QString incomingChecked() const;
    /// Releases the audio player, if one was made.
    void dispose();

private:
    void _play(const QString &asset);

    QPointer<state::Container> m_container;
    /// Never made on this platform; kept so that a platform with sounds of its own has
    /// one place to put it.
    std::unique_ptr<QObject> m_player;
};

extern const state::Provider<std::shared_ptr<SoundFx>> soundFxProvider;

} // namespace sovra
