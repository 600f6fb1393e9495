// Whether the first frame with content is on screen (QML `StartupGateModel`), as
// `startupSettledProvider` says: views that make work this frame does not need (the update
// check, the new-mail watcher's first check, the co-manager check) wait for `settled`.
#pragma once

#include "core/startup/StartupSettled.h"
#include "core/state/ViewModel.h"

#include <QtQml/qqmlregistration.h>

namespace sovra {

class StartupGateModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool settled READ settled NOTIFY settledChanged)
public:
    explicit StartupGateModel(QObject *parent = nullptr) : StartupGateModel(state::Container::app(), parent) {}
    explicit StartupGateModel(state::Container &container, QObject *parent = nullptr) : StartupGateModel(&container, parent) {}

    bool settled() const { return m_settled; }

signals:
    void settledChanged();

private:
    StartupGateModel(state::Container *container, QObject *parent);
    bool m_settled = true;
};

} // namespace sovra
