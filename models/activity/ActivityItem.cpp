/*
 * Sorts turns, unread replies, proposals and notices into the sections waiting, moving and
 * finished, and gives each row an id. makeActivitySections collects thread ids from proposals,
 * live turns and key questions, and uses these sets to leave out rows for threads another row
 * already stands for. Rows keep the order in which they are appended, so the sequence of the loops
 * is the order of the list.
 */
#include "models/activity/ActivityItem.h"

#include "models/common/StatusWord.h"

#include <QtCore/QSet>

namespace quorell {

QString ActivityItem::id() const
{
    // The prefix keeps kinds apart that share an id: turn t1 is "approval:t1" while it waits and
    // "moving:t1" once it runs. Each case must use the accessor that fits what its kind holds.
    switch (m_kind) {
    case Kind::approval:
        return QStringLiteral("approval:") + turn()->turnId;
    case Kind::question:
        return QStringLiteral("question:") + turn()->turnId;
    case Kind::problem:
        return QStringLiteral("problem:") + reply()->threadId;
    case Kind::memoryProposal:
        return QStringLiteral("memory:") + as<MemoryProposal>()->id;
    case Kind::slackDraft:
        return QStringLiteral("slack:") + as<SlackDraft>()->id;
    case Kind::sharedProposal:
        return QStringLiteral("proposal:") + as<PendingSharedProposal>()->id;
    case Kind::keyQuestion:
        return QStringLiteral("key-question:") + as<KeyQuestion>()->id;
    case Kind::invite:
        return QStringLiteral("invite:") + as<ActivityWyrleInvite>()->id;
    case Kind::budgetAlert:
        return QStringLiteral("budget:") + as<ActivityBudgetAlert>()->id();
    case Kind::moving:
        return QStringLiteral("moving:") + turn()->turnId;
    case Kind::finished:
        return QStringLiteral("finished:") + reply()->threadId;
    }
    // Tells the compiler that control never gets here, so a new Kind needs its own case above.
    Q_UNREACHABLE();
}

ActivitySections makeActivitySections(const std::optional<ActivityResponse> &activity, const QList<ActivityTurn> &turns,
    const QList<MemoryProposal> &memoryProposals, const QList<SlackDraft> &slackDrafts,
    const QList<PendingSharedProposal> &sharedProposals, const QList<KeyQuestion> &keyQuestions)
{
    ActivitySections sections;
    QSet<QString> proposalThreads;
    for (const PendingSharedProposal &proposal : sharedProposals) {
        if (proposal.threadId)
            proposalThreads.insert(*proposal.threadId);
    }
    QList<ActivityItem> questions;
    QSet<QString> turnThreads;
    for (const ActivityTurn &turn : turns) {
        // Skipped before its thread is recorded, so that the unread reply of an ended turn still
        // gets a row.
        if (turn.isTerminal)
            continue;
        turnThreads.insert(turn.threadId);
        // An approval outranks the status and is listed even when its thread has a proposal.
        if (turn.approval)
            sections.waitingForYou.append(ActivityItem::approval(turn));
        else if (normalizedRunStatusWord(turn.status) == QLatin1String("awaiting_user")) {
            // Its thread opens on the proposal: the proposal's row stands for it.
            if (!proposalThreads.contains(turn.threadId))
                questions.append(ActivityItem::question(turn));
        } else
            sections.moving.append(ActivityItem::moving(turn));
    }
    // Questions are held back so that approvals come first: turns Q1, A1, Q2, A2 give A1, A2, Q1,
    // Q2.
    sections.waitingForYou.append(questions);

    QSet<QString> keyQuestionThreads;
    for (const KeyQuestion &question : keyQuestions)
        keyQuestionThreads.insert(question.threadId);

    if (activity) {
        for (const ActivityAgentReply &reply : activity->unreadAgentReplies) {
            // A live turn stands for its thread, so even an error reply there gets no row.
            if (turnThreads.contains(reply.threadId))
                continue;
            // A problem is listed even when its thread has a key question; only a finished row
            // gives way to one.
            if (reply.lastReplyIsError)
                sections.waitingForYou.append(ActivityItem::problem(reply));
            else if (!keyQuestionThreads.contains(reply.threadId))
                sections.finished.append(ActivityItem::finished(reply));
        }
    }
    for (const MemoryProposal &proposal : memoryProposals)
        sections.waitingForYou.append(ActivityItem::memoryProposal(proposal));
    for (const SlackDraft &draft : slackDrafts)
        sections.waitingForYou.append(ActivityItem::slackDraft(draft));
    for (const PendingSharedProposal &proposal : sharedProposals)
        sections.waitingForYou.append(ActivityItem::sharedProposal(proposal));
    for (const KeyQuestion &question : keyQuestions)
        sections.waitingForYou.append(ActivityItem::keyQuestion(question));
    // A second pass, so that invites and budget alerts follow the lists above. Without a response
    // those lists and the turns still fill the sections.
    if (activity) {
        for (const ActivityWyrleInvite &invite : activity->pendingWyrleInvites)
            sections.waitingForYou.append(ActivityItem::invite(invite));
        for (const ActivityBudgetAlert &alert : activity->recentBudgetAlerts)
            sections.waitingForYou.append(ActivityItem::budgetAlert(alert));
    }
    return sections;
}

} // namespace quorell
