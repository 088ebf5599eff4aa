/*
 * Works out the thread title and wyrle name shown for a key question. The store overload only
 * gathers the lists; the other starts from fallback labels and overwrites each one for which the
 * lists hold something better.
 */
#include "services/attention/KeyQuestionPlaceLabels.h"

#include "models/workspace/KeyQuestion.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/workspace/WorkspaceStore.h"

#include <optional>

namespace quorell {

namespace {

std::optional<Thread> firstThreadForKeyQuestion(const QString &threadId, const QList<Wyrle> &wyrles,
    const QList<Thread> &recentThreads, const QMap<QString, QList<Thread>> &threadsByWyrleId)
{
    // Recent threads come first, so their copy of a thread wins over the one cached under a wyrle.
    for (const Thread &thread : recentThreads) {
        if (thread.id == threadId)
            return thread;
    }
    for (const Wyrle &wyrle : wyrles) {
        // Read in place: a copy of the list would detach and copy every thread.
        const auto threads = threadsByWyrleId.constFind(wyrle.id);
        // A wyrle with no cached thread list is skipped, and the search goes on with the next.
        if (threads == threadsByWyrleId.cend())
            continue;
        for (const Thread &thread : *threads) {
            if (thread.id == threadId)
                return thread;
        }
    }
    return std::nullopt;
}

} // namespace

KeyQuestionPlace keyQuestionPlaceLabels(const KeyQuestion &question, const WorkspaceStore &store)
{
    return keyQuestionPlaceLabels(question, store.wyrles(), store.recentThreads(), store.contents().threadsByWyrleId());
}

KeyQuestionPlace keyQuestionPlaceLabels(const KeyQuestion &question, const QList<Wyrle> &wyrles,
    const QList<Thread> &recentThreads, const QMap<QString, QList<Thread>> &threadsByWyrleId)
{
    KeyQuestionPlace place{.threadTitle = question.viaKeyDisplayName(), .wyrleName = QStringLiteral("a wyrle")};
    for (const Wyrle &wyrle : wyrles) {
        if (wyrle.id == question.wyrleId) {
            place.wyrleName = wyrle.name;
            break;
        }
    }
    const std::optional<Thread> thread =
        firstThreadForKeyQuestion(question.threadId, wyrles, recentThreads, threadsByWyrleId);
    // Only the first match counts: if the recent copy has no title and a wyrle's copy is called
    // "Plan", the key's fallback title stays. The wyrle's name, by contrast, is taken even when
    // empty.
    if (thread && thread->title && !thread->title->isEmpty())
        place.threadTitle = *thread->title;
    return place;
}

} // namespace quorell
