#pragma once

#include "models/common/FoldedText.h"
#include "models/workspace/Thread.h"
#include "viewmodels/sidebar/ConversationActivity.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

// A thread of a list its holders share: the list lives as long as any of
// them, so copying a row copies no thread (a thread is over a kilobyte, and a
// wyrle lists thousands).
using SharedThread = std::shared_ptr<const Thread>;

// Each thread of threads, shared with that list.
QList<SharedThread> sharedThreads(QList<Thread> threads);

// The same thread, or equal ones.
inline bool sameThread(const SharedThread &a, const SharedThread &b)
{
    return a == b || (a && b && *a == *b);
}

// One row of the sidebar's thread list: the thread, what it is doing now and
// when it last had a message (or was made). Archived rows carry no activity.
struct ShellSidebarThreadRow
{
    SharedThread thread;
    std::optional<ConversationActivity> activity;
    QDateTime activityAt;

    friend bool operator==(const ShellSidebarThreadRow &a, const ShellSidebarThreadRow &b)
    {
        return sameThread(a.thread, b.thread) && a.activity == b.activity && a.activityAt == b.activityAt;
    }
};

// Keeps a thread while the search field filters the list; empty while it
// does not. foldedTitle is the thread's searchedThreadTitle folded, kept
// beside the row rather than looked up at each keystroke.
using ShellSidebarThreadFilter = std::function<bool(const Thread &thread, const FoldedText &foldedTitle)>;

// The pure rules behind the sidebar's two sections. The inputs are the
// selected wyrle's list and the sidebar's archived list, in any order and
// possibly holding several copies of one thread; the newest copy of each id
// decides whether the thread is archived.
namespace sidebarrows {

// The threads of wyrleThreads that neither they nor their newest copy mark
// archived, most recent first, shared with wyrleThreads.
QList<SharedThread> activeThreads(const QList<Thread> &wyrleThreads, const QList<Thread> &archivedThreads);

// The time of a thread's newest message that its listed copy does not show
// yet (the user's message that started a live turn, until the list is
// fetched again); none when the listed copy is current.
using UnlistedMessageAt = std::function<std::optional<QDateTime>(const QString &threadId)>;

// The active threads with their activities: first every thread that is doing
// something or holds an unsent message, then the unread and silent ones, each
// group most recent first. A row's activity date is
// its thread's, or its unlisted message's when that is later, so a thread
// keeps its place when its turn ends before its new copy arrives.
QList<ShellSidebarThreadRow> threadRows(const QList<SharedThread> &activeThreads,
    const std::function<std::optional<ConversationActivity>(const Thread &thread)> &activityOf,
    const UnlistedMessageAt &unlistedMessageAt);

// The archived threads of the wyrle (two absent ids are equal) whose newest
// copy is archived, most recent first.
QList<Thread> archivedRows(const QList<Thread> &wyrleThreads, const QList<Thread> &archivedThreads,
    const std::optional<QString> &selectedWyrleId);

// The proposal's title when the thread discusses one, else the thread's, else "Untitled".
QString rowTitle(const Thread &thread, const std::optional<QString> &proposalTitle);

} // namespace sidebarrows

} // namespace quorell
