/*
 * Answers every account query with noAccount at once, awaiting nothing.
 */
#include "platform/cloud/UnavailableCloudDatabase.h"

namespace quorell {

QCoro::Task<CloudAccountStatus> UnavailableCloudDatabase::accountStatus()
{
    co_return CloudAccountStatus::noAccount;
}

} // namespace quorell
