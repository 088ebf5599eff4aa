#pragma once

#include "models/activity/AlongsideApprovalsOutcome.h"
#include "models/timeline/AlongsideApproval.h"
#include "models/timeline/AlongsideApprovalsShowing.h"
#include "viewmodels/activity/ActivityCardContents.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class KeyQuestionStore;
class MemoryProposalStore;
class SlackDraftStore;
struct ApprovalCardViewModel;
struct KeyQuestion;
struct KeyQuestionPlace;
struct MemoryProposal;
struct PendingSharedProposal;
struct SharedProposal;
struct SlackDraft;

// What an approval row of the activity page's waiting section shows: the
// card, how far it was answered, the line under it, and whether the whole
// row is disabled while its store answers it.
struct WaitingApprovalRow
{
    AlongsideApproval approval{};
    AlongsideApprovalsPhase phase{};
    std::optional<QString> errorText{};
    bool disabled = false;

    friend bool operator==(const WaitingApprovalRow &, const WaitingApprovalRow &) = default;
};

// The rows of the waiting section, read from the page state and the stores;
// pure, so the page's tests read them without painting.
namespace waitingrows {

// A turn's approval card; none when it cannot be answered beside the
// conversation (the row then opens the thread). Answered with what the page
// recorded; the manager's refusal text first, then the page's refusal.
std::optional<WaitingApprovalRow> turnApproval(const ApprovalCardViewModel &card, const QString &threadId,
    const QString &threadTitle, const QString &wyrleName, const QHash<QString, AlongsideApprovalsOutcome> &answers,
    const QSet<QString> &declinedAnswers,
    const std::function<std::optional<QString>(const AlongsideApproval &)> &refusalText);
// Follows the proposal's status: "pending" asks, "approved" approved, any
// other denied.
WaitingApprovalRow memoryProposal(const MemoryProposal &proposal, const MemoryProposalStore &store);
// Always asking; disabled while answered and once a result is recorded.
WaitingApprovalRow slackDraft(const SlackDraft &draft, const SlackDraftStore &store);
WaitingApprovalRow keyQuestion(const KeyQuestion &question, const KeyQuestionPlace &place,
    const KeyQuestionStore &store);

// A card of the waiting section: the waiting mark's card in the ink detail
// style, framed, with the wyrle's name ("a wyrle" when unknown) and icon.
ActivityCardContents waitingCard(const QString &title, const std::optional<Wyrle> &wyrle, const QString &detail);
// The waiting card of a turn's question: its text, else "Waiting for your
// answer".
QString questionDetail(const std::optional<QString> &question);
// The stored proposal's content title when it is not empty, else "Shared
// proposal".
QString sharedProposalTitle(const PendingSharedProposal &proposal, const QMap<QString, SharedProposal> &cards);
QString sharedProposalDetail(const PendingSharedProposal &proposal);

} // namespace waitingrows

} // namespace quorell
