#pragma once

namespace quorell {

// What the platform says of the user's account for its cloud database.
enum class CloudAccountStatus {
    couldNotDetermine,
    available,
    restricted,
    noAccount,
    temporarilyUnavailable,
};

} // namespace quorell
