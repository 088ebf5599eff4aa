#include "viewmodels/memory/MemoryPagesViewState.h"

#include "viewmodels/memory/MemoryPagesViewStateWork.h"

namespace quorell {

void MemoryPagesViewState::requestForget(const Memory &, const std::optional<QString> &) {}

void MemoryPagesViewState::cancelForget(const Memory &) {}

void MemoryPagesViewState::confirmForget(const Memory &, const std::optional<QString> &) {}

void MemoryPagesViewState::setForgetFocus(const std::optional<QString> &) {}

void MemoryPagesViewState::setHeadingFocus(const std::optional<MemorySection> &) {}

QCoro::Task<void> MemoryPagesViewState::runForget(Memory, std::optional<QString>, std::optional<FeatureAttempt>,
    std::optional<QString>, MemorySection)
{
    co_return;
}

} // namespace quorell
