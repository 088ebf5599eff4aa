#include "viewmodels/memory/MemoryPagesViewState.h"

#include "viewmodels/memory/MemoryPagesViewStateWork.h"

namespace quorell {

QString MemoryPagesViewState::introLine() const
{
    return {};
}

QString MemoryPagesViewState::sectionNote(const MemorySection &) const
{
    return {};
}

bool MemoryPagesViewState::aboutMeLoading(const MemorySection &) const
{
    return false;
}

bool MemoryPagesViewState::aboutMeLoadFailed() const
{
    return false;
}

bool MemoryPagesViewState::addHeadingEnabled(const MemorySection &) const
{
    return false;
}

QString MemoryPagesViewState::forgetActionLabel(const Memory &)
{
    return {};
}

void MemoryPagesViewState::retryLoad(const std::optional<QString> &) {}

} // namespace quorell
