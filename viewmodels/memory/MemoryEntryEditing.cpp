#include "viewmodels/memory/MemoryPagesViewState.h"

#include "viewmodels/memory/MemoryPagesViewStateWork.h"

namespace quorell {

void MemoryPagesViewState::setHovered(const QString &, bool) {}

void MemoryPagesViewState::setFocusedRow(const std::optional<QString> &) {}

void MemoryPagesViewState::setFieldFocused(bool) {}

bool MemoryPagesViewState::isConfirming(const QString &) const
{
    return false;
}

bool MemoryPagesViewState::canEdit(const Memory &, const std::optional<QString> &) const
{
    return false;
}

bool MemoryPagesViewState::rowActionsDisabled(const Memory &) const
{
    return true;
}

QString MemoryPagesViewState::writeBackHint(const Memory &, const std::optional<QString> &) const
{
    return {};
}

void MemoryPagesViewState::beginEdit(const Memory &) {}

void MemoryPagesViewState::setEditDraft(const QString &) {}

void MemoryPagesViewState::submitEdit(const Memory &, const std::optional<QString> &) {}

void MemoryPagesViewState::editEscape() {}

QCoro::Task<void> MemoryPagesViewState::runSave(Memory, QString, std::optional<QString>, FeatureAttempt)
{
    co_return;
}

} // namespace quorell
