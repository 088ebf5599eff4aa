/*
 * Works out the switcher's values as free functions that keep no state. Live activities, known by
 * thread id, are matched to wyrles through open places and cached thread lists and then folded
 * into one activity per wyrle. That map supplies the lines about other wyrles, which in turn
 * supply the spoken value. The title and its spoken label start from the current wyrle, found by
 * the selected id.
 */
#include "viewmodels/sidebar/WyrleSwitcherRules.h"

#include "models/workspace/Thread.h"
#include "models/workspace/User.h"
#include "models/workspace/WorkspaceTab.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace quorell {

namespace {

const QString switcherLoadingTitle = QStringLiteral("Loading…");

} // namespace

bool threadBelongsToWyrle(const QString &wyrleId, const QString &threadId, const QHash<QString, WorkspaceTab> &places,
    const QMap<QString, QList<Thread>> &threadsByWyrleId)
{
    // The open place is tried first, so a thread counts even when the cached list lacks it. A
    // place without a thread, or with another one, falls through to the list.
    if (const auto place = places.constFind(wyrleId); place != places.cend()) {
        if (const Thread *open = place->type().threadPayload(); open && open->id == threadId)
            return true;
    }
    const auto threads = threadsByWyrleId.constFind(wyrleId);
    return threads != threadsByWyrleId.cend()
        && std::any_of(threads->cbegin(), threads->cend(), [&](const Thread &thread) { return thread.id == threadId; });
}

QHash<QString, ConversationActivity> wyrleActivities(const QList<Wyrle> &wyrles,
    const QHash<QString, ConversationActivity> &liveActivities, const QHash<QString, WorkspaceTab> &places,
    const QMap<QString, QList<Thread>> &threadsByWyrleId)
{
    // QHash returns its keys in no fixed order; sorting them gives the summary the same sequence
    // each time for the same activities.
    QStringList threadIds = liveActivities.keys();
    threadIds.sort();
    QHash<QString, QList<ConversationActivity>> byWyrle;
    for (const QString &threadId : threadIds) {
        // The loop goes on after a match, because a thread can belong to several wyrles and is
        // then added to each of them.
        for (const Wyrle &wyrle : wyrles) {
            if (threadBelongsToWyrle(wyrle.id, threadId, places, threadsByWyrleId))
                byWyrle[wyrle.id].append(liveActivities.value(threadId));
        }
    }
    QHash<QString, ConversationActivity> activities;
    for (auto entry = byWyrle.cbegin(); entry != byWyrle.cend(); ++entry) {
        // A wyrle whose summary is empty gets no entry, so a missing key means that nothing goes
        // on there.
        if (std::optional<ConversationActivity> summary = ConversationActivity::summary(entry.value()))
            activities.insert(entry.key(), std::move(*summary));
    }
    return activities;
}

QList<OtherWyrleLine> otherWyrleLines(const QList<Wyrle> &wyrles, const std::optional<QString> &selectedWyrleId,
    const QHash<QString, ConversationActivity> &activities)
{
    constexpr qsizetype shownLines = 2;
    QList<OtherWyrleLine> lines;
    for (const Wyrle &wyrle : wyrles) {
        // Lines are counted, not wyrles. With A selected out of A, B, C, D and activities in A, C
        // and D, A and B are passed over and the result is C, D.
        if (lines.size() == shownLines)
            break;
        if (selectedWyrleId && wyrle.id == *selectedWyrleId)
            continue;
        if (const auto activity = activities.constFind(wyrle.id); activity != activities.cend())
            lines.append({wyrle.name, *activity});
    }
    return lines;
}

std::optional<Wyrle> switcherCurrentWyrle(const QList<Wyrle> &wyrles, const std::optional<QString> &selectedWyrleId)
{
    if (!selectedWyrleId)
        return std::nullopt;
    const auto found =
        std::find_if(wyrles.cbegin(), wyrles.cend(), [&](const Wyrle &wyrle) { return wyrle.id == *selectedWyrleId; });
    return found == wyrles.cend() ? std::nullopt : std::optional<Wyrle>(*found);
}

QString switcherTitle(const std::optional<Wyrle> &currentWyrle, bool wyrlesLoadFailed)
{
    if (currentWyrle)
        return currentWyrle->name;
    // The empty title after a failed load keeps the header from claiming that loading still goes
    // on.
    return wyrlesLoadFailed ? QString() : switcherLoadingTitle;
}

QString switcherAccessibilityLabel(const std::optional<Wyrle> &currentWyrle, bool wyrlesLoadFailed)
{
    QString name = switcherTitle(currentWyrle, wyrlesLoadFailed);
    // Only the loading word is changed, giving "Wyrle: loading…"; a wyrle's own name keeps its
    // case. The empty check matters, as after a failed load there is no first character to access.
    if (!currentWyrle && !name.isEmpty())
        name[0] = name[0].toLower();
    return QStringLiteral("Wyrle: ") + name;
}

QString switcherAccessibilityValue(const QList<OtherWyrleLine> &lines)
{
    QStringList spoken;
    for (const OtherWyrleLine &line : lines)
        spoken.append(line.name + QStringLiteral(", ") + line.current.label());
    return spoken.join(QStringLiteral("; "));
}

QString switcherAccountName(const std::optional<User> &user)
{
    if (!user)
        return QStringLiteral("Account");
    // A missing name and one made only of spaces both end up empty here and give way to the
    // e-mail, while "  Ada " becomes "Ada".
    const QString name = user->name.value_or(QString()).trimmed();
    return name.isEmpty() ? user->email : name;
}

} // namespace quorell
