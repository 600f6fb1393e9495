/*
 * Mirrors startupSettledProvider into settled: read once at construction, re-read on each change,
 * signalling only a real difference; without a container it stays true.
 */
#include "StartupGateModel.h"

namespace sovra {

StartupGateModel::StartupGateModel(state::Container *container, QObject *parent) : state::ViewModel(container, parent)
{
    if (!container)
        return;
    m_settled = container->read(startupSettledProvider);
    follow(startupSettledProvider, [this, container] {
        const bool settled = container->read(startupSettledProvider);
        if (settled == m_settled)
            return;
        m_settled = settled;
        emit settledChanged();
    });
}

} // namespace sovra
