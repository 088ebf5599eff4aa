#include "viewmodels/memory/MemoryPagesViewState.h"

#include "viewmodels/memory/MemoryPagesViewStateWork.h"

namespace quorell {

void MemoryPagesViewState::reportFailure(const QString &, const QString &) {}

std::optional<QString> MemoryPagesViewState::nextEntryId(const MemorySection &, const QString &) const
{
    return std::nullopt;
}

} // namespace quorell
