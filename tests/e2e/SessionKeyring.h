#pragma once

#include <gtest/gtest.h>

namespace quorell::e2e {

// The throwaway keyring of the session the test runs in (see
// run-in-session.sh), locked and unlocked over the session bus as the
// desktop does it for the person: locking asks nothing, and unlocking gives
// the keyring's password straight to the daemon, so no prompt ever comes.
namespace sessionkeyring {

testing::AssertionResult lock();
testing::AssertionResult unlock();
bool isLocked();

} // namespace sessionkeyring

} // namespace quorell::e2e
