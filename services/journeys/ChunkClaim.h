#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// Which conversation the handling of one turn-stream chunk changed on screen:
// the code that shows streamed text sets threadId; the stream then ends the
// chunk's interval once that conversation has been drawn. Main thread only.
struct ChunkClaim
{
    std::optional<QString> threadId;
};

// Makes claim the current chunk claim of the code that runs inside this scope,
// as a stream's consumer delivers one event. The binding belongs to this
// thread and does not follow a coroutine across an await: code that waits
// while handling a chunk takes current() before the wait and passes it along.
class ChunkClaimScope
{
public:
    explicit ChunkClaimScope(ChunkClaim &claim);
    ChunkClaimScope(const ChunkClaimScope &) = delete;
    ChunkClaimScope &operator=(const ChunkClaimScope &) = delete;
    ~ChunkClaimScope();

    // The claim of the innermost scope, or null outside any.
    static ChunkClaim *current();

private:
    ChunkClaim *m_outer;
};

} // namespace quorell
