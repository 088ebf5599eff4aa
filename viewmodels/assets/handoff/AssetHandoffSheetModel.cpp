/*
 * Connects the one-agent hand-off form to a coordinator it shares ownership of: reads go straight
 * through, edits are forwarded only while no send runs, and the coordinator's changes are passed
 * on as signals. shown sets the context and starts a load, which hidden or destruction cancels.
 * send takes a navigation ticket and an analytics attempt, then runSend awaits the submit and
 * settles the attempt. If the model still exists, finishSend hands the result to the host's
 * callback and closes the form. Changes in AI readiness arrive separately and may be spoken.
 */
#include "viewmodels/assets/handoff/AssetHandoffSheetModel.h"

#include "models/navigation/DeepLinkTarget.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/assets/handoff/AssetHandoffCoordinator.h"
#include "services/providers/ProviderReadinessStore.h"

#include <QtCore/QUrl>

namespace quorell {

namespace {

const QString assetHandoffConnectPrompt = QStringLiteral("Connect an AI to send to an agent.");

QString assetHandoffThreadTitle(const Thread &thread)
{
    const QString title = thread.title.value_or(QString()).trimmed();
    return title.isEmpty() ? QStringLiteral("Untitled thread") : title;
}

} // namespace

// Members are read here instead of the moved-from parameters, so the declaration order matters:
// m_services before m_wasBlocked and m_request before m_presentation. Starting m_wasBlocked from
// the current state means a form opened while sends are blocked does not announce the prompt at
// once.
AssetHandoffSheetModel::AssetHandoffSheetModel(Services services, std::shared_ptr<AssetHandoffCoordinator> coordinator,
    AssetHandoffSheetRequest request, Completion onCompleted, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_coordinator(std::move(coordinator))
    , m_request(std::move(request))
    , m_presentation(AssetHandoffSheetPresentation::of(m_request.asset))
    , m_onCompleted(std::move(onCompleted))
    , m_wasBlocked(m_services.readiness.agentSendsBlocked())
{
    connect(m_coordinator.get(), &AssetHandoffCoordinator::changed, this, [this](AssetHandoffCoordinator::Field field) {
        using F = AssetHandoffCoordinator::Field;
        // A change to the agents, threads or either choice emits both signals, pickersChanged
        // first; other fields emit only changed.
        if (field == F::roles || field == F::discussions || field == F::selectedRoleId || field == F::selectedThreadId)
            Q_EMIT pickersChanged();
        Q_EMIT changed();
    });
    connect(&m_services.readiness, &ProviderReadinessStore::changed, this, [this](ProviderReadinessStore::Field field) {
        if (field == ProviderReadinessStore::Field::agentSendsBlocked)
            readinessChanged();
    });
}

AssetHandoffSheetModel::~AssetHandoffSheetModel()
{
    // Only the load has a handle here. A running send shares the coordinator and goes on without
    // this model.
    m_load.cancel();
}

bool AssetHandoffSheetModel::isLoading() const
{
    return m_coordinator->isLoading();
}

bool AssetHandoffSheetModel::isSubmitting() const
{
    return m_coordinator->isSubmitting();
}

QList<AssetHandoffSheetModel::Option> AssetHandoffSheetModel::agentOptions() const
{
    // The placeholder comes first, so the agent at index 0 of the roles is at row 1. Its empty id
    // is what selectRole turns back into no choice.
    QList<Option> options{{QString(), QStringLiteral("Choose an agent")}};
    for (const Role &role : m_coordinator->roles())
        options.append({role.id, role.name});
    return options;
}

QList<AssetHandoffSheetModel::Option> AssetHandoffSheetModel::threadOptions() const
{
    QList<Option> options{{QString(), QStringLiteral("Choose a thread")}};
    for (const Thread &thread : m_coordinator->discussions())
        options.append({thread.id, assetHandoffThreadTitle(thread)});
    return options;
}

const QList<Role> &AssetHandoffSheetModel::roles() const
{
    return m_coordinator->roles();
}

bool AssetHandoffSheetModel::createsNewDiscussion() const
{
    return m_coordinator->createsNewDiscussion();
}

const QString &AssetHandoffSheetModel::newDiscussionTitle() const
{
    return m_coordinator->newDiscussionTitle();
}

const QString &AssetHandoffSheetModel::instruction() const
{
    return m_coordinator->instruction();
}

const std::optional<QString> &AssetHandoffSheetModel::errorMessage() const
{
    return m_coordinator->errorMessage();
}

QString AssetHandoffSheetModel::selectedRoleId() const
{
    // No choice becomes the empty id, which matches the placeholder row.
    return m_coordinator->selectedRoleId().value_or(QString());
}

QString AssetHandoffSheetModel::selectedThreadId() const
{
    return m_coordinator->selectedThreadId().value_or(QString());
}

AssetHandoffSheetModel::DestinationRow AssetHandoffSheetModel::destinationRow() const
{
    // Creating a new thread wins even when threads exist. With it off, an empty list gives the
    // caption and one thread or more gives the picker.
    if (m_coordinator->createsNewDiscussion())
        return DestinationRow::newThreadTitle;
    return m_coordinator->discussions().isEmpty() ? DestinationRow::noThreadCaption : DestinationRow::threadPicker;
}

bool AssetHandoffSheetModel::agentSendsBlocked() const
{
    return m_services.readiness.agentSendsBlocked();
}

bool AssetHandoffSheetModel::canSend() const
{
    // The coordinator's own check and the AI connection must both allow it; send asks this again
    // before it starts.
    return m_coordinator->canSubmit() && !agentSendsBlocked();
}

void AssetHandoffSheetModel::shown()
{
    m_load.cancel();
    const Asset &asset = m_request.asset;
    // The earlier load is already cancelled by now, but the coordinator's context stays as it was.
    if (!asset.wyrleId)
        return;
    // The context goes in before the load starts, so the load runs for this request's user, wyrle
    // and asset.
    m_coordinator->setContext(AssetHandoffContext{.accountUserID = m_request.firebaseUserID,
        .wyrleId = *asset.wyrleId,
        .sourceAssetId = asset.id,
        .sourceThreadId = asset.threadId});
    // The task owns the coordinator too: the sheet may go while it loads.
    m_load = startTaskNow(
        [coordinator = m_coordinator](CancellationToken token) { return coordinator->load(std::move(token)); });
}

void AssetHandoffSheetModel::hidden()
{
    m_load.cancel();
}

void AssetHandoffSheetModel::selectRole(const QString &roleId)
{
    // An edit made during a send is dropped silently, here and in the setters below. An empty id
    // clears the choice.
    if (!isSubmitting())
        m_coordinator->selectRole(roleId.isEmpty() ? std::nullopt : std::optional(roleId));
}

void AssetHandoffSheetModel::selectThread(const QString &threadId)
{
    if (!isSubmitting())
        m_coordinator->selectThread(threadId.isEmpty() ? std::nullopt : std::optional(threadId));
}

void AssetHandoffSheetModel::setCreatesNewDiscussion(bool createsNew)
{
    if (!isSubmitting())
        m_coordinator->setCreatesNewDiscussion(createsNew);
}

void AssetHandoffSheetModel::setNewDiscussionTitle(const QString &title)
{
    if (!isSubmitting())
        m_coordinator->setNewDiscussionTitle(title);
}

void AssetHandoffSheetModel::setInstruction(const QString &instruction)
{
    if (!isSubmitting())
        m_coordinator->setInstruction(instruction);
}

void AssetHandoffSheetModel::send()
{
    if (!canSend())
        return;
    // The ticket is taken when Send is pressed, not when the reply arrives, and only after the
    // check, so a refused send doesn't move the navigation generation.
    const AppState::NotificationNavigation navigation = m_services.beginNavigation();
    // After a failed send the service opens a fresh attempt in place of the finished one.
    const FeatureAttempt attempt = m_services.analytics.commitFeatureAttempt(m_request.attempt);
    // The task holds the coordinator strongly and this model weakly, so the send can finish after
    // the form is gone. Analytics is held by reference and must outlive the send.
    startTaskNow(
        [self = QPointer(this), coordinator = m_coordinator, &analytics = m_services.analytics, attempt,
            navigation](CancellationToken) { return runSend(self, coordinator, analytics, attempt, navigation); });
}

// Static, with its state passed by value apart from analytics, so the coroutine never touches a
// destroyed model through an implicit this.
QCoro::Task<void> AssetHandoffSheetModel::runSend(QPointer<AssetHandoffSheetModel> self,
    std::shared_ptr<AssetHandoffCoordinator> coordinator, AnalyticsService &analytics, FeatureAttempt attempt,
    AppState::NotificationNavigation navigation)
{
    // Not tied to the sheet: the coordinator drops a result that no longer fits.
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> submitting = coordinator->submit(CancellationToken());
    const std::optional<AssetHandoffNavigationResult> result = co_await std::move(submitting);
    // An empty result carries no reason, hence the unknown category. The form isn't completed and
    // stays open.
    if (!result) {
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            AnalyticsFailureCategory::unknown);
        co_return;
    }
    // The attempt is settled before the model is looked at, so a send confirmed after the form
    // closed still counts as a success; only the callback and the completed signal are skipped.
    analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
    if (self)
        self->finishSend(*result, navigation);
}

void AssetHandoffSheetModel::finishSend(const AssetHandoffNavigationResult &result,
    const AppState::NotificationNavigation &navigation)
{
    // Leading to the thread may take the whole sheet with it, this model and
    // its callback included: call a copy, then look whether this is still here.
    const QPointer<AssetHandoffSheetModel> self(this);
    // An empty callback is skipped, and completed is still emitted.
    if (const Completion onCompleted = m_onCompleted)
        onCompleted(result, navigation);
    if (self)
        Q_EMIT completed();
}

void AssetHandoffSheetModel::connectProvider()
{
    // Without a URL or a handler for it, this does nothing.
    if (const std::optional<QUrl> url = DeepLinkTarget::addProviderKeyURL(std::nullopt); url && m_services.openDeepLink)
        m_services.openDeepLink(*url);
}

void AssetHandoffSheetModel::readinessChanged()
{
    const bool blocked = agentSendsBlocked();
    // Spoken only on the step from unblocked to blocked: a repeated blocked notice stays silent,
    // and one after an unblocked spell is announced again.
    if (blocked && !m_wasBlocked)
        m_services.announcer.announce(assetHandoffConnectPrompt);
    m_wasBlocked = blocked;
    Q_EMIT changed();
}

} // namespace quorell
