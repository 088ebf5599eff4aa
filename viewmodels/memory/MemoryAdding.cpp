#include "viewmodels/memory/MemoryPagesViewState.h"

#include "viewmodels/memory/MemoryPagesViewStateWork.h"

namespace quorell {

void MemoryPagesViewState::openAddEditor(const MemorySection &) {}

void MemoryPagesViewState::setNewEntry(const QString &) {}

void MemoryPagesViewState::submitNewEntry(const MemorySection &, const std::optional<QString> &) {}

void MemoryPagesViewState::addEscape() {}

QCoro::Task<void> MemoryPagesViewState::addEntry(QString, MemorySection, std::optional<QString>, FeatureAttempt)
{
    co_return;
}

} // namespace quorell
