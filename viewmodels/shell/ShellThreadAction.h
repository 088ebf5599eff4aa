#pragma once

#include "models/workspace/Thread.h"
#include "services/analytics/AttemptVocabulary.h"

namespace quorell {

// A confirmed thread action, handed from the pane or the sidebar to the
// sidebar, which carries it out against the thread service.
struct ShellThreadAction
{
    enum class Kind { rename, archive, unarchive, remove };

    Kind kind = Kind::archive;
    Thread thread;
    // The new title, exactly as the rename sheet returned it; rename only.
    QString title;
    FeatureAttempt attempt;

    static ShellThreadAction rename(Thread thread, QString title, FeatureAttempt attempt)
    {
        return {Kind::rename, std::move(thread), std::move(title), std::move(attempt)};
    }
    static ShellThreadAction archive(Thread thread, FeatureAttempt attempt)
    {
        return {Kind::archive, std::move(thread), {}, std::move(attempt)};
    }
    static ShellThreadAction unarchive(Thread thread, FeatureAttempt attempt)
    {
        return {Kind::unarchive, std::move(thread), {}, std::move(attempt)};
    }
    static ShellThreadAction remove(Thread thread, FeatureAttempt attempt)
    {
        return {Kind::remove, std::move(thread), {}, std::move(attempt)};
    }

    friend bool operator==(const ShellThreadAction &, const ShellThreadAction &) = default;
};

} // namespace quorell
