#pragma once

#include "platform/cloud/CloudDatabase.h"

namespace quorell {

// This desktop has no cloud database that belongs to the user's session, so
// there is never an account to mirror to: the learning store stays on this
// machine.
class UnavailableCloudDatabase final : public CloudDatabase
{
public:
    QCoro::Task<CloudAccountStatus> accountStatus() override;
};

} // namespace quorell
