/*
 * Opens a task's thread in its wyrle and keeps the tab's stack and its analytics in step with
 * taps. An open goes through at once when the store holds the wyrle; otherwise a list load starts,
 * and its end either navigates or sets the alert's text. m_pendingOpen holds the token of the
 * newest waiting open, so a load whose token no longer matches ends without effect. Tab bar taps
 * arrive as running totals, and only a move from the last total counts as a tap.
 */
#include "viewmodels/mobile/MobileOnMeModel.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "services/analytics/AnalyticsService.h"

#include <exception>
#include <utility>

namespace quorell {

namespace {

std::optional<Wyrle> onMeWyrleWithId(const QList<Wyrle> &wyrles, const QString &id)
{
    for (const Wyrle &wyrle : wyrles) {
        if (wyrle.id == id)
            return wyrle;
    }
    return std::nullopt;
}

// Tells whether a count moved since the last value; the first value only
// sets where counting starts.
bool onMeCountMoved(std::optional<int> &last, int value)
{
    // With nothing held yet the result is false; with 3 held, another 3 gives false and 4 gives
    // true.
    const bool moved = last && *last != value;
    last = value;
    return moved;
}

} // namespace

MobileOnMeModel::MobileOnMeModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

MobileOnMeModel::~MobileOnMeModel()
{
    m_load.cancel();
}

QString MobileOnMeModel::navigationTitle()
{
    return QStringLiteral("On me");
}

QString MobileOnMeModel::openErrorTitle()
{
    return QStringLiteral("Couldn't open the thread");
}

void MobileOnMeModel::openThread(const Thread &thread)
{
    // Whatever waits for the list now is dropped by its token.
    m_pendingOpen.reset();
    if (!thread.wyrleId)
        return;
    if (const std::optional<Wyrle> wyrle = onMeWyrleWithId(m_deps.wyrles(), *thread.wyrleId)) {
        navigate(*wyrle, thread);
        return;
    }
    // The token is in place before the load starts, so even a load that ends at once finds its own
    // token.
    const QUuid token = QUuid::createUuid();
    m_pendingOpen = token;
    m_load.cancel();
    m_load = startTaskNow(
        [this, thread, token](CancellationToken cancel) { return openOnceLoaded(thread, token, std::move(cancel)); });
}

QCoro::Task<void> MobileOnMeModel::openOnceLoaded(Thread thread, QUuid token, CancellationToken cancel)
{
    std::optional<Wyrle> wyrle;
    try {
        // Named first: GCC destroys some temporaries of a co_await expression twice.
        QCoro::Task<QList<Wyrle>> fetch = m_deps.fetchWyrles(std::move(cancel));
        const QList<Wyrle> loaded = co_await guarded(this, std::move(fetch));
        // openThread turns away a thread without a wyrleId, so there is a value to read here.
        wyrle = onMeWyrleWithId(loaded, *thread.wyrleId);
    } catch (const Cancelled &) {
        // Passed on so that a cancelled load never reaches the alert.
        throw;
    } catch (const std::exception &) {
        // A list that can't be loaded holds no wyrle: the alert below says so.
    }
    // left() or a later openThread has emptied or replaced the token: this answer is stale.
    if (m_pendingOpen != token)
        co_return;
    m_pendingOpen.reset();
    if (wyrle) {
        navigate(*wyrle, thread);
        co_return;
    }
    m_openError = QStringLiteral("Its wyrle couldn't be loaded. Try again in a moment.");
    m_notifier.notify(Field::openError);
}

void MobileOnMeModel::navigate(const Wyrle &wyrle, const Thread &thread)
{
    m_deps.openWyrle(AppState::WyrleNavigationRequest{
        .wyrle = wyrle,
        .thread = thread,
        .destination = AppState::WyrleNavigationRequest::Workspace{},
        .entryPoint = AnalyticsEntryPoint::inlineContent,
    });
}

void MobileOnMeModel::dismissOpenError()
{
    if (!m_openError)
        return;
    m_openError.reset();
    m_notifier.notify(Field::openError);
}

void MobileOnMeModel::setOpenTaskId(std::optional<QString> taskId)
{
    if (taskId == m_openTaskId)
        return;
    m_openTaskId = std::move(taskId);
    m_notifier.notify(Field::openTaskId);
}

void MobileOnMeModel::setRootTaps(int taps)
{
    // The count is tested first so that it is stored even while no task is open. A tap from 1 to 2
    // over the list is thus noted and can't close a task opened later.
    if (!onMeCountMoved(m_rootTaps, taps) || !m_openTaskId)
        return;
    setOpenTaskId(std::nullopt);
    trackTabBar();
}

void MobileOnMeModel::setTabBarSelections(int selections)
{
    // With a task open the list is not what shows, so no view is recorded, yet the count is still
    // stored.
    if (onMeCountMoved(m_tabBarSelections, selections) && !m_openTaskId)
        trackTabBar();
}

void MobileOnMeModel::left()
{
    // The load itself runs on; without its token its result is dropped.
    m_pendingOpen.reset();
}

void MobileOnMeModel::trackTabBar()
{
    m_deps.analytics.trackSurfaceView(AnalyticsSurface::onMe, AnalyticsEntryPoint::tabBar);
}

} // namespace quorell
