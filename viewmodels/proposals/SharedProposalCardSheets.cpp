#include "viewmodels/proposals/SharedProposalCardModel.h"

#include "services/analytics/AnalyticsService.h"

namespace quorell {

void SharedProposalCardModel::setOpeningAttempt(std::optional<FeatureAttempt> attempt)
{
    m_notifier.assign(m_openingAttempt, std::move(attempt), Field::openingAttempt);
    // One replaced while still open (not committed) is reported cancelled.
    m_attemptWatch.watch(m_openingAttempt);
}

void SharedProposalCardModel::presentSheet(FeatureAction action, CardSheet sheet)
{
    setOpeningAttempt(m_deps.analytics.startFeatureAttempt(action, AnalyticsEntryPoint::inlineContent, std::nullopt));
    m_notifier.assign(m_sheet, std::optional(sheet), Field::sheet);
}

void SharedProposalCardModel::askConfirmation(FeatureAction action, Confirmation confirmation)
{
    setOpeningAttempt(m_deps.analytics.startFeatureAttempt(action, AnalyticsEntryPoint::inlineContent, std::nullopt));
    m_notifier.assign(m_confirming, std::optional(confirmation), Field::confirming);
}

void SharedProposalCardModel::sendChangeRequest(const QString &comment, const SharedProposal &card)
{
    performAction(proposalaction::RequestChanges{.comment = comment}, card, QStringLiteral("Changes requested"));
}

void SharedProposalCardModel::saveEdit(const SharedProposalAction &edit, const SharedProposal &card)
{
    performAction(edit, card, QStringLiteral("Saved as a new version"));
}

void SharedProposalCardModel::confirm()
{
    const std::optional<SharedProposal> held = card();
    if (!held || !m_confirming)
        return;
    if (*m_confirming == Confirmation::decline)
        performAction(proposalaction::Decline{}, *held, QStringLiteral("Declined"));
    else
        performAction(proposalaction::Withdraw{}, *held, QStringLiteral("Withdrawn"));
}

void SharedProposalCardModel::sheetClosed()
{
    m_notifier.assign(m_sheet, std::nullopt, Field::sheet);
    clearOpeningAttemptWhenClosed();
}

void SharedProposalCardModel::confirmationClosed()
{
    m_notifier.assign(m_confirming, std::nullopt, Field::confirming);
    clearOpeningAttemptWhenClosed();
}

void SharedProposalCardModel::clearOpeningAttemptWhenClosed()
{
    if (!m_sheet && !m_confirming)
        setOpeningAttempt(std::nullopt);
}

} // namespace quorell
