#pragma once

#include "models/navigation/ShellSidebarItem.h"
#include "viewmodels/sidebar/SidebarPlaceItems.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

class ActivityDot;
class SidebarLabelRow;
class SidebarPlaceList;
class SidebarPlacesRow;
class WaitingMark;
class WyrleSwitcher;
class WyrleSwitcherHeader;
enum class AnalyticsEntryPoint;

// The shared selection's setter: a chosen place and where it was chosen.
using SidebarSelect = std::function<void(const ShellSidebarItem &item, AnalyticsEntryPoint entryPoint)>;

// The sidebar's top: the wyrle switcher, the Overview and Tasks list and
// the compact places row. The list chooses with the entry point "sidebar",
// the row with "placesRow"; People shows in the row while the switcher's
// current wyrle is a shared one.
class SidebarTopArea final : public QWidget
{
    Q_OBJECT

public:
    SidebarTopArea(WyrleSwitcher &switcher, SidebarSelect select, QWidget *parent = nullptr);

    // The shared selection as the sidebar derives it now.
    void setSelection(const std::optional<ShellSidebarItem> &selection);

    WyrleSwitcherHeader *header() const { return m_header; }
    SidebarPlaceList *places() const { return m_places; }
    SidebarPlacesRow *placesRow() const { return m_placesRow; }

private:
    WyrleSwitcherHeader *m_header;
    SidebarPlaceList *m_places;
    SidebarPlacesRow *m_placesRow;
};

// The sidebar's bottom: a rule, then Activity (with the waiting mark, else
// the unread dot), On me and the account row, which opens the settings with
// the entry point "sidebar".
class SidebarBottomArea final : public QWidget
{
    Q_OBJECT

public:
    SidebarBottomArea(SidebarSelect select, std::function<void(AnalyticsEntryPoint entryPoint)> onOpenSettings,
        QWidget *parent = nullptr);

    void setSelection(const std::optional<ShellSidebarItem> &selection);
    // A live conversation waits for the user (hasWaitingConversation).
    void setHasWaitingConversation(bool waiting);
    // The activity badge's unread flag.
    void setHasUnreadActivity(bool unread);
    // switcherAccountName of the signed-in user.
    void setAccountName(const QString &name);

    SidebarPlaceList *places() const { return m_places; }
    SidebarLabelRow *accountRow() const { return m_accountRow; }
    ActivityRowMark activityMark() const { return activityRowMark(m_waiting, m_unread); }

private:
    void showActivityMark();

    SidebarPlaceList *m_places;
    SidebarLabelRow *m_accountRow;
    WaitingMark *m_waitingMark;
    ActivityDot *m_unreadDot;
    bool m_waiting = false;
    bool m_unread = false;
};

} // namespace quorell
