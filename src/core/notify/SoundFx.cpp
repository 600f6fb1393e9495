#include "SoundFx.h"

namespace sovra {

SoundFx::SoundFx(state::Container &container) : m_container(&container) {}

SoundFx::~SoundFx() = default;

void SoundFx::incoming() { _play(QStringLiteral("assets/sounds/mail_in.m4a")); }

void SoundFx::sent() { _play(QStringLiteral("assets/sounds/mail_out.m4a")); }

QString SoundFx::incomingChecked() const { return QStringLiteral("bu platformada bildirişin öz səsi"); }

void SoundFx::dispose() { m_player.reset(); }

void SoundFx::_play(const QString &)
{
    // The toast plays the system's mail sound; a second sound of our own would double it.
}

const state::Provider<std::shared_ptr<SoundFx>> soundFxProvider(QStringLiteral("soundFxProvider"), [](state::Ref ref) {
    auto fx = std::make_shared<SoundFx>(ref.container());
    ref.onDispose([weak = std::weak_ptr<SoundFx>(fx)] {
        if (const auto f = weak.lock())
            f->dispose();
    });
    return fx;
});

} // namespace sovra
