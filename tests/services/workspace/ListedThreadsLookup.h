#pragma once

#include "models/workspace/Thread.h"
#include "services/workspace/SourceLabelLookup.h"

#include <QtCore/QList>

#include <algorithm>

namespace quorell::test {

// The first thread with the id in a list the test holds, read at each call.
inline ListedThreadLookup lookupIn(const QList<Thread> &threads)
{
    return [&threads](const QString &threadId) -> std::optional<Thread> {
        const auto found =
            std::find_if(threads.cbegin(), threads.cend(), [&](const Thread &thread) { return thread.id == threadId; });
        return found == threads.cend() ? std::nullopt : std::optional(*found);
    };
}

// Lists nothing.
inline ListedThreadLookup noListedThreads()
{
    return [](const QString &) { return std::optional<Thread>(); };
}

} // namespace quorell::test
