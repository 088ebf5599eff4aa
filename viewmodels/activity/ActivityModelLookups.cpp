// The page's item lists and what a turn card answers for.
#include "viewmodels/activity/ActivityModel.h"

#include "models/common/StatusWord.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/proposals/SharedProposalStore.h"
#include "services/slack/SlackDraftStore.h"
#include "viewmodels/activity/ActivityTurnCards.h"

namespace quorell {
namespace {

// Answers the page's questions about a turn from the cards in m_shownTurns. The lookups share one
// linear search by turn id, whose pointer leads into the list and holds only until the list
// changes, so each caller uses it at once and drops it. A turn without a card gives an empty
// value, or pending for its approval state. The sections are put together anew from the cards and
// the stores on each call.
const ShownTurn *cardOfTurn(const QList<ShownTurn> &cards, const QString &turnId)
{
    for (const ShownTurn &card : cards) {
        if (card.turn.turnId == turnId)
            return &card;
    }
    return nullptr;
}

} // namespace

ActivitySections ActivityModel::sections() const
{
    // The sections get only the bare turns; what else a card holds is asked for separately by turn
    // id.
    QList<ActivityTurn> turns;
    turns.reserve(m_shownTurns.size());
    for (const ShownTurn &card : m_shownTurns)
        turns.append(card.turn);
    return makeActivitySections(m_activity, turns, m_deps.memoryProposals.proposals(), m_deps.slackDrafts.drafts(),
        m_deps.sharedProposals.pending(), m_deps.keyQuestions.questions());
}

std::optional<TurnStatusLineViewModel> ActivityModel::statusLine(const QString &turnId) const
{
    const ShownTurn *card = cardOfTurn(m_shownTurns, turnId);
    return card ? card->statusLine : std::nullopt;
}

std::optional<QString> ActivityModel::silenceNotice(const QString &turnId, const QDateTime &now) const
{
    const ShownTurn *card = cardOfTurn(m_shownTurns, turnId);
    return card ? card->silenceNotice(now, m_deps.streaming.deviceAhead()) : std::nullopt;
}

std::optional<QString> ActivityModel::stillWorkingLine(const QString &turnId, const QDateTime &now) const
{
    const ShownTurn *card = cardOfTurn(m_shownTurns, turnId);
    return card ? card->stillWorkingLine(now, m_deps.streaming.deviceAhead()) : std::nullopt;
}

ApprovalDisplayState ActivityModel::approvalState(const QString &turnId) const
{
    const ShownTurn *card = cardOfTurn(m_shownTurns, turnId);
    // Pending is also the answer for an unknown turn, so it does not prove that a card exists.
    return card ? card->approvalState : ApprovalDisplayState::pending;
}

bool ActivityModel::isAwaitingApprovalRetry(const QString &turnId) const
{
    const ShownTurn *card = cardOfTurn(m_shownTurns, turnId);
    // A card that still carries its approval is not awaiting a retry: status resuming gives true
    // without an approval and false with one.
    if (!card || card->turn.approval || card->turn.isTerminal)
        return false;
    // Normalized first because the comparisons below are exact.
    const QString status = normalizedRunStatusWord(card->turn.status);
    return status == QLatin1String("approval_failed") || status == QLatin1String("resuming");
}

// May be null, which rehydrateTurn() takes to mean that the turn is not followed yet.
ActivityModel::SessionPtr ActivityModel::session(const QString &threadId, const QString &turnId) const
{
    return sessionHoldingTurn(m_deps.streaming, threadId, turnId);
}

} // namespace quorell
