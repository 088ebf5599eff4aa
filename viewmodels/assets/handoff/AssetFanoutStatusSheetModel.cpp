/*
 * Keeps one fan-out's status fresh while its sheet is shown and turns changes into spoken updates.
 * startPolling launches a coroutine that refreshes the status model, sleeps and repeats until the
 * batch settles, the model turns unavailable or the token is cancelled. New replies come back
 * through the model's changed signal to announceReply, which compares them with the reply last
 * announced. Refresh and the stops run as tasks of their own whose handles aren't kept, so
 * stopPolling doesn't reach them.
 */
#include "viewmodels/assets/handoff/AssetFanoutStatusSheetModel.h"

#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "base/time/Clock.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/AppState.h"
#include "services/assets/fanout/AssetFanoutStatusPresentation.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

bool isFanoutUnderway(const AssetsAPI::FanoutResponse &response)
{
    return response.status == QLatin1StringView("preparing") || response.status == QLatin1StringView("running");
}

// The model is held weakly because it belongs to the sheet model and can be destroyed while a read
// or a pause is awaited. The clock is a plain reference and has to outlive the loop.
QCoro::Task<void> pollFanoutStatus(QPointer<AssetFanoutStatusModel> status, Clock &clock, CancellationToken token)
{
    while (status && !token.isCancelled()) {
        QCoro::Task<void> reading = status->refresh(token);
        co_await std::move(reading);
        // The pointer is tested first, since the model may have gone during the await. A reply of
        // "preparing" or "running" goes round again; any other status ends the loop.
        if (!status || (status->response() && !isFanoutUnderway(*status->response())) || status->isUnavailable())
            co_return;
        // Only a failed read keeps polling besides an underway batch; the
        // next one comes after the same pause.
        try {
            QCoro::Task<void> sleeping = clock.sleep(AssetFanoutStatusSheetModel::pollInterval, token);
            co_await std::move(sleeping);
        } catch (const Cancelled &) {
            // Cancelling during the pause is an ordinary end, so the exception stops here.
            co_return;
        }
    }
}

} // namespace

// The status model is built from m_request because the request parameter has already been moved
// from; this relies on m_request being declared before m_status.
AssetFanoutStatusSheetModel::AssetFanoutStatusSheetModel(AssetFanoutStatusRequest request, QList<Role> roles,
    Services services, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_roles(std::move(roles))
    , m_appState(services.appState)
    , m_announcer(services.announcer)
    , m_clock(services.clock)
    , m_status(
          new AssetFanoutStatusModel(m_request.fanoutId, m_request.firebaseUserID, std::move(services.model), this))
{
    // An error message that is cleared also arrives here and is not spoken.
    connect(m_status, &AssetFanoutStatusModel::changed, this, [this](AssetFanoutStatusModel::Field field) {
        if (field == AssetFanoutStatusModel::Field::response)
            announceReply();
        else if (field == AssetFanoutStatusModel::Field::errorMessage && m_status->errorMessage())
            m_announcer.announce(*m_status->errorMessage());
    });
}

AssetFanoutStatusSheetModel::~AssetFanoutStatusSheetModel()
{
    m_polling.cancel();
}

bool AssetFanoutStatusSheetModel::canStop(const AssetsAPI::FanoutChild &agent)
{
    return agent.status == QLatin1StringView("running") && agent.turnId;
}

void AssetFanoutStatusSheetModel::startPolling()
{
    // Showing the sheet again replaces the earlier loop instead of running a second beside it.
    m_polling.cancel();
    m_polling = startTaskNow([status = QPointer<AssetFanoutStatusModel>(m_status), &clock = m_clock](
                                 CancellationToken token) { return pollFanoutStatus(status, clock, token); });
}

void AssetFanoutStatusSheetModel::stopPolling()
{
    m_polling.cancel();
}

void AssetFanoutStatusSheetModel::refresh()
{
    // Reads once; a polling loop that has already ended is not started again.
    startTaskNow([status = QPointer<AssetFanoutStatusModel>(m_status)](CancellationToken) -> QCoro::Task<void> {
        if (status) {
            QCoro::Task<void> reading = status->refresh();
            co_await std::move(reading);
        }
    });
}

void AssetFanoutStatusSheetModel::stopAll()
{
    startTaskNow([status = QPointer<AssetFanoutStatusModel>(m_status)](CancellationToken) -> QCoro::Task<void> {
        if (status) {
            QCoro::Task<void> stopping = status->stopAll();
            co_await std::move(stopping);
        }
    });
}

void AssetFanoutStatusSheetModel::stopAgent(const AssetsAPI::FanoutChild &agent)
{
    // The agent is captured by value, as the caller's reference may end before the stop does.
    startTaskNow([status = QPointer<AssetFanoutStatusModel>(m_status), agent](CancellationToken) -> QCoro::Task<void> {
        if (status) {
            QCoro::Task<void> stopping = status->stopAgent(agent);
            co_await std::move(stopping);
        }
    });
}

void AssetFanoutStatusSheetModel::openThread(const AssetsAPI::FanoutChild &agent)
{
    if (!agent.threadId)
        return;
    // Everything the task needs is copied before the signal, whose handler may destroy this model
    // and the agent passed in.
    const QString threadId = *agent.threadId;
    const QString wyrleId = m_request.wyrleId;
    AppState &appState = m_appState;
    Q_EMIT dismissRequested();
    startTaskNow([&appState, threadId, wyrleId](CancellationToken) {
        return appState.openThreadById(threadId, wyrleId, AnalyticsEntryPoint::inlineContent);
    });
}

void AssetFanoutStatusSheetModel::announceReply()
{
    const std::optional<AssetsAPI::FanoutResponse> &current = m_status->response();
    if (!current)
        return;
    for (const QString &text : fanoutstatus::statusAnnouncements(m_announced, *current, m_roles))
        m_announcer.announce(text);
    // Stored only after the comparison, so the next reply is measured against this one. A cleared
    // response returns earlier and leaves the last announced reply in place.
    m_announced = current;
}

} // namespace quorell
