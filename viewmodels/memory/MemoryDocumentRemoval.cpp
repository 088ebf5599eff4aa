#include "viewmodels/memory/MemoryPagesViewState.h"

#include "viewmodels/memory/MemoryPagesViewStateWork.h"

namespace quorell {

QString MemoryPagesViewState::removalTitle(const RemovingDocument &)
{
    return {};
}

void MemoryPagesViewState::removeDocument(const RemovingDocument &) {}

void MemoryPagesViewState::dismissRemoval() {}

QCoro::Task<void> MemoryPagesViewState::runRemoval(RemovingDocument)
{
    co_return;
}

void MemoryPagesViewState::finishReplacedRemoval(const std::optional<RemovingDocument> &) {}

} // namespace quorell
