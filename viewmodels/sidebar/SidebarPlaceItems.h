#pragma once

#include "models/navigation/ShellSidebarItem.h"
#include "viewmodels/sidebar/ConversationActivity.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace quorell {

enum class WyrleType;

// A fixed place of the sidebar as its row or button shows it.
struct SidebarPlace
{
    ShellSidebarItem item;
    QString title;
    QString symbol;

    friend bool operator==(const SidebarPlace &, const SidebarPlace &) = default;
};

// The rows of the two place lists, in order.
QList<SidebarPlace> topPlaceRows();
QList<SidebarPlace> bottomPlaceRows();

// The compact row's buttons, in order: People only while the current wyrle
// is a shared one.
QList<SidebarPlace> compactPlaces(const std::optional<WyrleType> &currentWyrleType);

// What the Activity row shows at its end: the waiting mark outranks the
// unread dot.
enum class ActivityRowMark { none, unread, waiting };
ActivityRowMark activityRowMark(bool hasWaitingConversation, bool hasUnreadActivity);
// "Waiting for you", "New items" or "".
QString activityRowAccessibilityValue(ActivityRowMark mark);

// True when any live conversation waits for the user.
bool hasWaitingConversation(const QHash<QString, ConversationActivity> &liveActivities);

// Texts of the place areas that their views show as they are.
namespace sidebarplaces {
inline constexpr QStringView accountSymbol = u"person.crop.circle";
inline constexpr QStringView accountHint = u"Opens Settings";
} // namespace sidebarplaces

} // namespace quorell
