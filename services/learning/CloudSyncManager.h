#pragma once

#include "platform/cloud/CloudAccountStatus.h"
#include "services/encryption/OperationQueue.h"

#include <QtCore/QObject>
#include <QCoro/QCoroTask>

namespace quorell {

class CloudDatabase;
class LearningPersistenceController;
class UserDefaults;

// Turns the learning store's mirroring to the user's cloud database on and
// off, as the switch "Sync across my devices" asks. The records stay where
// they are either way. Main thread only.
class CloudSyncManager final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        LearningPersistenceController &container;
        CloudDatabase &cloud;
        UserDefaults &defaults;
    };

    explicit CloudSyncManager(Dependencies dependencies, QObject *parent = nullptr);

    // The platform's answer; couldNotDetermine (logged) when it cannot be had.
    // Never fails.
    QCoro::Task<CloudAccountStatus> checkAccountStatus();

    // Stores the switch first (a failure below does not undo it), then, for
    // on, requires an available account (else CloudSyncError, the store left
    // as it was) and reloads the store mirrored to the container; for off,
    // reloads it purely local. A reload's failure is thrown. Calls run one
    // at a time, in the order asked, so the last one asked decides.
    QCoro::Task<void> setCloudSyncEnabled(bool enabled);

private:
    Dependencies m_dependencies;
    OperationQueue m_queue;
};

} // namespace quorell
