#include "services/learning/CloudAwareLearningLayer.h"

#include "base/text/UUID.h"
#include "base/time/Clock.h"
#include "services/learning/LearningPersistenceController.h"
#include "services/learning/LearningRecords.h"

#include <functional>
#include <utility>

namespace quorell {

CloudAwareLearningLayer::CloudAwareLearningLayer(Dependencies dependencies)
    : m_dependencies(dependencies)
{
}

QCoro::Task<void> CloudAwareLearningLayer::recordDelegation(QString fromAgent, std::optional<QString> toProvider,
    QString taskType, bool success, double latencySeconds, QString devicePlatform)
{
    // Member by member inside a coroutine (see "Traps of this toolchain").
    DelegationHistory entry;
    entry.id = text::newUuid(text::LetterCase::upper);
    entry.timestamp = m_dependencies.clock.now();
    entry.fromAgent = std::move(fromAgent);
    entry.toProvider = std::move(toProvider);
    entry.taskType = std::move(taskType);
    entry.success = success;
    entry.latencySeconds = latencySeconds;
    entry.devicePlatform = std::move(devicePlatform);
    std::function<void(LearningRecords &)> change = [entry = std::move(entry)](LearningRecords &records) {
        records.delegationHistory.append(entry);
    };
    LearningPersistenceController &persistence = m_dependencies.persistence;
    try {
        co_await persistence.save(std::move(change));
    } catch (...) {
        // Only the store's going away ends a save with an error; the entry is
        // lost like any other it could not take.
    }
}

} // namespace quorell
