#include "models/workspace/ThreadRules.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"
#include "base/time/Iso8601.h"
#include "models/workspace/Thread.h"

#include <QtCore/QDateTime>

#include <algorithm>

namespace quorell {

namespace {

// Absent counts as the distant past.
bool updatedStrictlyBefore(const Thread &a, const Thread &b)
{
    if (!b.updatedAt)
        return false;
    return !a.updatedAt || *a.updatedAt < *b.updatedAt;
}

constexpr qsizetype maximumTitleLength = 60;
constexpr qint64 asleepGraceMilliseconds = 60 * 1000;

} // namespace

const QDateTime &activityDate(const Thread &thread)
{
    return thread.lastMessageAt ? *thread.lastMessageAt : thread.createdAt;
}

bool wasUpdatedBefore(const Thread &thread, const Thread &other)
{
    return thread.updatedAt && other.updatedAt && *thread.updatedAt < *other.updatedAt;
}

bool isMoreRecent(const Thread &a, const Thread &b)
{
    return activityDate(a) > activityDate(b);
}

std::optional<Thread> latestCopy(QStringView id, const QList<Thread> &threads)
{
    const Thread *best = nullptr;
    for (const Thread &candidate : threads) {
        if (candidate.id != id)
            continue;
        if (!best || updatedStrictlyBefore(*best, candidate))
            best = &candidate;
    }
    return best ? std::optional<Thread>(*best) : std::nullopt;
}

QHash<QString, const Thread *> newestCopiesById(const QList<Thread> &first, const QList<Thread> &second)
{
    QHash<QString, const Thread *> newest;
    newest.reserve(first.size() + second.size());
    for (const QList<Thread> *threads : {&first, &second}) {
        for (const Thread &thread : *threads) {
            const auto stored = newest.find(thread.id);
            if (stored == newest.end())
                newest.insert(thread.id, &thread);
            else if (updatedStrictlyBefore(**stored, thread))
                *stored = &thread;
        }
    }
    return newest;
}

QHash<QString, const Thread *> newestCopiesIfAnyArchived(const QList<Thread> &first, const QList<Thread> &second)
{
    const auto isArchived = [](const Thread &thread) { return thread.isArchived; };
    if (std::none_of(first.cbegin(), first.cend(), isArchived)
        && std::none_of(second.cbegin(), second.cend(), isArchived))
        return {};
    return newestCopiesById(first, second);
}

QHash<QString, Thread> latestById(const QList<Thread> &threads)
{
    const QHash<QString, const Thread *> newest = newestCopiesById(threads, {});
    QHash<QString, Thread> latest;
    latest.reserve(newest.size());
    for (auto it = newest.cbegin(); it != newest.cend(); ++it)
        latest.insert(it.key(), **it);
    return latest;
}

QList<Thread> archivedRefreshed(const QList<Thread> &archived, const QList<Thread> &fresher)
{
    const QHash<QString, Thread> fresherById = latestById(fresher);
    QList<Thread> kept;
    for (const Thread &entry : archived) {
        const auto fresh = fresherById.constFind(entry.id);
        const Thread &chosen = fresh != fresherById.cend() && wasUpdatedBefore(entry, *fresh) ? *fresh : entry;
        if (chosen.isArchived)
            kept.append(chosen);
    }
    return kept;
}

bool isAsleepOnThisMac(const LocalAgentPresence &presence, const std::optional<QString> &thisMacAgentId)
{
    return presence.state == QLatin1String("asleep") && thisMacAgentId && presence.namesItsMac
        && (!presence.agentId || *presence.agentId == *thisMacAgentId);
}

bool isAsleepAfter(const LocalAgentPresence &presence, const std::optional<QDateTime> &heardAt)
{
    if (presence.state != QLatin1String("asleep"))
        return false;
    if (!heardAt)
        return true;
    const std::optional<QDateTime> lastSeen = parseISO8601Timestamp(presence.lastSeenAt);
    if (!lastSeen)
        return true;
    return heardAt->toMSecsSinceEpoch() <= lastSeen->toMSecsSinceEpoch() + asleepGraceMilliseconds;
}

QString suggestedTitle(QStringView firstMessage)
{
    const QString trimmed = text::trimWhitespaceAndNewlines(firstMessage);
    // Trimmed text starts with a non-blank, so its first line is the first
    // non-empty one.
    const QString title = text::collapsedWhitespace(text::splitLines(trimmed).constFirst());
    if (title.isEmpty())
        return QStringLiteral("New Thread");
    if (text::graphemeCount(title) <= maximumTitleLength)
        return title;
    const QString cut = text::truncatedToGraphemes(title, maximumTitleLength);
    const qsizetype lastBlank = cut.lastIndexOf(u' ');
    return lastBlank == -1 ? cut : cut.first(lastBlank);
}

} // namespace quorell
