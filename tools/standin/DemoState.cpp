#include "DemoState.h"

namespace sovra::standin {

DemoState::DemoState() = default;

void DemoState::expireAllTokens()
{
}

} // namespace sovra::standin
