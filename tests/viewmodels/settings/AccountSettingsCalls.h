#pragma once

#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "services/account/BackendUser.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "viewmodels/settings/AccountSettingsModel.h"

#include <functional>

namespace quorell::test {

// The account settings' calls to the server, each held until the test
// answers or fails it: the model's and the pane's tests share them.
struct AccountSettingsCalls
{
    // The model's dependencies over these calls; a save is held under the
    // key saveKey gives its body.
    AccountSettingsModel::Dependencies accountDependencies(const BackendUser &backendUser,
        std::function<QString(const AuthProfileAPI::UpdateProfileRequest &)> saveKey,
        std::function<void(const User &)> publishUser, std::function<void(FeatureAction)> startAttempt)
    {
        return {
            .backendUser = backendUser,
            .stats = [this](CancellationToken token) { return stats.take(QString(), std::move(token)); },
            .wyrleCount = [this](CancellationToken token) { return wyrles.take(QString(), std::move(token)); },
            .updateProfile = [this, saveKey = std::move(saveKey)](
                                 AuthProfileAPI::UpdateProfileRequest body) { return saves.take(saveKey(body), {}); },
            .publishUser = std::move(publishUser),
            .signOut = [this] { return signOuts.take(QString(), {}); },
            .deleteAccount = [this] { return deletions.take(QString(), {}); },
            .startAttempt = std::move(startAttempt),
        };
    }

    // Ends every call still waiting, as the end of a test must.
    void failWaitingCalls()
    {
        const auto ended = std::make_exception_ptr(Cancelled());
        stats.failWaiting(ended);
        wyrles.failWaiting(ended);
        saves.failWaiting(ended);
        signOuts.failWaiting(ended);
        deletions.failWaiting(ended);
    }

    DeferredCalls<UserStats> stats;
    DeferredCalls<qsizetype> wyrles;
    DeferredCalls<User> saves;
    DeferredCalls<void> signOuts;
    DeferredCalls<void> deletions;
};

} // namespace quorell::test
