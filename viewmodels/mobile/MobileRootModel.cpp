/*
 * Decides which tab the narrow layout shows, from taps, links and requests. Each change of tab
 * goes through setSelectedTab, which also stops a Markdown export. The first shown() reads the
 * running activity, routes the link already pending and starts the badge refresh. Streaming
 * changes before that are ignored, while taps and links are handled at any time.
 */
#include "viewmodels/mobile/MobileRootModel.h"

#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsSurface.h"
#include "viewmodels/sidebar/SidebarPlaceItems.h"

#include <QtCore/QtGlobal>

#include <limits>
#include <utility>
#include <variant>

namespace quorell {

namespace {

enum class MobileRootLinkStep {
    // The chats tab carries the link out: show it, leave the link pending.
    showWyrleTab,
    // The root consumes the link.
    showActivityTab,
    // Another handler's: the tab stays.
    leaveAlone,
};

// One overload a case, so that a new kind of link does not build until it
// is given its step here.
struct MobileRootLinkSteps
{
    using T = DeepLinkTarget;
    MobileRootLinkStep operator()(const T::EditProviderKey &) const { return MobileRootLinkStep::showWyrleTab; }
    MobileRootLinkStep operator()(const T::EditAgent &) const { return MobileRootLinkStep::showWyrleTab; }
    MobileRootLinkStep operator()(const T::Thread &) const { return MobileRootLinkStep::showWyrleTab; }
    MobileRootLinkStep operator()(const T::OmbryNewThread &) const { return MobileRootLinkStep::showWyrleTab; }
    MobileRootLinkStep operator()(const T::AcceptWyrleInvite &) const { return MobileRootLinkStep::showWyrleTab; }
    MobileRootLinkStep operator()(const T::Asset &) const { return MobileRootLinkStep::showWyrleTab; }
    MobileRootLinkStep operator()(const T::Task &) const { return MobileRootLinkStep::showWyrleTab; }
    MobileRootLinkStep operator()(const T::ConnectedApps &) const { return MobileRootLinkStep::showWyrleTab; }
    MobileRootLinkStep operator()(const T::ProviderKeys &) const { return MobileRootLinkStep::showWyrleTab; }
    MobileRootLinkStep operator()(const T::Settings &) const { return MobileRootLinkStep::showWyrleTab; }
    MobileRootLinkStep operator()(const T::Activity &) const { return MobileRootLinkStep::showActivityTab; }
    MobileRootLinkStep operator()(const T::AddProviderKey &) const { return MobileRootLinkStep::leaveAlone; }
    MobileRootLinkStep operator()(const T::ThreadById &) const { return MobileRootLinkStep::leaveAlone; }
    MobileRootLinkStep operator()(const T::UseAccountForOmbry &) const { return MobileRootLinkStep::leaveAlone; }
    MobileRootLinkStep operator()(const T::Budgets &) const { return MobileRootLinkStep::leaveAlone; }
    MobileRootLinkStep operator()(const T::Usage &) const { return MobileRootLinkStep::leaveAlone; }
};

} // namespace

MobileRootModel::MobileRootModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

MobileRootModel::~MobileRootModel()
{
    m_badgeRefresh.cancel();
}

// Worked out from m_runningActivity at each call, so a change of the answer is announced as
// Field::runningActivity and has no field of its own.
bool MobileRootModel::isAnythingWaiting() const
{
    return hasWaitingConversation(m_runningActivity);
}

void MobileRootModel::shown()
{
    if (std::exchange(m_wasShown, true))
        return;
    readRunningActivity();
    pendingDeepLinkChanged(m_deps.pendingDeepLink());
    // The lambda holds its own copy of the callback and no pointer to the model, so its body never
    // reads the model's members.
    m_badgeRefresh =
        startTaskLater([refresh = m_deps.refreshActivityBadges](CancellationToken token) -> QCoro::Task<void> {
            try {
                co_await refresh(std::move(token));
            } catch (...) {
                // The badge keeps what it showed; the root has nothing to say of it.
            }
        });
}

void MobileRootModel::selectFromTabBar(Tab tab)
{
    // Switched before counting, so a listener to tabBarSelections already finds the new tab
    // selected. A pick of the tab already shown changes no selection but is still counted.
    setSelectedTab(tab);
    count(m_tabBarSelections, tab, Field::tabBarSelections);
}

void MobileRootModel::reselect(Tab tab)
{
    count(m_rootTaps, tab, Field::rootTaps);
}

void MobileRootModel::openWyrleRequested()
{
    setSelectedTab(Tab::wyrle);
}

void MobileRootModel::pendingDeepLinkChanged(const PendingDeepLink &link)
{
    if (!link.target)
        return;
    switch (std::visit(MobileRootLinkSteps{}, link.target->value)) {
    case MobileRootLinkStep::showWyrleTab:
        setSelectedTab(Tab::wyrle);
        break;
    case MobileRootLinkStep::showActivityTab:
        // Tested before the switch, since afterwards the tab would always be activity and no view
        // would be recorded. Coming from wyrle the view is recorded with the link's entry point;
        // with activity already shown it is not, though the link is consumed all the same.
        if (m_selectedTab != Tab::activity)
            m_deps.analytics.trackSurfaceView(AnalyticsSurface::activity, link.entryPoint);
        setSelectedTab(Tab::activity);
        m_deps.clearPendingDeepLink();
        break;
    case MobileRootLinkStep::leaveAlone:
        break;
    }
}

void MobileRootModel::streamingChanged()
{
    // Nothing is lost by skipping earlier changes, because shown() reads the whole activity
    // afresh.
    if (m_wasShown)
        readRunningActivity();
}

void MobileRootModel::setSelectedTab(Tab tab)
{
    // Choosing the tab already shown is no change and leaves a running export alone.
    if (m_notifier.assign(m_selectedTab, tab, Field::selectedTab))
        m_deps.cancelMarkdownExport();
}

void MobileRootModel::readRunningActivity()
{
    m_notifier.assign(m_runningActivity, m_deps.runningActivity(), Field::runningActivity);
}

void MobileRootModel::count(std::array<int, 3> &counters, Tab tab, Field field)
{
    // The tab's position in the enum is its slot: wyrle 0, activity 1, onMe 2. A fourth tab would
    // need larger arrays, or at() throws.
    int &counter = counters.at(index(tab));
    // Adding one to the largest int would be undefined, so the count must stay below it.
    Q_ASSERT_X(counter < std::numeric_limits<int>::max(), "MobileRootModel", "a tap count ran out");
    ++counter;
    // The field names the set of counters, not the tab, so a listener has to read the count of its
    // own tab.
    m_notifier.notify(field);
}

} // namespace quorell
