/*
 * Turns the sheet's intents into calls on one shared coordinator and works out what is enabled
 * from that coordinator's state, keeping no copy of it. Changes come back through one connection,
 * which speaks a new phase and then emits changed(). Construction starts no load; shown() does.
 * The load's handle is kept so that hiding can cancel it, while a send is started without keeping
 * one and settles its own analytics attempt.
 */
#include "viewmodels/assets/send/AssetAppSendSheetModel.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "viewmodels/assets/AssetSentToTexts.h"
#include "viewmodels/assets/send/AssetAppSendTexts.h"

namespace quorell {

namespace {

using AppSendKind = AssetAppSendCoordinator::Phase::Kind;

} // namespace

// Members initialise in declaration order, so m_request and m_services must stay declared before
// m_coordinator, which is made from both.
AssetAppSendSheetModel::AssetAppSendSheetModel(AssetAppSendSheetRequest request, Services services, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_services(std::move(services))
    , m_coordinator(m_services.makeCoordinator(m_request))
{
    connect(m_coordinator.get(), &Coordinator::changed, this, [this](Coordinator::Field field) {
        if (field == Coordinator::Field::phase)
            phaseChanged();
        Q_EMIT changed();
    });
}

AssetAppSendSheetModel::~AssetAppSendSheetModel()
{
    // Runs even if the sheet already hid, so cancelling the load and forgetting the attempt must
    // both bear repeating.
    hidden();
}

bool AssetAppSendSheetModel::isSending() const
{
    return m_coordinator->phase().kind == AppSendKind::sending;
}

bool AssetAppSendSheetModel::isSendEnabled() const
{
    return m_coordinator->canSend();
}

bool AssetAppSendSheetModel::arePickersEnabled() const
{
    return !m_coordinator->requestSent() && !isSending();
}

std::optional<QUrl> AssetAppSendSheetModel::openableSentURL() const
{
    const Coordinator::Phase &phase = m_coordinator->phase();
    // A sent phase can come without an address, so both are tested before the dereference below.
    if (phase.kind != AppSendKind::sent || !phase.externalURL)
        return std::nullopt;
    return assetsentto::openableURL(*phase.externalURL);
}

void AssetAppSendSheetModel::shown()
{
    // Set before the load starts, so a failure of that load is spoken. hidden() doesn't clear it.
    m_announces = true;
    // Shown again after a load that was stopped half way: it starts over.
    if (m_coordinator->phase().kind == AppSendKind::loading)
        startLoad();
}

void AssetAppSendSheetModel::hidden()
{
    m_load.cancel();
    m_coordinator->forgetAttempt();
}

void AssetAppSendSheetModel::reload()
{
    if (m_coordinator->phase().kind == AppSendKind::loadFailed)
        startLoad();
}

void AssetAppSendSheetModel::startLoad()
{
    // shown() can come twice while the phase is still loading; the earlier load is told to stop
    // before its handle is replaced.
    m_load.cancel();
    // The task holds the coordinator too: the sheet may go while it loads.
    m_load = startTaskNow(
        [coordinator = m_coordinator](CancellationToken token) { return coordinator->load(std::move(token)); });
}

void AssetAppSendSheetModel::chooseParentPage(const std::optional<QString> &pageId)
{
    // A choice that arrives while the pickers are locked is dropped without a signal.
    if (arePickersEnabled())
        m_coordinator->setParentPageId(pageId);
}

void AssetAppSendSheetModel::chooseChannel(const std::optional<QString> &channelId)
{
    if (arePickersEnabled())
        m_coordinator->setChannelId(channelId);
}

void AssetAppSendSheetModel::send()
{
    if (!isSendEnabled())
        return;
    // After a failed send the service opens a fresh attempt in place of the finished one.
    const FeatureAttempt attempt = m_services.analytics.commitFeatureAttempt(m_request.attempt);
    // The task doesn't capture this, so the model may be destroyed during the send. The analytics
    // service is held by reference and must outlive the task.
    startTaskNow([coordinator = m_coordinator, &analytics = m_services.analytics, attempt](CancellationToken) {
        return runSend(coordinator, analytics, attempt);
    });
}

QCoro::Task<void> AssetAppSendSheetModel::runSend(std::shared_ptr<Coordinator> coordinator, AnalyticsService &analytics,
    FeatureAttempt attempt)
{
    // Not tied to the sheet: once it went, the coordinator drops the result.
    QCoro::Task<void> sending = coordinator->send(CancellationToken());
    co_await std::move(sending);
    // The awaited task returns no value, so the outcome is read from the phase it left behind.
    switch (coordinator->phase().kind) {
    case AppSendKind::sent:
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
        break;
    case AppSendKind::failed:
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            AnalyticsFailureCategory::unknown);
        break;
    default:
        // No answer, or a result dropped: nothing is known to report.
        analytics.discardAttempt(attempt.id);
        break;
    }
}

void AssetAppSendSheetModel::phaseChanged()
{
    if (!m_announces)
        return;
    if (const std::optional<QString> spoken = assetappsend::announcement(m_coordinator->phase(), m_request.destination))
        m_services.announcer.announce(*spoken);
}

} // namespace quorell
