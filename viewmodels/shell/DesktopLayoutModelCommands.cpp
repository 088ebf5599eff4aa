// The window title and what the menu commands do.

#include "viewmodels/shell/DesktopLayoutModel.h"

#include "models/navigation/ShellSidebarItem.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FeatureAction.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/shell/SidebarPlaceOpening.h"
#include "viewmodels/shell/SurfaceReporting.h"
#include "viewmodels/shell/WindowTitle.h"

#include <QtCore/QPointer>

namespace quorell {

using PersonPlace = ShellNavigator::PersonPlace;

// The checks run in order of precedence: the On me place stands without a wyrle's name, then a
// missing wyrle gives the app's own title even if settings are open, and only then is a section
// looked for.
QString DesktopLayoutModel::windowTitle() const
{
    const std::optional<PersonPlace> &person = m_navigator.personPlace();
    if (person && person->kind == PersonPlace::Kind::onMe)
        return QStringLiteral("On me");
    const std::optional<Wyrle> wyrle = selectedWyrle();
    if (!wyrle)
        return appWindowTitle();
    std::optional<QString> section;
    // A person place hides the wyrle's open place in the title: with settings open over a thread,
    // the section is Settings and not the thread's title. A kind that is neither onMe nor settings
    // reads as Activity.
    if (!person)
        section = openPlaceTitle();
    else if (person->kind == PersonPlace::Kind::settings)
        section = QStringLiteral("Settings");
    else
        section = QStringLiteral("Activity");
    return wyrleWindowTitle(wyrle->name, section);
}

std::optional<QString> DesktopLayoutModel::openPlaceTitle() const
{
    const std::optional<WorkspaceTab> place = m_navigator.currentPlace();
    if (!place)
        return std::nullopt;
    // For a thread, the title of the proposal it discusses wins; a thread without one, or another
    // kind of place, falls through to the place's own title.
    if (const Thread *thread = place->type().threadPayload()) {
        if (std::optional<QString> proposal = m_deps.proposalTitle(thread->id))
            return proposal;
    }
    return place->title();
}

ShellCommandActions DesktopLayoutModel::shellCommandActions()
{
    // The menus may keep the record past the model; its closures then do nothing.
    const QPointer<DesktopLayoutModel> self(this);
    // Wraps an action that takes the model as its first argument into a closure for the menus,
    // which passes on whatever arguments the menu supplies. The pointer is tested at each call,
    // not once when the closure is made.
    const auto on = [self](auto act) {
        return [self, act](auto &&...args) {
            if (self)
                act(*self, args...);
        };
    };
    // The wyrle list and the selected id are read once, at this call, while the closures act on
    // the model as it stands when a command is chosen.
    return ShellCommandActions{
        .wyrles = displayedWyrles(),
        .selectedWyrleId = m_navigator.selectedWyrleId(),
        .newConversation = on([](DesktopLayoutModel &m) { m.m_deps.startNewThread(AnalyticsEntryPoint::menuCommand); }),
        .searchThreads = on([](DesktopLayoutModel &m) { m.searchThreads(); }),
        .newTask = on([](DesktopLayoutModel &m) { m.newTask(); }),
        .newWyrle = on([](DesktopLayoutModel &m) { m.m_deps.requestCreateWyrle(AnalyticsEntryPoint::menuCommand); }),
        .openPlace = on([](DesktopLayoutModel &m, const ShellSidebarItem &item) { m.openSidebarItem(item); }),
        .selectWyrle = on([](DesktopLayoutModel &m, const QString &wyrleId) { m.selectWyrle(wyrleId); }),
        .moveSelectedWyrle = on([](DesktopLayoutModel &m, int offset) { m.m_deps.moveSelectedWyrle(offset); }),
    };
}

// Menu navigation that goes through here is reported with the menu's entry point, so newTask and
// selectWyrle need not name it.
void DesktopLayoutModel::reportingSurface(const std::function<void()> &navigation)
{
    navigateReportingSurface(m_navigator, m_deps.analytics, AnalyticsEntryPoint::menuCommand, navigation);
}

void DesktopLayoutModel::searchThreads()
{
    m_deps.analytics.startFeatureAttempt(FeatureAction::threadSearch, AnalyticsEntryPoint::menuCommand, std::nullopt);
    // The search lives in the sidebar, so a hidden sidebar comes back first.
    m_state.setColumnVisibility(SplitColumnVisibility::all);
    m_state.setSidebarSearchRequested(true);
}

void DesktopLayoutModel::newTask()
{
    // The request is raised after the navigation, so whoever answers it finds the move to the
    // tasks section already made.
    reportingSurface([this] { m_navigator.openSection(ShellSidebarItem{ShellSidebarItem::Kind::tasks}); });
    m_state.setNewTaskRequested(true);
}

void DesktopLayoutModel::selectWyrle(const QString &wyrleId)
{
    // The lambda holds wyrleId by reference, so the navigation has to run before this call
    // returns.
    reportingSurface([&] { m_navigator.selectWyrle(wyrleId); });
}

void DesktopLayoutModel::openSidebarItem(const ShellSidebarItem &item)
{
    // The braces fill the last parameter by position, so the order of these three callables
    // matters.
    openSidebarPlace(m_navigator, m_deps.analytics, AnalyticsEntryPoint::menuCommand, item,
        {m_deps.setHasUnreadActivity, m_deps.latestSignature, m_deps.markActivitySeen});
}

} // namespace quorell
