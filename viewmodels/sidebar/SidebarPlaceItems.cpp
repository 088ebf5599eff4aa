/*
 * Builds the fixed place lists of the sidebar and works out what the Activity row shows. The lists
 * are made anew on each call from constant texts, and only the compact one depends on an argument.
 * For the Activity row, the live conversations are first reduced to one flag, that flag and the
 * unread one to a mark, and the mark to its spoken value. Nothing is stored between calls.
 */
#include "viewmodels/sidebar/SidebarPlaceItems.h"

#include "models/workspace/Wyrle.h"

#include <algorithm>

namespace quorell {

namespace {

using PlaceKind = ShellSidebarItem::Kind;

SidebarPlace sidebarPlace(PlaceKind kind, const char16_t *title, const char16_t *symbol)
{
    return {.item = {kind}, .title = QString::fromUtf16(title), .symbol = QString::fromUtf16(symbol)};
}

} // namespace

QList<SidebarPlace> topPlaceRows()
{
    return {sidebarPlace(PlaceKind::overview, u"Overview", u"square.grid.2x2"),
        sidebarPlace(PlaceKind::tasks, u"Tasks", u"checklist")};
}

QList<SidebarPlace> bottomPlaceRows()
{
    return {sidebarPlace(PlaceKind::activity, u"Activity", u"bell"),
        sidebarPlace(PlaceKind::onMe, u"On me", u"checkmark.circle")};
}

QList<SidebarPlace> compactPlaces(const std::optional<WyrleType> &currentWyrleType)
{
    QList<SidebarPlace> places{sidebarPlace(PlaceKind::memory, u"Memory", u"books.vertical"),
        sidebarPlace(PlaceKind::agents, u"Agents", u"person.crop.circle")};
    // An empty optional never equals a value, so without a current wyrle People is left out and
    // five buttons remain instead of six.
    if (currentWyrleType == WyrleType::shared)
        places.append(sidebarPlace(PlaceKind::people, u"People", u"person.2"));
    places << sidebarPlace(PlaceKind::assets, u"Assets", u"photo.on.rectangle.angled")
           << sidebarPlace(PlaceKind::connectedApps, u"Connections", u"puzzlepiece.extension")
           << sidebarPlace(PlaceKind::automations, u"Automations", u"calendar.badge.clock");
    return places;
}

ActivityRowMark activityRowMark(bool hasWaitingConversation, bool hasUnreadActivity)
{
    if (hasWaitingConversation)
        return ActivityRowMark::waiting;
    return hasUnreadActivity ? ActivityRowMark::unread : ActivityRowMark::none;
}

QString activityRowAccessibilityValue(ActivityRowMark mark)
{
    // There is no default branch, so a compiler that checks enum switches can point out a mark
    // added later.
    switch (mark) {
    case ActivityRowMark::waiting:
        return QStringLiteral("Waiting for you");
    case ActivityRowMark::unread:
        return QStringLiteral("New items");
    case ActivityRowMark::none:
        break;
    }
    return {};
}

bool hasWaitingConversation(const QHash<QString, ConversationActivity> &liveActivities)
{
    // A QHash iterator dereferences to the value, so the lambda gets the activity and not the
    // thread id; an empty hash gives false.
    return std::any_of(liveActivities.cbegin(), liveActivities.cend(),
        [](const ConversationActivity &activity) { return activity.kind == ConversationActivity::Kind::waiting; });
}

} // namespace quorell
