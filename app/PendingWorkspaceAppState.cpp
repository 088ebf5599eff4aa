/*
 * Compares user ids after trimming, so "u1" followed by " u1 " counts as the same user and keeps
 * the flag.
 */
#include "app/PendingWorkspaceAppState.h"

#include "base/text/Whitespace.h"

namespace quorell {

void PendingWorkspaceAppState::loadOnboardingCompletion(const QString &userId)
{
    const std::optional<QString> trimmed = text::trimmedNonEmpty(userId);
    if (!trimmed || *trimmed == m_onboardingUserId)
        return;
    m_onboardingUserId = *trimmed;
    m_hasCompletedOnboarding = false;
}

} // namespace quorell
