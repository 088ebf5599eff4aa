/*
 * Keeps one proposal's card in step with the server while it is loaded, approved, withdrawn or
 * deleted. approve and confirm lead to perform or deleteConfirmed, which refuse while another
 * action runs or once the account has changed, then mark the card busy and start a task that can
 * outlive it. Loads and actions take a number from m_generation, and apart from a finished delete
 * an answer with an older number is dropped. setEntry has to come before startLoad, because the
 * load reads the stored proposal id.
 */
#include "viewmodels/assets/AssetProposalCardModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "services/analytics/AnalyticsService.h"
#include "services/assets/AssetProposalChange.h"

namespace quorell {

const QString AssetProposalCardModel::loadFailedText = QStringLiteral("The proposal could not be loaded.");

AssetProposalCardModel::AssetProposalCardModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

AssetProposalCardModel::~AssetProposalCardModel()
{
    // Ends a fetch that has no card left to fill. Actions already sent have tasks of their own and
    // go on.
    m_load.cancel();
}

// Only stores the ids: a proposal loaded earlier stays in place until a load replaces it, and no
// change is signalled.
void AssetProposalCardModel::setEntry(const QString &proposalId, const QString &entryAssetId)
{
    m_proposalId = proposalId;
    m_entryAssetId = entryAssetId;
}

QString AssetProposalCardModel::cardAssetId() const
{
    // Once a delete has cleared m_proposal, this gives the entry's asset again.
    return m_proposal ? m_proposal->currentAssetId : m_entryAssetId;
}

void AssetProposalCardModel::startLoad()
{
    // The old load is cancelled even if the new one returns at once because an action is running.
    m_load.cancel();
    m_load = m_loads.startNow([this](CancellationToken token) { return load(std::nullopt, false, std::move(token)); });
}

void AssetProposalCardModel::cancelLoad()
{
    m_load.cancel();
}

bool AssetProposalCardModel::isCurrent(quint64 generation) const
{
    // With m_generation at 5, an answer to a load that took 4 fails the first test; the second
    // drops answers that arrive after the account has changed.
    return generation == m_generation && m_deps.account.isCurrent();
}

// message is the error text to leave standing after the fetch. A plain load passes none, so its
// success clears an earlier error; runAction passes the action's failure sentence. force lets that
// reload run although m_isBusy is still true.
QCoro::Task<void> AssetProposalCardModel::load(std::optional<QString> message, bool force, CancellationToken token)
{
    if (!force && m_isBusy)
        co_return;
    const QPointer<AssetProposalCardModel> self(this);
    const quint64 generation = ++m_generation;
    const auto fetch = m_deps.operations.fetch;
    // The code below uses members without testing self, so it relies on guarded not to resume once
    // the model is gone. A failed request comes back in failure instead of as an exception.
    const Settled<AssetProposal> fetched = co_await guarded(self, settled(fetch(m_proposalId, token)));
    if (fetched.failure) {
        // A cancelled or overtaken fetch leaves the fields as they are, an earlier error included.
        if (token.isCancelled() || isCancellationError(fetched.failure) || !isCurrent(generation))
            co_return;
        m_notifier.assign(m_errorMessage, message ? *message : loadFailedText, Field::errorMessage);
        co_return;
    }
    if (token.isCancelled() || !isCurrent(generation))
        co_return;
    // Copied before the assignment, as the comparison below needs the old value. A first load has
    // none and is not announced, nor is a reload that brings an equal proposal.
    const std::optional<AssetProposal> before = m_proposal;
    m_notifier.assign(m_proposal, *fetched.value, Field::proposal);
    m_notifier.assign(m_errorMessage, message, Field::errorMessage);
    if (before && *before != *fetched.value)
        m_deps.announce(announcement(*fetched.value));
}

QString AssetProposalCardModel::announcement(const AssetProposal &proposal)
{
    if (proposal.status == AssetProposalStatus::open)
        return proposal.statusLine() + QStringLiteral(". ") + proposal.approvalsLine().value_or(QString())
            + QLatin1Char('.');
    return proposal.statusLine() + QLatin1Char('.');
}

// Replacing or dropping a held attempt here reports it as cancelled, so it is not left open.
// confirm empties the field itself instead, because the action still has to finish that attempt.
void AssetProposalCardModel::holdAttempt(std::optional<FeatureAttempt> attempt)
{
    if (m_confirmingAttempt == attempt)
        return;
    // The analytics service ignores a cancel of a committed or finished attempt.
    if (m_confirmingAttempt)
        m_deps.analytics.finishFeatureAttempt(m_confirmingAttempt->id, m_confirmingAttempt->action,
            FeatureAttemptOutcome::cancelled, std::nullopt);
    m_confirmingAttempt = std::move(attempt);
}

void AssetProposalCardModel::askToWithdraw()
{
    // If another confirmation is open, its attempt ends as cancelled here. The new attempt is held
    // before the confirmation changes, so a listener to that change can already read it.
    holdAttempt(m_deps.analytics.startFeatureAttempt(FeatureAction::proposalsWithdraw,
        AnalyticsEntryPoint::inlineContent, std::nullopt));
    m_notifier.assign(m_confirmation, Confirmation::withdraw, Field::confirmation);
}

void AssetProposalCardModel::askToDelete()
{
    holdAttempt(m_deps.analytics.startFeatureAttempt(FeatureAction::proposalsDelete, AnalyticsEntryPoint::inlineContent,
        std::nullopt));
    m_notifier.assign(m_confirmation, Confirmation::remove, Field::confirmation);
}

void AssetProposalCardModel::dismissConfirmation()
{
    // Can be called with nothing asked: without a held attempt, holdAttempt returns and reports
    // nothing.
    m_notifier.assign(m_confirmation, Confirmation::none, Field::confirmation);
    holdAttempt(std::nullopt);
}

// An action already sent is not stopped here; it still finishes its attempt and clears isBusy if
// the model exists.
void AssetProposalCardModel::disappeared()
{
    m_load.cancel();
    dismissConfirmation();
}

void AssetProposalCardModel::confirm()
{
    // Read before the field is cleared, or the switch would see none. A second confirm does find
    // none and sends nothing.
    const Confirmation confirmed = m_confirmation;
    // Confirming hands the attempt on: the closed dialog reports nothing.
    const std::optional<FeatureAttempt> attempt = m_confirmingAttempt;
    m_confirmingAttempt.reset();
    m_notifier.assign(m_confirmation, Confirmation::none, Field::confirmation);
    switch (confirmed) {
    case Confirmation::withdraw: {
        // Copied into the request, which runs later, so a setEntry in between cannot change which
        // proposal is withdrawn.
        const QString proposalId = m_proposalId;
        const auto withdraw = m_deps.operations.withdraw;
        perform(FeatureAction::proposalsWithdraw, attempt,
            [withdraw, proposalId](QString userId) { return withdraw(proposalId, std::move(userId)); });
        return;
    }
    case Confirmation::remove:
        deleteConfirmed(attempt);
        return;
    case Confirmation::none:
        return;
    }
}

void AssetProposalCardModel::approve()
{
    if (!m_proposal)
        return;
    // The version on screen now is the one approved, whatever loads later.
    const QString proposalId = m_proposal->id;
    const qint64 version = m_proposal->version;
    const auto approveCall = m_deps.operations.approve;
    perform(FeatureAction::proposalsApprove, std::nullopt, [approveCall, proposalId, version](QString userId) {
        return approveCall(proposalId, version, std::move(userId));
    });
}

// What a running action needs without the card. Its task keeps a copy, but the analytics service
// is held by reference and has to outlive the task.
struct AssetProposalCardModel::Action
{
    std::reference_wrapper<AnalyticsService> analytics;
    std::optional<FeatureAttempt> attempt;
    quint64 generation{0};
    // Read once at the start, so the request names the user who acted even if the account changes
    // before it is sent.
    QString userId;
};

// The path shared by approve and withdraw. attempt comes from the confirmation; approve asks
// nothing, passes none and gets one started here.
void AssetProposalCardModel::perform(FeatureAction action, std::optional<FeatureAttempt> attempt,
    std::function<QCoro::Task<AssetProposal>(QString userId)> request)
{
    // confirm has already let go of the attempt, so it must be finished here or it would stay
    // open.
    if (m_isBusy || !m_deps.account.isCurrent()) {
        if (attempt)
            m_deps.analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::failure,
                AnalyticsFailureCategory::notReady);
        return;
    }
    const FeatureAttempt running = attempt
        ? m_deps.analytics.commitFeatureAttempt(*attempt)
        : m_deps.analytics.startFeatureAttempt(action, AnalyticsEntryPoint::inlineContent, std::nullopt);
    // The new generation outdates a load still in flight: if that took 4 and this takes 5, its
    // answer cannot overwrite the action's result. From here until isBusy is cleared, plain loads
    // and further actions are turned away.
    Action started{.analytics = m_deps.analytics,
        .attempt = running,
        .generation = ++m_generation,
        .userId = m_deps.account.accountId()};
    m_notifier.assign(m_isBusy, true, Field::isBusy);
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    // The action's own task: it goes on when the card goes, to finish its attempt.
    startTaskLater([self = QPointer<AssetProposalCardModel>(this), started, request](CancellationToken) {
        return runAction(self, started, request);
    });
}

// Static, with its arguments by value, so the coroutine owns what it needs if the card is deleted
// during the request. self has to be tested again after each await.
QCoro::Task<void> AssetProposalCardModel::runAction(QPointer<AssetProposalCardModel> self, Action action,
    std::function<QCoro::Task<AssetProposal>(QString userId)> request)
{
    const Settled<AssetProposal> result = co_await settled(request(action.userId));
    // The attempt ends with the request's real outcome, whatever became of the card.
    action.analytics.get().finishFeatureAttempt(*action.attempt, result.failure);
    if (!self)
        co_return;
    // A result that is no longer current is not applied, but control still reaches the isBusy
    // reset at the end; without that the card would refuse later actions.
    if (self->isCurrent(action.generation)) {
        if (!result.failure) {
            self->m_notifier.assign(self->m_proposal, *result.value, Field::proposal);
            self->m_deps.operations.didChange(*result.value, std::nullopt);
            self->m_deps.announce(announcement(*result.value));
        } else {
            const QString text = assetProposalActionErrorText(result.failure);
            self->m_notifier.assign(self->m_errorMessage, text, Field::errorMessage);
            self->m_deps.announce(text);
            // The buttons follow what the server says now; the sentence stays.
            co_await self->load(text, true, CancellationToken{});
            // The card can also go during the reload.
            if (!self)
                co_return;
        }
    }
    self->m_notifier.assign(self->m_isBusy, false, Field::isBusy);
}

// Has the same gate as perform, but its request answers with no proposal and its attempt may be
// missing.
void AssetProposalCardModel::deleteConfirmed(std::optional<FeatureAttempt> attempt)
{
    if (m_isBusy || !m_deps.account.isCurrent()) {
        if (attempt)
            m_deps.analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::failure,
                AnalyticsFailureCategory::notReady);
        return;
    }
    if (attempt)
        m_deps.analytics.markFeatureAttemptCommitted(*attempt);
    Action started{.analytics = m_deps.analytics,
        .attempt = attempt,
        .generation = ++m_generation,
        .userId = m_deps.account.accountId()};
    m_notifier.assign(m_isBusy, true, Field::isBusy);
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    // Taken now because runDelete clears m_proposal before passing these on. If nothing has
    // loaded, both stay empty and the proposal id comes from the entry, so a card whose load
    // failed can still delete.
    const std::optional<QString> threadId = m_proposal ? std::optional<QString>(m_proposal->threadId) : std::nullopt;
    const std::optional<QString> wyrleId = m_proposal ? std::optional<QString>(m_proposal->wyrleId) : std::nullopt;
    const QString proposalId = m_proposal ? m_proposal->id : m_proposalId;
    std::function<QCoro::Task<void>(QString)> request = [remove = m_deps.operations.remove,
                                                            proposalId](QString userId) {
        return remove(proposalId, std::move(userId));
    };
    // The asset is read here too: after the proposal is cleared, cardAssetId would give the
    // entry's asset instead of the current one.
    startTaskLater([self = QPointer<AssetProposalCardModel>(this), started, request, threadId, wyrleId,
                       assetId = cardAssetId()](CancellationToken) {
        return runDelete(self, started, request, threadId, wyrleId, assetId);
    });
}

QCoro::Task<void> AssetProposalCardModel::runDelete(QPointer<AssetProposalCardModel> self, Action action,
    std::function<QCoro::Task<void>(QString userId)> request, std::optional<QString> threadId,
    std::optional<QString> wyrleId, QString assetId)
{
    const Settled<void> result = co_await settled(request(action.userId));
    if (action.attempt)
        action.analytics.get().finishFeatureAttempt(*action.attempt, result.failure);
    if (!self)
        co_return;
    const bool sameAccount = self->m_deps.account.isCurrent();
    if (!result.failure && sameAccount) {
        // Gone on the server: applied even after a newer load started.
        self->m_notifier.assign(self->m_proposal, std::nullopt, Field::proposal);
        self->m_deps.operations.deleted(threadId, wyrleId, assetId);
        self->m_deps.announce(QStringLiteral("Proposal deleted."));
    } else if (result.failure && self->isCurrent(action.generation)) {
        const QString text = assetProposalActionErrorText(result.failure);
        self->m_notifier.assign(self->m_errorMessage, text, Field::errorMessage);
        self->m_deps.announce(text);
    }
    self->m_notifier.assign(self->m_isBusy, false, Field::isBusy);
}

} // namespace quorell
