#pragma once

#include "models/workspace/Thread.h"
#include "services/analytics/AttemptVocabulary.h"

namespace quorell {

// The thread a rename, delete or share-as-proposal was chosen for, with the
// analytics attempt that choice opened. Its id is the attempt's, so a sheet
// presented from a target comes anew for each new attempt.
struct ThreadActionTarget
{
    Thread thread;
    FeatureAttempt attempt;

    const QString &id() const { return attempt.id; }
    friend bool operator==(const ThreadActionTarget &, const ThreadActionTarget &) = default;
};

} // namespace quorell
