// Whether the first frame with content is on screen (QML `StartupGate`), as
// `startupSettledProvider` says: views that make work this frame does not need (the update
// check, the new-mail watcher's first check, the co-manager check) wait for `settled`.
#pragma once

#include "core/startup/StartupSettled.h"
#include "core/state/ViewModel.h"

#include <QtQml/qqmlregistration.h>

namespace sovra {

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
