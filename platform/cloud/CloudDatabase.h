#pragma once

#include "platform/cloud/CloudAccountStatus.h"

#include <QCoro/QCoroTask>

namespace quorell {

// The user's private database in the platform's cloud, which the learning
// store may be mirrored to. Main thread only.
class CloudDatabase
{
public:
    virtual ~CloudDatabase() = default;

    // The state of the user's cloud account; fails with the platform's error
    // when the service cannot be asked.
    virtual QCoro::Task<CloudAccountStatus> accountStatus() = 0;
};

} // namespace quorell
