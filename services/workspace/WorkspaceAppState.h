#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Wyrle;

// The app-wide state as the workspace store keeps it in step with its wyrle
// list, the selections and the onboarding flag. Main thread only.
class WorkspaceAppState
{
public:
    virtual ~WorkspaceAppState() = default;

    virtual void setWyrles(const QList<Wyrle> &wyrles) = 0;

    // Absent when no wyrle is selected.
    virtual std::optional<QString> selectedWyrleId() const = 0;
    virtual void clearSelectedWyrle() = 0;
    // The wyrle of the selected thread; absent when no thread is selected or
    // it has no wyrle.
    virtual std::optional<QString> selectedThreadWyrleId() const = 0;
    // Clears the selected thread, then runs the selected-thread change
    // handler with the previous value.
    virtual void clearSelectedThread() = 0;

    // Binds the onboarding flag's persistence to a backend user id.
    virtual void loadOnboardingCompletion(const QString &userId) = 0;
    virtual bool hasCompletedOnboarding() const = 0;
    virtual void setHasCompletedOnboarding(bool completed) = 0;
};

} // namespace quorell
