#pragma once

#include "services/workspace/WorkspaceAppState.h"

#include <QtCore/QString>

namespace quorell {

// The app state as the workspace store and the session see it, while the app
// state itself is not built yet: no wyrle or thread is ever selected, the
// wyrle list goes nowhere (views read the store's), and the onboarding flag
// lives in memory, bound to one backend user at a time.
class PendingWorkspaceAppState final : public WorkspaceAppState
{
public:
    void setWyrles(const QList<Wyrle> &) override {}
    std::optional<QString> selectedWyrleId() const override { return std::nullopt; }
    void clearSelectedWyrle() override {}
    std::optional<QString> selectedThreadWyrleId() const override { return std::nullopt; }
    void clearSelectedThread() override {}

    // A new user starts with the flag cleared; an empty or unchanged id is ignored.
    void loadOnboardingCompletion(const QString &userId) override;
    bool hasCompletedOnboarding() const override { return m_hasCompletedOnboarding; }
    void setHasCompletedOnboarding(bool completed) override { m_hasCompletedOnboarding = completed; }

private:
    QString m_onboardingUserId;
    bool m_hasCompletedOnboarding = false;
};

} // namespace quorell
