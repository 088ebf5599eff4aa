#pragma once

#include <QtCore/QHashFunctions>

#include <type_traits>

namespace quorell {

// How one refresh ended: the data is current (or there was nothing to do),
// it could not be applied now and stays pending without a failure counted,
// or it failed and is backed off.
enum class RefreshOutcome { applied, deferred, failed };

inline size_t qHash(RefreshOutcome outcome, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<std::underlying_type_t<RefreshOutcome>>(outcome), seed);
}

} // namespace quorell
