#pragma once

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class Clock;
class LearningPersistenceController;

// Records what this machine did for the user's agents in the learning store,
// where sync (when on) carries it to the user's other devices.
class CloudAwareLearningLayer
{
public:
    struct Dependencies
    {
        LearningPersistenceController &persistence;
        // Stamps each entry.
        Clock &clock;
    };

    explicit CloudAwareLearningLayer(Dependencies dependencies);

    // Adds one DelegationHistory entry with a fresh id and the time now;
    // toProvider stays absent when there is none. Best effort: an entry the
    // store cannot take is lost and nothing is reported. Entries are written
    // one at a time, in the order recorded. Never fails.
    QCoro::Task<void> recordDelegation(QString fromAgent, std::optional<QString> toProvider, QString taskType,
        bool success, double latencySeconds, QString devicePlatform);

private:
    Dependencies m_dependencies;
};

} // namespace quorell
