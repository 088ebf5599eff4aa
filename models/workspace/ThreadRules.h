#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class QDateTime;

namespace quorell {

struct LocalAgentPresence;
struct Thread;

// Thread list rules. "Update date" is `updatedAt`; an absent one counts as the
// distant past where a rule picks the newest copy.

// Both copies are dated and thread's update is strictly earlier than other's;
// a copy without a date is never stale.
bool wasUpdatedBefore(const Thread &thread, const Thread &other);
// The thread's activity date: its last message, else its creation.
const QDateTime &activityDate(const Thread &thread);
// a's activity date is strictly later than b's: the recency sort's
// predicate, most recent first.
bool isMoreRecent(const Thread &a, const Thread &b);
// The newest copy with that id; the earliest in the list among equal dates.
std::optional<Thread> latestCopy(QStringView id, const QList<Thread> &threads);
// The newest copy of each id; the first among equal dates.
QHash<QString, Thread> latestById(const QList<Thread> &threads);
// The same over both lists, first then second, pointing into them: no
// thread is copied.
QHash<QString, const Thread *> newestCopiesById(const QList<Thread> &first, const QList<Thread> &second);
// The same, but none when no copy in either list is archived: then no newest
// copy is, whatever its date, and a list thousands long is not indexed for it.
QHash<QString, const Thread *> newestCopiesIfAnyArchived(const QList<Thread> &first, const QList<Thread> &second);
// archived, each entry replaced by its strictly newer copy from fresher, keeping
// only threads still archived, in archived's order.
QList<Thread> archivedRefreshed(const QList<Thread> &archived, const QList<Thread> &fresher);

// Presence rules: whether a turn waits on an asleep local agent.

// Asleep, and the presence names this computer (or any Mac, when it names none).
bool isAsleepOnThisMac(const LocalAgentPresence &presence, const std::optional<QString> &thisMacAgentId);
// Asleep, and heardAt (when the turn was last heard from) is absent, or at most
// 60 seconds after the agent was last seen (or that time is unknown).
bool isAsleepAfter(const LocalAgentPresence &presence, const std::optional<QDateTime> &heardAt);

// The title proposed for a new thread: the first line of its first message,
// blanks collapsed, cut back to a word boundary within 60 characters;
// "New Thread" when there is nothing.
QString suggestedTitle(QStringView firstMessage);

} // namespace quorell
