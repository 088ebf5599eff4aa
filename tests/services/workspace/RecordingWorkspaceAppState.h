/*
 * Stands in for the app state with plain public fields, so a test can set a selection beforehand
 * and read both the fields and the call log afterwards. Each mutating override updates its field
 * and appends one line to calls, in call order. The const getters log nothing, so what the store
 * merely reads leaves no trace.
 */
#pragma once

#include "models/workspace/Wyrle.h"
#include "services/workspace/WorkspaceAppState.h"

#include <QtCore/QStringList>

namespace quorell::test {

// An app state that records what the store asks of it, one line a call:
// "wyrles a,b", "clear wyrle", "clear thread of w" (the previous selection),
// "onboarding user u", "onboarding true".
class RecordingWorkspaceAppState final : public WorkspaceAppState
{
public:
    void setWyrles(const QList<Wyrle> &list) override
    {
        wyrles = list;
        QStringList ids;
        for (const Wyrle &wyrle : list)
            ids.append(wyrle.id);
        calls.append(QStringLiteral("wyrles ") + ids.join(u','));
    }
    std::optional<QString> selectedWyrleId() const override { return selectedWyrle; }
    void clearSelectedWyrle() override
    {
        selectedWyrle.reset();
        calls.append(QStringLiteral("clear wyrle"));
    }
    std::optional<QString> selectedThreadWyrleId() const override { return selectedThreadWyrle; }
    void clearSelectedThread() override
    {
        // Logged before the reset because the line names the selection being dropped; the other
        // order would write "none" even with w1 selected.
        calls.append(QStringLiteral("clear thread of ") + selectedThreadWyrle.value_or(QStringLiteral("none")));
        selectedThreadWyrle.reset();
    }
    void loadOnboardingCompletion(const QString &userId) override
    {
        // Another user starts as not onboarded, while loading the same user again keeps the flag.
        if (userId != onboardingUser)
            onboarded = false;
        onboardingUser = userId;
        calls.append(QStringLiteral("onboarding user ") + userId);
    }
    bool hasCompletedOnboarding() const override { return onboarded; }
    void setHasCompletedOnboarding(bool completed) override
    {
        onboarded = completed;
        calls.append(QStringLiteral("onboarding ") + (completed ? QStringLiteral("true") : QStringLiteral("false")));
    }

    QStringList calls;
    QList<Wyrle> wyrles;
    std::optional<QString> selectedWyrle;
    std::optional<QString> selectedThreadWyrle;
    QString onboardingUser;
    bool onboarded = false;
};

} // namespace quorell::test
