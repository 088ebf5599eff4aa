#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class ShellNavigator;
struct ShellSidebarItem;
enum class AnalyticsEntryPoint;

// The activity badge's steps when the Activity place opens; the callables
// belong to the caller and live through the call.
struct ActivityBadgeSteps
{
    const std::function<void(bool unread)> &setHasUnreadActivity;
    const std::function<std::optional<QString>()> &latestSignature;
    const std::function<void(const QString &signature)> &markActivitySeen;
};

// Opens a place the sidebar lists (On me, Activity or a section of the
// selected wyrle; a thread row is the sidebar's own) and reports the surface
// it led to with entryPoint. Activity first clears the badge's dot and marks
// its newest signature seen. The sidebar's selection and the menus' place
// commands both open places so.
void openSidebarPlace(ShellNavigator &navigator, AnalyticsService &analytics, AnalyticsEntryPoint entryPoint,
    const ShellSidebarItem &item, const ActivityBadgeSteps &badge);

} // namespace quorell
