/*
 * Maps four kinds of pending request onto one card type, so that a view can show them alike and
 * the answering code can tell them apart by the source variant. The functions keep no state and
 * build a card from their arguments alone. Each id joins a source prefix or a version to the
 * request's own id, which keeps cards of different sources apart in one list. The turn overload
 * can decline to make a card; the others return one for any input and clear canApprove when
 * approval isn't possible.
 */
#include "services/activity/AlongsideApprovalCards.h"

#include "models/memory/MemoryProposal.h"
#include "models/slack/SlackDraft.h"
#include "models/timeline/ApprovalCardViewModel.h"
#include "models/workspace/KeyQuestion.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace quorell {

namespace {

std::optional<ApprovalCardAction> alongsideCardsFirstAction(const QList<ApprovalCardAction> &actions,
    const QString &choice)
{
    const auto found = std::find_if(actions.cbegin(), actions.cend(),
        [&](const ApprovalCardAction &action) { return action.choice == choice; });
    if (found == actions.cend())
        return std::nullopt;
    return *found;
}

// Returns the question first and the summary second. The order of the checks matters: an
// unreadable proposal must be caught before its content is used, and a document is described by
// its title and count instead of its content.
std::pair<QString, QString> memoryProposalTexts(const MemoryProposal &proposal)
{
    if (proposal.unreadable.value_or(false))
        return {QStringLiteral("This memory proposal can't be opened"),
            QStringLiteral("Its text can't be opened, so it can only be denied.")};
    if (const auto &document = proposal.sourceDocument) {
        // One memory gives "1 memory,", three give "3 memories, one per heading,".
        const QString count = document->memories == 1
            ? QStringLiteral("1 memory,")
            : QString::number(document->memories) + QStringLiteral(" memories, one per heading,");
        QString summary = QStringLiteral("“") + document->title + QStringLiteral("” from Google Drive, ") + count
            + QStringLiteral(" when proposed.\nA copy is stored in Quorell.");
        if (document->sharedWyrle.value_or(false))
            summary += QStringLiteral(" Every member of this wyrle can read it, including members who can't open "
                                      "the document in Google Drive.");
        return {QStringLiteral("Save this document to the wyrle's memory?"), summary};
    }
    // Two yes-or-no facts pick one of four questions: whether an existing memory is the target,
    // and whether it is about the user.
    const bool aboutUser = proposal.isAboutUser();
    const QString question = proposal.targetMemoryId
        ? (aboutUser ? QStringLiteral("Change this memory about you?")
                     : QStringLiteral("Change this memory for the wyrle?"))
        : (aboutUser ? QStringLiteral("Remember this about you?") : QStringLiteral("Remember this for the wyrle?"));
    return {question, proposal.content};
}

} // namespace

std::optional<AlongsideApproval> alongsideApproval(const ApprovalCardViewModel &card, const QString &threadId,
    const QString &threadTitle, const QString &wyrleName)
{
    const QList<ApprovalCardAction> &actions = card.availableActions;
    if (card.displayState != ApprovalDisplayState::pending || actions.isEmpty())
        return std::nullopt;
    const std::optional<ApprovalCardAction> deny = alongsideCardsFirstAction(actions, QStringLiteral("deny"));
    const std::optional<ApprovalCardAction> once = alongsideCardsFirstAction(actions, QStringLiteral("once"));
    // Without a kind, the card has just approve and deny buttons, so the actions must fit them.
    // "once" with "deny" passes, and "deny" alone passes as a card that can't be approved; "deny"
    // beside some other choice, or "once" alone, gives no card. With a kind, any non-empty list
    // passes, as the actions themselves become the answers.
    if (!card.kind && (!deny || (!once && actions.size() != 1)))
        return std::nullopt;
    // The version comes from the denial, else the plain approval, else the first action, which
    // exists because an empty list returned above. It becomes part of the id: approval "a1" at
    // version 4 is "a1#4", so a renewed request counts as a new card.
    const qint64 version = deny ? deny->expectedVersion
        : once                  ? once->expectedVersion
                                : actions.first().expectedVersion;
    const bool isPlan = card.kind == QLatin1String("plan");
    return AlongsideApproval{
        .id = card.approvalId + QLatin1Char('#') + QString::number(version),
        .threadTitle = threadTitle,
        .wyrleName = wyrleName,
        .question = isPlan ? QStringLiteral("Claude has a plan") : card.title,
        .summary = card.description,
        .toolName = card.toolName,
        .source = AlongsideApprovalTurnSource{.threadId = threadId, .approve = once, .deny = deny},
        .canApprove = once.has_value(),
        .choices = {},
        .answers = card.kind ? actions : QList<ApprovalCardAction>{},
        .isPlan = isPlan,
        .threadId = threadId,
    };
}

AlongsideApproval alongsideApproval(const MemoryProposal &proposal, const QString &threadTitle,
    const QString &wyrleName)
{
    // Not const, so that both texts can be moved into the card.
    auto [question, summary] = memoryProposalTexts(proposal);
    // A stale or unreadable proposal can still be denied but not approved; an unset flag counts as
    // false.
    return AlongsideApproval{
        .id = QStringLiteral("memory:") + proposal.id,
        .threadTitle = threadTitle,
        .wyrleName = wyrleName,
        .question = std::move(question),
        .summary = std::move(summary),
        .toolName = std::nullopt,
        .source = AlongsideApprovalMemoryProposalSource{.id = proposal.id},
        .canApprove = !proposal.unreadable.value_or(false) && !proposal.stale.value_or(false),
        .threadId = proposal.threadId,
    };
}

AlongsideApproval alongsideApproval(const SlackDraft &draft, const QString &threadTitle, const QString &wyrleName)
{
    const QString question = draft.threadTs
        ? QStringLiteral("Reply in a #") + draft.channelName + QStringLiteral(" thread as you?")
        : QStringLiteral("Send this to #") + draft.channelName + QStringLiteral(" as you?");
    // Stands in when the draft has no text here. canApprove is then false, so nobody sends a
    // message they couldn't read, and the link line is left out too.
    QString summary = QStringLiteral("This device can't open the text. Deny it, or answer on the device that can.");
    if (draft.text) {
        summary = *draft.text;
        if (draft.linkURL)
            summary += QStringLiteral("\n\nFollowed by an Open in Quorell link to the asset.");
    }
    return AlongsideApproval{
        .id = QStringLiteral("slack:") + draft.id,
        .threadTitle = threadTitle,
        .wyrleName = wyrleName,
        .question = question,
        .summary = summary,
        .toolName = QStringLiteral("slack.sendMessage"),
        .source = AlongsideApprovalSlackDraftSource{.id = draft.id},
        .canApprove = draft.text.has_value(),
        .threadId = draft.threadId,
    };
}

AlongsideApproval alongsideApproval(const KeyQuestion &question, const QString &threadTitle, const QString &wyrleName)
{
    // A missing key, a missing label and an empty label all end in the general wording.
    const std::optional<QString> label = question.viaKey ? question.viaKey->label : std::nullopt;
    QString summary = label && !label->isEmpty() ? QStringLiteral("Asked by Key “") + *label + QStringLiteral("”")
                                                 : QStringLiteral("Asked by an access key");
    if (question.context)
        summary += QLatin1Char('\n') + *question.context;
    // The list must match in order and spelling: {"Deny", "Approve"} keeps its own choices. For an
    // exact match the choices are left empty, and the card's approve and deny send those same
    // words.
    const bool plainApproveDeny = question.choices == QStringList{QStringLiteral("Approve"), QStringLiteral("Deny")};
    // An empty thread id becomes none, so readers of the card need to test just one form of "no
    // thread".
    return AlongsideApproval{
        .id = QStringLiteral("key-question:") + question.id,
        .threadTitle = threadTitle,
        .wyrleName = wyrleName,
        .question = question.question,
        .summary = summary,
        .toolName = std::nullopt,
        .source = AlongsideApprovalKeyQuestionSource{.id = question.id},
        .canApprove = true,
        .choices = plainApproveDeny ? QStringList{} : question.choices,
        .threadId = question.threadId.isEmpty() ? std::nullopt : std::optional<QString>(question.threadId),
    };
}

} // namespace quorell
