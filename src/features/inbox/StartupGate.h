// Whether the first frame with content is on screen (QML `StartupGate`). Start-up work
// that this frame does not need (the update check, the new-mail watcher's first check, the
// co-manager check, people's photos) waits for it. The program sets it to false before the
// interface exists and back to true at that frame; everywhere else (tests, tools) it is
// true from the start.
#pragma once

#include "core/state/ViewModel.h"

#include <QtQml/qqmlregistration.h>

namespace sovra {

extern const state::StateProvider<bool> startupSettledProvider;

class StartupGate : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool settled READ settled NOTIFY settledChanged)
public:
    explicit StartupGate(QObject *parent = nullptr) : StartupGate(state::Container::app(), parent) {}
    explicit StartupGate(state::Container &container, QObject *parent = nullptr) : StartupGate(&container, parent) {}

    bool settled() const { return m_settled; }

signals:
    void settledChanged();

private:
    StartupGate(state::Container *container, QObject *parent);
    bool m_settled = true;
};

} // namespace sovra
