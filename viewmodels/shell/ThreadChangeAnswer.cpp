/*
 * Judges a late answer by the store's present state and the request's failure.
 */
#include "viewmodels/shell/ThreadChangeAnswer.h"

#include "base/async/CancellationError.h"
#include "services/workspace/WorkspaceStore.h"

namespace quorell {

bool threadChangeAnswerApplies(const WorkspaceStore &store, qint64 bootstrapGenerationAtStart, const QString &threadId,
    const std::exception_ptr &failure)
{
    // A null failure means success, and a failure other than cancellation passes this test too.
    return !(failure && isCancellationError(failure)) && store.bootstrapGeneration() == bootstrapGenerationAtStart
        && !store.contents().deletedMessageThreadIds().contains(threadId);
}

} // namespace quorell
