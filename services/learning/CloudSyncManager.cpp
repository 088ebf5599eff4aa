/*
 * Switches the learning store's mirroring by storing the user's choice, checking the cloud account
 * when the choice is on, and having the store reload. Each switch takes a turn on the queue first
 * and holds it until its reload ends, so the stored choice and the store change in the same order.
 */
#include "services/learning/CloudSyncManager.h"

#include "base/async/Cancellation.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/logging/LoggingCategory.h"
#include "services/learning/CloudSyncError.h"
#include "services/learning/LearningPersistenceController.h"

#include <exception>
#include <optional>

QUORELL_LOGGING_CATEGORY(lcCloudSync, "learning.cloudsync")

namespace quorell {

CloudSyncManager::CloudSyncManager(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(dependencies)
{
}

QCoro::Task<CloudAccountStatus> CloudSyncManager::checkAccountStatus()
{
    try {
        co_return co_await m_dependencies.cloud.accountStatus();
    } catch (...) {
        qCWarning(lcCloudSync).noquote() << QStringLiteral("Error checking the sync account's status: ")
                + errorMessage(std::current_exception());
        co_return CloudAccountStatus::couldNotDetermine;
    }
}

QCoro::Task<void> CloudSyncManager::setCloudSyncEnabled(bool enabled)
{
    const OperationQueue::Turn turn = co_await m_queue.next();
    m_dependencies.defaults.setBoolean(LearningPersistenceController::cloudSyncEnabledKey, enabled);
    // Every change of the store is written as it is made: nothing waits to
    // be saved before the reload.
    std::optional<QString> container;
    if (enabled) {
        // A check that failed comes back as couldNotDetermine, which counts as unavailable here,
        // so it too ends in CloudSyncError before the reload is reached.
        const CloudAccountStatus status = co_await guarded(this, checkAccountStatus());
        if (status != CloudAccountStatus::available)
            throw CloudSyncError();
        container = m_dependencies.container.cloudContainerIdentifier();
    }
    // For off, container is still empty and no account was asked about, so mirroring can be turned
    // off while signed out.
    co_await m_dependencies.container.reloadStore(std::move(container));
}

} // namespace quorell
