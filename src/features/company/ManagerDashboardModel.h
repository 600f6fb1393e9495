#pragma once

// Stub: replaced by its owner.
namespace sovra {
} // namespace sovra
