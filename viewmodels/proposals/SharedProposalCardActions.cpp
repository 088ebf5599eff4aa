#include "viewmodels/proposals/SharedProposalCardModel.h"

#include "base/async/GuardedAwait.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/proposals/SharedProposalStore.h"

#include <type_traits>

namespace quorell {

namespace {

FeatureAction sharedProposalFeatureAction(const SharedProposalAction &action)
{
    return std::visit(
        [](const auto &kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, proposalaction::Approve>)
                return FeatureAction::proposalsApprove;
            else if constexpr (std::is_same_v<Kind, proposalaction::RequestChanges>)
                return FeatureAction::proposalsRequestChanges;
            else if constexpr (std::is_same_v<Kind, proposalaction::Decline>)
                return FeatureAction::proposalsDecline;
            else if constexpr (std::is_same_v<Kind, proposalaction::Withdraw>)
                return FeatureAction::proposalsWithdraw;
            else if constexpr (std::is_same_v<Kind, proposalaction::Lock>)
                return FeatureAction::proposalsLock;
            else if constexpr (std::is_same_v<Kind, proposalaction::Edit>)
                return FeatureAction::proposalsEdit;
            else if constexpr (std::is_same_v<Kind, proposalaction::Discuss>)
                return FeatureAction::proposalsDiscuss;
            else if constexpr (std::is_same_v<Kind, proposalaction::StartAgent>)
                return FeatureAction::proposalsStartAgent;
            else
                return FeatureAction::proposalsChooseAgent;
        },
        action);
}

const QString &sharedProposalOpenFailedNotice()
{
    static const QString text = QStringLiteral("Couldn't open the thread. Try again.");
    return text;
}

} // namespace

void SharedProposalCardModel::approve()
{
    startAction(proposalaction::Approve{}, FeatureAction::proposalsApprove, QStringLiteral("Approved"));
}

void SharedProposalCardModel::discuss()
{
    // What it opens is its answer: nothing to announce.
    startAction(proposalaction::Discuss{}, FeatureAction::proposalsDiscuss, QString());
}

void SharedProposalCardModel::lockFinalVersion()
{
    startAction(proposalaction::Lock{}, FeatureAction::proposalsLock, QStringLiteral("Final version locked"));
}

void SharedProposalCardModel::startAgent(const SharedProposalAssignment &assignment)
{
    startAction(proposalaction::StartAgent{.assignmentId = assignment.id}, FeatureAction::proposalsStartAgent,
        QStringLiteral("Started"));
}

void SharedProposalCardModel::chooseAgent(const SharedProposalAssignment &assignment, const Role &agent)
{
    startAction(proposalaction::ChooseAgent{.assignmentId = assignment.id, .agentId = agent.id},
        FeatureAction::proposalsChooseAgent, QStringLiteral("Agent chosen"));
}

void SharedProposalCardModel::startAction(SharedProposalAction action, FeatureAction feature, QString successText)
{
    if (m_isBusy)
        return;
    const std::optional<SharedProposal> held = card();
    if (!held || m_deps.accountId.isEmpty())
        return;
    const FeatureAttempt attempt =
        m_deps.analytics.startFeatureAttempt(feature, AnalyticsEntryPoint::inlineContent, std::nullopt);
    beginAction(std::move(action), *held, attempt, std::move(successText));
}

void SharedProposalCardModel::performAction(SharedProposalAction action, const SharedProposal &card,
    QString announcement)
{
    if (m_isBusy)
        return;
    if (m_deps.accountId.isEmpty())
        return;
    // The attempt of the sheet or alert that asked for it, now confirmed;
    // openingAttempt itself clears once that closes.
    const FeatureAttempt attempt = m_openingAttempt
        ? m_deps.analytics.commitFeatureAttempt(*m_openingAttempt)
        : m_deps.analytics.startFeatureAttempt(sharedProposalFeatureAction(action), AnalyticsEntryPoint::inlineContent,
            std::nullopt);
    beginAction(std::move(action), card, attempt, std::move(announcement));
}

void SharedProposalCardModel::beginAction(SharedProposalAction action, const SharedProposal &card,
    FeatureAttempt attempt, QString successText)
{
    m_notifier.assign(m_isBusy, true, Field::isBusy);
    m_notifier.assign(m_notice, std::nullopt, Field::notice);
    startTaskNow([self = QPointer(this), action = std::move(action), card, attempt,
                     successText = std::move(successText)](CancellationToken) {
        return runAction(self, action, card, attempt, successText);
    });
}

QCoro::Task<void> SharedProposalCardModel::runAction(QPointer<SharedProposalCardModel> self,
    SharedProposalAction action, SharedProposal card, FeatureAttempt attempt, QString successText)
{
    // The store finishes the attempt, so the request runs to its end even
    // when the card goes meanwhile.
    SharedProposalStore &store = self->m_deps.store;
    const std::optional<FeatureAttempt> given = attempt;
    const SharedProposalOutcome outcome = co_await store.perform(std::move(action), std::move(card), given);
    // The card went, with its content or its account: the outcome changes
    // nothing here, not even the busy row.
    if (!self)
        co_return;
    self->m_notifier.assign(self->m_isBusy, false, Field::isBusy);
    if (std::holds_alternative<proposaloutcome::Updated>(outcome)) {
        if (!successText.isEmpty())
            self->m_deps.announcer.announce(successText);
    } else if (const auto *opened = std::get_if<proposaloutcome::Opened>(&outcome)) {
        co_await self->openProposalThread(opened->threadId);
    } else if (const auto *refreshed = std::get_if<proposaloutcome::Refreshed>(&outcome)) {
        self->showNotice(refreshed->message);
    } else if (const auto *failed = std::get_if<proposaloutcome::Failed>(&outcome)) {
        self->showNotice(failed->message);
    }
}

QCoro::Task<void> SharedProposalCardModel::openProposalThread(QString threadId)
{
    const QPointer<SharedProposalCardModel> self(this);
    // The app state fences the opening itself (navigation generation and
    // sign-in epoch) and prints a failed load.
    QCoro::Task<bool> opening = m_deps.openThread(std::move(threadId));
    const bool opened = co_await std::move(opening);
    if (!self || opened)
        co_return;
    showNotice(sharedProposalOpenFailedNotice());
}

void SharedProposalCardModel::showNotice(const QString &text)
{
    m_notifier.assign(m_notice, std::optional(text), Field::notice);
    if (!text.isEmpty())
        m_deps.announcer.announce(text);
}

} // namespace quorell
