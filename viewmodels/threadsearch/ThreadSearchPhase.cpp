/*
 * Turns a search phase into the sentence that explains it, adding what the list still holds when
 * the summaries could not be searched.
 */
#include "viewmodels/threadsearch/ThreadSearchPhase.h"

namespace quorell {

namespace {

QString threadSearchFallbackWords(ThreadSearchFallback fallback)
{
    switch (fallback) {
    case ThreadSearchFallback::titles:
        return QStringLiteral("title matches only");
    case ThreadSearchFallback::titlesAndAgents:
        return QStringLiteral("title and agent matches only");
    }
    // Reached only by a value outside the enumerators, as both return above.
    return {};
}

} // namespace

QString threadSearchPhaseLine(ThreadSearchPhase phase, ThreadSearchFallback fallback)
{
    switch (phase.kind()) {
    case ThreadSearchPhase::Kind::searching:
        return QStringLiteral("Looking in thread summaries");
    case ThreadSearchPhase::Kind::failed:
        // With titles this reads "Couldn't search summaries. These are title matches only."
        return QStringLiteral("Couldn't search summaries. These are ") + threadSearchFallbackWords(fallback) + u'.';
    case ThreadSearchPhase::Kind::tooLong:
        return QStringLiteral("Too long to search summaries. These are ") + threadSearchFallbackWords(fallback) + u'.';
    // A finished search has no line here; ThreadSearchModel::announcement words that case itself.
    case ThreadSearchPhase::Kind::done:
    case ThreadSearchPhase::Kind::idle:
        return {};
    }
    return {};
}

} // namespace quorell
