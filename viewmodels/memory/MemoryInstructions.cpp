/*
 * Answers the view state's own knows* calls with empty text and a disabled row, and its actions
 * change nothing. The instruction text that is read, edited and saved lives in
 * MemoryPagesInstructions, reached through instructions().
 */
#include "viewmodels/memory/MemoryPagesViewState.h"

#include "viewmodels/memory/MemoryPagesViewStateWork.h"

namespace quorell {

QString MemoryPagesViewState::knowsSubtitle() const
{
    return {};
}

bool MemoryPagesViewState::knowsRowEnabled() const
{
    return false;
}

QString MemoryPagesViewState::knowsCountLine() const
{
    return {};
}

void MemoryPagesViewState::knowsRowTapped() {}

void MemoryPagesViewState::beginKnowsEdit() {}

void MemoryPagesViewState::setKnowsDraft(const QString &) {}

void MemoryPagesViewState::saveKnows() {}

void MemoryPagesViewState::knowsEscape() {}

QCoro::Task<void> MemoryPagesViewState::writeKnows(QString, QString, std::optional<QString>, FeatureAttempt)
{
    co_return;
}

} // namespace quorell
