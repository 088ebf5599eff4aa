/*
 * Frees OpenSSL's state for whichever thread runs the destructor.
 */
#include "platform/crypto/CryptoThreadState.h"

#include <openssl/crypto.h>

namespace quorell {

CryptoThreadStateRelease::~CryptoThreadStateRelease()
{
    OPENSSL_thread_stop();
}

} // namespace quorell
