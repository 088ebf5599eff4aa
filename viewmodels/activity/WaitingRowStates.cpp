/*
 * Builds the waiting section's rows and cards from models, the page's recorded answers and the
 * stores. The four approval builders share one course: make the card with alongsideApproval, set
 * the phase if an answer is known, then fill in the error line and, for the store-backed kinds,
 * the disabled flag. A phase that is not set keeps its default, which is the row still asking.
 * Stores are taken by const reference and only read, so a row is a snapshot to be built again
 * after a store changes.
 */
#include "viewmodels/activity/WaitingRowStates.h"

#include "models/memory/MemoryProposal.h"
#include "models/slack/SlackDraft.h"
#include "models/tasks/SharedProposal.h"
#include "models/timeline/ApprovalCardViewModel.h"
#include "models/workspace/KeyQuestion.h"
#include "services/activity/AlongsideApprovalCards.h"
#include "services/attention/KeyQuestionPlaceLabels.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/slack/SlackDraftStore.h"
#include "services/workspace/SourceLabelLookup.h"
#include "viewmodels/activity/ActivityAnswers.h"
#include "viewmodels/activity/ActivityThreadLookup.h"

namespace quorell::waitingrows {

namespace {

// Gives the general failure line or none, so its result can be assigned straight to a row's error
// text.
std::optional<QString> waitingFailureWhile(bool failed)
{
    return failed ? std::optional<QString>(ActivityAnswers::failureText()) : std::nullopt;
}

AlongsideApprovalsPhase answeredWith(AlongsideApprovalsOutcome::Kind kind)
{
    return {.kind = AlongsideApprovalsPhase::Kind::answered, .outcome = {.kind = kind}};
}

} // namespace

std::optional<WaitingApprovalRow> turnApproval(const ApprovalCardViewModel &card, const QString &threadId,
    const QString &threadTitle, const QString &wyrleName, const QHash<QString, AlongsideApprovalsOutcome> &answers,
    const QSet<QString> &declinedAnswers,
    const std::function<std::optional<QString>(const AlongsideApproval &)> &refusalText)
{
    // The card has to be built first, because the recorded answers and refusals below are looked
    // up by its id, not by the turn's.
    std::optional<AlongsideApproval> approval = alongsideApproval(card, threadId, threadTitle, wyrleName);
    if (!approval)
        return std::nullopt;
    WaitingApprovalRow row;
    row.approval = std::move(*approval);
    if (const auto answered = answers.constFind(row.approval.id); answered != answers.cend())
        row.phase = {.kind = AlongsideApprovalsPhase::Kind::answered, .outcome = *answered};
    // The callback may be empty. Its specific text takes precedence, and the general failure line
    // fills in only when it gives none; disabled stays false for this kind of row.
    row.errorText = refusalText ? refusalText(row.approval) : std::nullopt;
    if (!row.errorText)
        row.errorText = waitingFailureWhile(declinedAnswers.contains(row.approval.id));
    return row;
}

WaitingApprovalRow memoryProposal(const MemoryProposal &proposal, const MemoryProposalStore &store)
{
    const SourceLabels labels = store.sourceLabels(proposal);
    WaitingApprovalRow row;
    row.approval = alongsideApproval(proposal, labels.place, labels.detail);
    // "pending" takes neither branch and keeps the default phase; a word unknown here lands in the
    // second branch and reads as denied.
    if (proposal.status == u"approved")
        row.phase = answeredWith(AlongsideApprovalsOutcome::Kind::approved);
    else if (proposal.status != u"pending")
        row.phase = answeredWith(AlongsideApprovalsOutcome::Kind::denied);
    row.errorText = waitingFailureWhile(store.failedIds().contains(proposal.id));
    row.disabled = store.answeringIds().contains(proposal.id);
    return row;
}

WaitingApprovalRow slackDraft(const SlackDraft &draft, const SlackDraftStore &store)
{
    const SourceLabels labels = store.sourceLabels(draft);
    WaitingApprovalRow row;
    row.approval = alongsideApproval(draft, labels.place, labels.detail);
    // The store's own text about this draft comes first, and the general failure line is used only
    // without it.
    row.errorText = store.answerOutcome(draft.id);
    if (!row.errorText)
        row.errorText = waitingFailureWhile(store.failedIds().contains(draft.id));
    // The recorded result keeps the row disabled after the answering id is gone, so a draft that
    // has its result cannot be answered again from a row still on the page.
    row.disabled = store.answeringIds().contains(draft.id) || store.results().contains(draft.id);
    return row;
}

WaitingApprovalRow keyQuestion(const KeyQuestion &question, const KeyQuestionPlace &place,
    const KeyQuestionStore &store)
{
    WaitingApprovalRow row;
    row.approval = alongsideApproval(question, place.threadTitle, place.wyrleName);
    // The whole recorded outcome is copied into the phase, and here it comes from the store, not
    // from the page's answers.
    if (const auto answered = store.answered().constFind(question.id); answered != store.answered().cend())
        row.phase = {.kind = AlongsideApprovalsPhase::Kind::answered, .outcome = *answered};
    row.errorText = waitingFailureWhile(store.failedIds().contains(question.id));
    row.disabled = store.answeringIds().contains(question.id);
    return row;
}

ActivityCardContents waitingCard(const QString &title, const std::optional<Wyrle> &wyrle, const QString &detail)
{
    ActivityCardContents card;
    card.title = title;
    card.wyrle = activityWyrleName(wyrle);
    // The icon stays none for an unknown wyrle, while the name above falls back to a phrase.
    card.wyrleIcon = wyrle;
    card.detail = detail;
    card.detailStyle = ActivityCardDetailStyle::ink;
    card.framed = true;
    return card;
}

QString questionDetail(const std::optional<QString> &question)
{
    // Only an absent question gets the fallback; an empty text is shown as it is.
    return question ? *question : QStringLiteral("Waiting for your answer");
}

QString sharedProposalTitle(const PendingSharedProposal &proposal, const QMap<QString, SharedProposal> &cards)
{
    const auto stored = cards.constFind(proposal.id);
    // A proposal that is not stored, has no content yet or has an empty title falls through to the
    // general name.
    if (stored != cards.cend() && stored->content && !stored->content->title.isEmpty())
        return stored->content->title;
    return QStringLiteral("Shared proposal");
}

QString sharedProposalDetail(const PendingSharedProposal &proposal)
{
    // Any stage other than "final" reads as the approval that starts the discussion.
    return proposal.stage == u"final" ? QStringLiteral("Final version waiting for your approval")
                                      : QStringLiteral("Waiting for your approval to start the discussion");
}

} // namespace quorell::waitingrows
