/*
 * Keeps the stack of pages over the Activity page and reports what shows as that stack changes.
 * Path changes from openTab(), setNavPath() and setRootTaps() all go through replacePath(), which
 * stores the path and then notifies. Analytics are left to the callers, because each one reports a
 * different entry point.
 */
#include "viewmodels/mobile/MobileActivityRootModel.h"

#include "models/workspace/WorkspaceTab.h"
#include "services/analytics/AnalyticsService.h"

#include <utility>

namespace quorell {

namespace {

// The first value is stored but counts as no move: 3, 3, 4 gives false, false, true. A drop counts
// as a move too.
bool activityCountMoved(std::optional<int> &last, int value)
{
    const bool moved = last && *last != value;
    last = value;
    return moved;
}

} // namespace

MobileActivityRootModel::MobileActivityRootModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

QString MobileActivityRootModel::navigationTitle()
{
    return QStringLiteral("Activity");
}

void MobileActivityRootModel::openTab(const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint)
{
    using Kind = WorkspaceTabType::Kind;
    switch (type.kind()) {
    case Kind::thread:
        // The layout acts on the pending link; this tab does not navigate.
        m_deps.openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Thread{*type.threadPayload()}},
            entryPoint.value_or(AnalyticsEntryPoint::unknown));
        return;
    case Kind::budget:
    case Kind::usage: {
        QList<MobilePersonalDestination> path = m_navPath;
        path.append(MobilePersonalDestination::budget);
        replacePath(std::move(path));
        // Without an entry point the page is still pushed, but no view is recorded.
        if (entryPoint)
            m_deps.analytics.trackSurfaceView(AnalyticsSurface::settingsUsage, *entryPoint);
        return;
    }
    default:
        return;
    }
}

void MobileActivityRootModel::setNavPath(QList<MobilePersonalDestination> path)
{
    // Only a shorter path counts as going back: from two pages to one reports settingsUsage, from
    // one to none reports activity.
    const qsizetype before = m_navPath.size();
    replacePath(std::move(path));
    if (m_navPath.size() < before)
        m_deps.analytics.trackSurfaceView(shownSurface(), AnalyticsEntryPoint::unknown);
}

void MobileActivityRootModel::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    m_notifier.notify(Field::explicitlyVisible);
}

void MobileActivityRootModel::setRootTaps(int taps)
{
    // The count is compared first so that it is stored even with an empty stack; otherwise a later
    // repeat of the same value would look like a new tap.
    if (!activityCountMoved(m_rootTaps, taps) || m_navPath.isEmpty())
        return;
    replacePath({});
    m_deps.analytics.trackSurfaceView(AnalyticsSurface::activity, AnalyticsEntryPoint::tabBar);
}

void MobileActivityRootModel::setTabBarSelections(int selections)
{
    if (activityCountMoved(m_tabBarSelections, selections))
        m_deps.analytics.trackSurfaceView(shownSurface(), AnalyticsEntryPoint::tabBar);
}

AnalyticsSurface MobileActivityRootModel::shownSurface() const
{
    return m_navPath.isEmpty() ? AnalyticsSurface::activity : AnalyticsSurface::settingsUsage;
}

void MobileActivityRootModel::replacePath(QList<MobilePersonalDestination> path)
{
    if (path == m_navPath)
        return;
    // Visibility is derived from the path, so it has to be read before the path is overwritten.
    // While active, going from no page to one notifies both fields; from one to two only navPath.
    const bool wasVisible = isExplicitlyVisible();
    m_navPath = std::move(path);
    m_notifier.notify(Field::navPath);
    if (isExplicitlyVisible() != wasVisible)
        m_notifier.notify(Field::explicitlyVisible);
}

} // namespace quorell
