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

    // WebSocket sessions, which no idle time closes. A client's message may
    // be up to this size (64 MiB); a larger one closes the session with 1009.
    qint64 maxWebSocketMessageBytes = 64 * 1024 * 1024;
    // Each session's record keeps the newest this many messages, whole, as
    // far as they fit this many bytes in all; the newest always stays.
    qsizetype recordedWebSocketMessages = 1000;
    qint64 recordedWebSocketBytes = 64 * 1024 * 1024;
    // The newest this many closed sessions stay readable, older ones go.
    qsizetype keptClosedWebSocketSessions = 100;
    // How long a client may take to answer the server's close frame before
    // the server ends the connection.
    std::chrono::milliseconds webSocketCloseTimeout = std::chrono::seconds(5);
};

} // namespace quorell::fake
