/*
 * Builds the two fixed ends of the sidebar, each a column of place rows, and ties them to one
 * selection owned elsewhere. A click only calls the select callback with the place and the control
 * it came from; the highlight changes when the owner answers through setSelection, which passes
 * the value to the child lists. The top area also feeds the type of the header's current wyrle to
 * the icon row after each refresh. The bottom area keeps the waiting and unread flags, and every
 * change to them, the selection or the window's key state ends in showActivityMark.
 */
#include "ui/sidebar/SidebarPlaceAreas.h"

#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "ui/design/StoneHairline.h"
#include "ui/sidebar/ActivityMarks.h"
#include "ui/sidebar/SidebarLabelRow.h"
#include "ui/sidebar/SidebarPlaceList.h"
#include "ui/sidebar/SidebarPlacesRow.h"
#include "ui/sidebar/WyrleSwitcherHeader.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// Constructing the layout with the widget installs it there, so the area owns the column. Zero
// margins and spacing leave the insets to the children.
QVBoxLayout *placeAreaColumn(QWidget *area)
{
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace

// Each list gets its own copy of the callback inside a wrapper that adds its entry point, so the
// owner can tell a list choice from an icon choice.
SidebarTopArea::SidebarTopArea(WyrleSwitcher &switcher, SidebarSelect select, QWidget *parent)
    : QWidget(parent)
    , m_header(new WyrleSwitcherHeader(switcher, this))
    , m_places(new SidebarPlaceList(
          topPlaceRows(), [select](const ShellSidebarItem &item) { select(item, AnalyticsEntryPoint::sidebar); }, this))
    , m_placesRow(new SidebarPlacesRow(
          [select](const ShellSidebarItem &item) { select(item, AnalyticsEntryPoint::placesRow); }, this))
{
    setObjectName(QStringLiteral("SidebarTopArea"));
    QVBoxLayout *column = placeAreaColumn(this);
    column->addWidget(m_header);
    column->addWidget(m_places);
    column->addWidget(m_placesRow);

    const auto showWyrleType = [this] {
        const std::optional<Wyrle> &current = m_header->shown().currentWyrle;
        m_placesRow->setCurrentWyrleType(current ? std::optional(current->wyrleType) : std::nullopt);
    };
    // The signal reports later refreshes only, so the direct call after it gives the row the type
    // the header already has. With no current wyrle the row gets nullopt.
    connect(m_header, &WyrleSwitcherHeader::refreshed, this, showWyrleType);
    showWyrleType();
}

void SidebarTopArea::setSelection(const std::optional<ShellSidebarItem> &selection)
{
    m_places->setSelection(selection);
    m_placesRow->setSelection(selection);
}

SidebarBottomArea::SidebarBottomArea(SidebarSelect select,
    std::function<void(AnalyticsEntryPoint entryPoint)> onOpenSettings, QWidget *parent)
    : QWidget(parent)
    , m_places(new SidebarPlaceList(
          bottomPlaceRows(), [select](const ShellSidebarItem &item) { select(item, AnalyticsEntryPoint::sidebar); },
          this))
    , m_accountRow(new SidebarLabelRow(sidebarplaces::accountSymbol.toString(), QString()))
    , m_waitingMark(new WaitingMark)
    , m_unreadDot(new ActivityDot)
{
    setObjectName(QStringLiteral("SidebarBottomArea"));
    QVBoxLayout *column = placeAreaColumn(this);
    column->addWidget(new StoneHairline(this));
    column->addWidget(m_places);

    // The bottom list must contain an activity place: row() returns null for a missing kind, and
    // the result is used unchecked here and in showActivityMark.
    SidebarLabelRow *activity = m_places->row(ShellSidebarItem::Kind::activity);
    activity->trailing()->addWidget(m_waitingMark, 0, Qt::AlignVCenter);
    activity->trailing()->addWidget(m_unreadDot, 0, Qt::AlignVCenter);
    connect(activity, &SidebarLabelRow::keyStateChanged, this, [this] { showActivityMark(); });

    m_accountRow->setObjectName(QStringLiteral("sidebar-account"));
    m_accountRow->setIconColor(StoneColor::accentTint);
    m_accountRow->setAccessibleDescription(sidebarplaces::accountHint.toString());
    connect(m_accountRow, &QAbstractButton::clicked, this, [onOpenSettings = std::move(onOpenSettings)] {
        if (onOpenSettings)
            onOpenSettings(AnalyticsEntryPoint::sidebar);
    });
    // The account row was created without a parent; this call gives it one and puts it below the
    // places.
    m_places->addUntaggedRow(m_accountRow);
    showActivityMark();
}

void SidebarBottomArea::setSelection(const std::optional<ShellSidebarItem> &selection)
{
    // The list goes first, because showActivityMark reads the activity row's selected state to
    // choose the mark's colour.
    m_places->setSelection(selection);
    showActivityMark();
}

void SidebarBottomArea::setHasWaitingConversation(bool waiting)
{
    m_waiting = waiting;
    showActivityMark();
}

void SidebarBottomArea::setHasUnreadActivity(bool unread)
{
    m_unread = unread;
    showActivityMark();
}

void SidebarBottomArea::setAccountName(const QString &name)
{
    m_accountRow->setTitle(name);
}

void SidebarBottomArea::showActivityMark()
{
    // The mark is a single value, so at most one of the two widgets is visible at a time.
    const ActivityRowMark mark = activityMark();
    m_waitingMark->setVisible(mark == ActivityRowMark::waiting);
    m_unreadDot->setVisible(mark == ActivityRowMark::unread);
    SidebarLabelRow *activity = m_places->row(ShellSidebarItem::Kind::activity);
    // On the accent of a selected row in a key window the marks take the text's colour.
    const bool prominent = activity->isSelected() && activity->windowIsKey();
    m_waitingMark->setProminent(prominent);
    m_unreadDot->setProminent(prominent);
    activity->setAccessibleValue(activityRowAccessibilityValue(mark));
}

} // namespace quorell
