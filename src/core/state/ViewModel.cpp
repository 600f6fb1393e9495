#include "ViewModel.h"

#include <QDebug>

namespace sovra::state {

ViewModel::ViewModel(Container *container, QObject *parent) : QObject(parent), m_container(container)
{
    if (!m_container)
        qWarning() << "[sovra-state] a view model was made before the application's container";
}

ViewModel::~ViewModel()
{
    if (!m_container) {
        // The container is gone with every holder: nothing left to unsubscribe from.
        for (auto &s : m_subscriptions)
            s.release();
    }
    m_subscriptions.clear();
}

} // namespace sovra::state
