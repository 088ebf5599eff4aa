#pragma once

#include "models/navigation/DeepLinkTarget.h"
#include "models/workspace/Members.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/AttemptVocabulary.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AppState;
class StagedWyrleInviteTokenStoring;

// What links, hand-offs and invitations load, create and keep. The root wires
// each to the signed-in account's services; every load fails with that
// service's error.
struct AppStateLinkDependencies
{
    // Which schemes the link parser takes.
    DeepLinkEnvironment deepLinkEnvironment{};
    // The staged invitation token, kept across launches.
    std::shared_ptr<StagedWyrleInviteTokenStoring> stagedInviteTokens;

    std::function<QCoro::Task<Thread>(QString threadId)> fetchThread;
    // A thread without a title in the wyrle, with the agent when given.
    std::function<QCoro::Task<Thread>(QString wyrleId, std::optional<QString> agentId)> createThread;
    // Restores and refreshes the workspace; gives the user's wyrles.
    std::function<QCoro::Task<QList<Wyrle>>()> restoreWorkspace;
    // The wyrle's agents through the role cache, not forcing a refresh.
    std::function<QCoro::Task<QList<Role>>(QString wyrleId)> loadRoles;
    // The identity client's signed-in user; absent when nobody is.
    std::function<std::optional<QString>()> currentFirebaseUserID;

    // Accepts an invitation by its token.
    std::function<QCoro::Task<WyrleInvite>(QString token)> acceptInvite;
    // Finds the joined wyrle, selects it and asks the shell to open it;
    // fails when the wyrle cannot be found.
    std::function<QCoro::Task<void>(WyrleInvite invite, AppState &state)> openAcceptedInvite;

    // Feature attempts of the analytics service.
    std::function<FeatureAttempt(FeatureAction action, AnalyticsEntryPoint entryPoint)> startFeatureAttempt;
    std::function<void(const FeatureAttempt &attempt)> commitFeatureAttempt;
    std::function<void(const FeatureAttempt &attempt, FeatureAttemptOutcome outcome,
        std::optional<AnalyticsFailureCategory> failureCategory)>
        finishFeatureAttempt;
};

} // namespace quorell
