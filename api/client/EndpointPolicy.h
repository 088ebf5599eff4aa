#pragma once

#include "api/client/APIDecodeMode.h"

namespace quorell {

// What an endpoint needs of the client. How the three key fields combine is
// the client's account-key header rule (APIClient.cpp).
struct EndpointPolicy
{
    // A bearer ID token of the signed-in user; fails when nobody is signed in.
    bool requiresAuth = false;
    // The account key in "X-Wyrle-Key" when it can be had.
    bool includeEncryptionKey = false;
    // Never sent without the key.
    bool requiresEncryptionKey = false;
    // A write (any method but GET) may go without the key when it cannot be had.
    bool keyOptionalForWrite = false;
    APIDecodeMode decodeMode = APIDecodeMode::strict;

    friend bool operator==(const EndpointPolicy &, const EndpointPolicy &) = default;
};

} // namespace quorell
