#pragma once

#include <QtCore/QtGlobal>

#include <chrono>

namespace quorell::fake {

// Bounds that keep a long-running backend's memory and descriptors in check.
struct Limits
{
    // The record keeps the newest this many requests ...
    qsizetype recordedRequests = 1000;
    // ... and of each body its first this many bytes (64 KiB); bodySize and
    // bodySha256 still describe the whole.
    qsizetype recordedBodyBytes = 64 * 1024;
    // A route that computes its reply or holds it (a handler or a gate) gets
    // the whole body up to this size (64 MiB), a larger one a 413. Other
    // bodies are hashed and dropped as they stream in, whatever their size.
    qint64 maxBodyBytes = 64 * 1024 * 1024;
    // A connection that is not being answered and sends nothing for this long
    // is closed.
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(60);
};

} // namespace quorell::fake
