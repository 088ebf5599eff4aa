#pragma once

#include "base/async/SharedCompletion.h"
#include "viewmodels/threadsearch/ThreadSearchModel.h"

#include <QtCore/QList>

namespace quorell::test {

inline ThreadSearchResult searchHit(const QString &threadId, std::optional<QString> excerpt = std::nullopt)
{
    return ThreadSearchResult{.threadId = threadId, .excerpt = std::move(excerpt)};
}

// A backend search that records each call and waits for the reply the test
// gives. Like a request already sent, a reply still arrives after its search
// was cancelled: only the model's own checks drop it. Release the pending
// replies after the model has gone.
class ScriptedThreadSearch
{
public:
    struct Call
    {
        QString text;
        std::optional<QString> wyrleId;
        bool includeArchived = false;
        SharedCompletion<QList<ThreadSearchResult>> reply;
    };

    ThreadSearchModel::SearchOperation operation()
    {
        return [this](QString text, std::optional<QString> wyrleId, bool includeArchived, CancellationToken) {
            calls.append(Call{text, wyrleId, includeArchived, {}});
            return calls.last().reply.wait();
        };
    }

    // Answers every pending call with no hits and forgets the calls.
    void releaseAll()
    {
        for (Call &call : calls)
            call.reply.finish({});
        calls.clear();
    }

    QList<Call> calls;
};

} // namespace quorell::test
