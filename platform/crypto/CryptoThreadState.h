#pragma once

namespace quorell {

// The crypto library keeps per-thread state (its error queue) that it frees
// only when the thread ends. A pooled worker may still be alive when the
// process exits, and its state then counts as leaked, so a job that used the
// library on a worker lets go of it before the worker goes back to the pool.
class CryptoThreadStateRelease
{
public:
    CryptoThreadStateRelease() = default;
    ~CryptoThreadStateRelease();
    CryptoThreadStateRelease(const CryptoThreadStateRelease &) = delete;
    CryptoThreadStateRelease &operator=(const CryptoThreadStateRelease &) = delete;
};

} // namespace quorell
