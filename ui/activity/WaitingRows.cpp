/*
 * Turns an item of the waiting section into a widget. makeWaitingRow switches on the item's kind
 * and hands it to a helper that ends in an approval block answered in place, a card button that
 * opens a thread, an invite card, a budget card or the problem row. The helpers update a reused
 * widget if it fits, else build a new one and leave the old to the caller. Answers go back to
 * ActivityAnswers or the page through weak pointers held by the callbacks. makeStoreFailureRow
 * stands apart: it reports a store that failed to load.
 */
#include "ui/activity/ActivityRows.h"

#include "models/activity/ActivityItem.h"
#include "models/timeline/ApprovalCardViewModel.h"
#include "models/workspace/Members.h"
#include "models/workspace/Thread.h"
#include "models/workspace/WorkspaceTab.h"
#include "models/workspace/Wyrle.h"
#include "ui/activity/ActivityCard.h"
#include "ui/activity/ActivityRowButton.h"
#include "ui/activity/BudgetAlertCard.h"
#include "ui/activity/WyrleInviteCard.h"
#include "ui/cards/ApprovalBlock.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/ActivityMarks.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/activity/ActivityAnswers.h"
#include "viewmodels/activity/ActivityModel.h"
#include "viewmodels/activity/ActivityPageModel.h"
#include "viewmodels/activity/WaitingRowStates.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <functional>

namespace quorell {

namespace {

// One store's failure row: its text, and the store's reload behind "Try again".
struct WaitingFailureRowFace
{
    QString text;
    // The button's accessible name. Its visible caption is always "Try again", so a longer label
    // here can say what is loaded again.
    QString buttonLabel;
    QString buttonId;
    std::function<void()> retry;
};

// The page's reload of the store behind "Try again", while the page lives.
std::function<void()> waitingStoreRetry(ActivityPageModel &page, ActivityStoreFailure failure)
{
    return [page = QPointer<ActivityPageModel>(&page), failure] {
        if (page)
            page->retryStore(failure);
    };
}

WaitingFailureRowFace waitingFailureRowFace(ActivityStoreFailure failure, ActivityPageModel &page)
{
    // A new kind needs its own case: one that matches none gets the empty face below, with no text
    // and no retry to call.
    switch (failure) {
    case ActivityStoreFailure::memoryProposals:
        return {QStringLiteral("Couldn't load memory proposals."), QStringLiteral("Try again"),
            QStringLiteral("activity-proposals-try-again"), waitingStoreRetry(page, failure)};
    case ActivityStoreFailure::slackDrafts:
        return {QStringLiteral("Couldn't load Slack messages to approve."),
            QStringLiteral("Try loading Slack messages again"), QStringLiteral("activity-slack-drafts-try-again"),
            waitingStoreRetry(page, failure)};
    case ActivityStoreFailure::keyQuestions:
        return {QStringLiteral("Couldn't load questions from your agents."),
            QStringLiteral("Try loading questions from your agents again"),
            QStringLiteral("activity-key-questions-try-again"), waitingStoreRetry(page, failure)};
    }
    return {};
}

// A row that waits for nothing: the waiting section draws nothing for it.
QWidget *emptyWaitingRow(QWidget *reused, QWidget *parent)
{
    // The name tells a placeholder from a real row, which must not be kept here because it would
    // go on showing its old content.
    if (reused && reused->objectName() == u"activity-empty-row")
        return reused;
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("activity-empty-row"));
    row->setFixedHeight(0);
    return row;
}

// A plain button whose label is a waiting card; its action opens a place.
QWidget *waitingCardButton(const QString &objectName, const ActivityCardContents &contents, bool enabled,
    std::function<void()> action, QWidget *reused, QWidget *parent)
{
    // Null, another kind of widget or a button without a card leaves card null, and button and
    // card are then both made new.
    auto *button = qobject_cast<ActivityRowButton *>(reused);
    ActivityCard *card = button ? button->findChild<ActivityCard *>() : nullptr;
    if (card) {
        card->setContents(contents);
    } else {
        button = new ActivityRowButton(false, parent);
        card = new ActivityCard(new WaitingMark, contents, button);
        button->addContent(card);
    }
    // From here on new and reused buttons are treated alike, because a reused one may still carry
    // the name, enabled state and action of an earlier draw.
    button->setObjectName(objectName);
    button->setAccessibleName(card->accessibleText());
    button->setEnabled(enabled);
    button->setAction(std::move(action));
    return button;
}

// The approval card of a row that is answered in place.
QWidget *waitingApprovalBlock(const QString &objectName, const WaitingApprovalRow &row, ApprovalBlockActions actions,
    const ActivityRowContext &context, QWidget *reused, QWidget *parent)
{
    ApprovalBlockInputs inputs;
    inputs.approval = row.approval;
    inputs.phase = row.phase;
    inputs.errorText = row.errorText;
    auto *block = qobject_cast<ApprovalBlock *>(reused);
    // Another approval (a newer version of the request) gets a fresh card.
    if (block && block->inputs().approval.id == row.approval.id) {
        // Inputs and callbacks are replaced together. The callbacks hold their own copy of what
        // they answer, so keeping the old ones would answer with the earlier copy.
        block->setInputs(std::move(inputs));
        block->setActions(std::move(actions));
    } else {
        block = new ApprovalBlock(std::move(inputs), std::move(actions), false, parent);
    }
    block->setObjectName(objectName);
    block->setCompact(context.compact);
    // Set for new and reused blocks, so one that was disabled on an earlier draw is enabled again
    // once row.disabled is false.
    block->setEnabled(!row.disabled);
    return block;
}

// Approve and deny through the page's answers; nothing else to choose.
ApprovalBlockActions waitingApproveDenyActions(ActivityAnswers &answers, const AlongsideApproval &approval)
{
    // Each callback owns a copy of the approval, since the callers' row is a local that is gone by
    // the time of a click.
    const QPointer<ActivityAnswers> guarded(&answers);
    ApprovalBlockActions actions;
    actions.onApprove = [guarded, approval] {
        if (guarded)
            guarded->approveApproval(approval);
    };
    actions.onDeny = [guarded, approval] {
        if (guarded)
            guarded->denyApproval(approval);
    };
    // Choosing and answering do nothing here. waitingTurnApprovalRow overwrites onAnswer
    // afterwards; the memory proposal and Slack draft rows keep both as they are.
    actions.onChoose = [](const QString &) {};
    actions.onAnswer = [](const ApprovalCardAction &) {};
    return actions;
}

QWidget *waitingTurnApprovalRow(const ActivityTurn &turn, ActivityRowContext &context, QWidget *reused, QWidget *parent)
{
    if (!turn.approval)
        return emptyWaitingRow(reused, parent);
    ActivityPageModel &page = context.page;
    const ActivityThreadLookup &lookup = page.lookup();
    const std::optional<QString> wyrleId = lookup.wyrleIdForThread(turn.threadId);
    const std::optional<Wyrle> wyrle = lookup.wyrleWithId(wyrleId);
    const QString title = lookup.titleForThread(turn.threadId);
    const ApprovalCardViewModel card =
        ApprovalCardViewModel::make(*turn.approval, turn.turnId, page.model().approvalState(turn.turnId));
    const ActivityModel &activity = page.model();
    // Without a value the turn is not answered in place, and the card below opens its thread
    // instead. If a turn changes between the two from one draw to the next, the reused widget
    // fails the helper's cast and a new one is built under the same object name.
    const std::optional<WaitingApprovalRow> row = waitingrows::turnApproval(card, turn.threadId, title,
        activityWyrleName(wyrle), page.state().answers, page.state().declinedAnswers,
        [&activity](const AlongsideApproval &approval) { return activity.alongsideRefusalText(approval); });
    const QString objectName = QStringLiteral("activity-approval:") + turn.turnId;
    if (!row) {
        return waitingCardButton(
            objectName, waitingrows::waitingCard(title, wyrle, card.title), true,
            [guarded = QPointer<ActivityPageModel>(&page), threadId = turn.threadId, wyrleId] {
                if (guarded)
                    guarded->openTurnThread(threadId, wyrleId);
            },
            reused, parent);
    }
    ActivityAnswers &answers = page.answers();
    ApprovalBlockActions actions = waitingApproveDenyActions(answers, row->approval);
    // Replaces the callback that did nothing, so this must follow waitingApproveDenyActions. The
    // action picked on the card is passed along with the approval.
    actions.onAnswer = [guarded = QPointer<ActivityAnswers>(&answers),
                           approval = row->approval](const ApprovalCardAction &action) {
        if (guarded)
            guarded->answerApproval(approval, action);
    };
    return waitingApprovalBlock(objectName, *row, std::move(actions), context, reused, parent);
}

QWidget *waitingQuestionRow(const ActivityTurn &turn, ActivityRowContext &context, QWidget *reused, QWidget *parent)
{
    ActivityPageModel &page = context.page;
    // Looked up at draw time and captured, so the card and the click refer to the same wyrle even
    // if the lookup changes in between.
    const std::optional<QString> wyrleId = page.lookup().wyrleIdForThread(turn.threadId);
    const ActivityCardContents card = waitingrows::waitingCard(page.lookup().titleForThread(turn.threadId),
        page.lookup().wyrleWithId(wyrleId), waitingrows::questionDetail(turn.question));
    return waitingCardButton(
        QStringLiteral("activity-question:") + turn.turnId, card, true,
        [guarded = QPointer<ActivityPageModel>(&page), threadId = turn.threadId, wyrleId] {
            if (guarded)
                guarded->openTurnThread(threadId, wyrleId);
        },
        reused, parent);
}

QWidget *waitingSharedProposalRow(const PendingSharedProposal &proposal, ActivityRowContext &context, QWidget *reused,
    QWidget *parent)
{
    ActivityPageModel &page = context.page;
    const ActivityCardContents card = waitingrows::waitingCard(page.sharedProposalTitle(proposal),
        page.lookup().wyrleWithId(proposal.wyrleId), waitingrows::sharedProposalDetail(proposal));
    // A proposal without a thread has nowhere to open, so its button is disabled and emits no
    // clicks. The callback still tests threadId before dereferencing it.
    QWidget *row = waitingCardButton(
        QStringLiteral("activity-shared-proposal:") + proposal.id, card, proposal.threadId.has_value(),
        [guarded = QPointer<ActivityPageModel>(&page), threadId = proposal.threadId, wyrleId = proposal.wyrleId] {
            if (guarded && threadId)
                guarded->openTurnThread(*threadId, wyrleId);
        },
        reused, parent);
    row->setAccessibleDescription(QStringLiteral("Opens the proposal"));
    return row;
}

QWidget *waitingKeyQuestionRow(const KeyQuestion &question, ActivityRowContext &context, QWidget *reused,
    QWidget *parent)
{
    const WaitingApprovalRow row = context.page.keyQuestionRow(question);
    const QPointer<ActivityAnswers> answers(&context.page.answers());
    // One path for all fixed choices. onApprove and onDeny send the words "Approve" and "Deny" as
    // the answer itself, so changing those strings changes what is answered and not just a
    // caption. onChoose passes on the text it is given: "Later" arrives as "Later".
    const auto answerWith = [answers, question](const QString &choice) {
        if (answers)
            answers->answerKeyQuestion(question, choice);
    };
    ApprovalBlockActions actions;
    actions.onApprove = [answerWith] { answerWith(QStringLiteral("Approve")); };
    actions.onDeny = [answerWith] { answerWith(QStringLiteral("Deny")); };
    actions.onChoose = answerWith;
    actions.onAnswer = [](const ApprovalCardAction &) {};
    actions.onWrite = [answers, approval = row.approval] {
        if (answers)
            answers->writeKeyQuestionAnswer(approval);
    };
    return waitingApprovalBlock(QStringLiteral("activity-key-question:") + question.id, row, std::move(actions),
        context, reused, parent);
}

QWidget *waitingInviteRow(const ActivityWyrleInvite &invite, ActivityRowContext &context, QWidget *reused,
    QWidget *parent)
{
    const ActivityPageState &state = context.page.state();
    const bool accepting = state.acceptingInviteIds.contains(invite.id);
    // constFind adds nothing to the state and tells a missing entry from an empty text: the first
    // becomes nullopt, the second is passed on as an empty string.
    const auto error = state.inviteActionErrors.constFind(invite.id);
    const std::optional<QString> actionError =
        error != state.inviteActionErrors.cend() ? std::optional<QString>(*error) : std::nullopt;
    std::function<void()> accept = [answers = QPointer<ActivityAnswers>(&context.page.answers()), invite] {
        if (answers)
            answers->acceptInvite(invite);
    };
    // These setters mirror the constructor arguments below. A value added to the constructor alone
    // would leave a reused card showing its old state.
    if (auto *card = qobject_cast<WyrleInviteCard *>(reused)) {
        card->setInvite(invite);
        card->setAccepting(accepting);
        card->setActionError(actionError);
        card->setOnAccept(std::move(accept));
        return card;
    }
    return new WyrleInviteCard(invite, accepting, actionError, std::move(accept), parent);
}

QWidget *waitingBudgetAlertRow(const ActivityBudgetAlert &alert, ActivityRowContext &context, QWidget *reused,
    QWidget *parent)
{
    // The callback captures nothing from the alert, so a click makes the same call whichever alert
    // the card shows.
    std::function<void()> open = [answers = QPointer<ActivityAnswers>(&context.page.answers())] {
        if (answers)
            answers->openBudget();
    };
    if (auto *card = qobject_cast<BudgetAlertCard *>(reused)) {
        card->setAlert(alert);
        card->setAction(std::move(open));
        return card;
    }
    return new BudgetAlertCard(alert, std::move(open), parent);
}

} // namespace

QWidget *makeWaitingRow(const ActivityItem &item, ActivityRowContext &context, QWidget *reused, QWidget *parent)
{
    const ActivityPageModel &page = context.page;
    using Kind = ActivityItem::Kind;
    // The dereferences below rely on the kind matching the item's content: a turn for approval and
    // question, a reply for problem, and the type named in the as call for the others that are
    // drawn.
    switch (item.kind()) {
    case Kind::approval:
        return waitingTurnApprovalRow(*item.turn(), context, reused, parent);
    case Kind::question:
        return waitingQuestionRow(*item.turn(), context, reused, parent);
    case Kind::problem:
        return makeProblemRow(*item.reply(), context, reused, parent);
    case Kind::memoryProposal: {
        const WaitingApprovalRow row = page.memoryProposalRow(*item.as<MemoryProposal>());
        return waitingApprovalBlock(QStringLiteral("activity-memory-proposal:") + item.as<MemoryProposal>()->id, row,
            waitingApproveDenyActions(context.page.answers(), row.approval), context, reused, parent);
    }
    case Kind::slackDraft: {
        const WaitingApprovalRow row = page.slackDraftRow(*item.as<SlackDraft>());
        return waitingApprovalBlock(QStringLiteral("activity-slack-draft:") + item.as<SlackDraft>()->id, row,
            waitingApproveDenyActions(context.page.answers(), row.approval), context, reused, parent);
    }
    case Kind::sharedProposal:
        return waitingSharedProposalRow(*item.as<PendingSharedProposal>(), context, reused, parent);
    case Kind::keyQuestion:
        return waitingKeyQuestionRow(*item.as<KeyQuestion>(), context, reused, parent);
    case Kind::invite:
        return waitingInviteRow(*item.as<ActivityWyrleInvite>(), context, reused, parent);
    case Kind::budgetAlert:
        return waitingBudgetAlertRow(*item.as<ActivityBudgetAlert>(), context, reused, parent);
    // Named instead of covered by a default, so a compiler that checks enum switches can point out
    // a kind added later. These two end in the zero-height row.
    case Kind::moving:
    case Kind::finished:
        break;
    }
    return emptyWaitingRow(reused, parent);
}

// The caller must pass a reused row only for the same failure. A Slack drafts row handed in for
// key questions would come back unchanged, with its old text and a button that still reloads Slack
// drafts.
QWidget *makeStoreFailureRow(ActivityStoreFailure failure, ActivityRowContext &context, QWidget *reused,
    QWidget *parent)
{
    // Its text and store never change for one kind of failure.
    if (reused)
        return reused;
    WaitingFailureRowFace face = waitingFailureRowFace(failure, context.page);
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QLabel *text = timelineRowLabel(appFootnote(row), StoneColor::error, row);
    text->setText(face.text);
    layout->addWidget(text, 0, Qt::AlignVCenter);
    auto *button = new SecondaryButton(QStringLiteral("Try again"), 6, row);
    button->setObjectName(face.buttonId);
    button->setAccessibleName(face.buttonLabel);
    // The button is the connection's context, so the callback goes when the button does. A reused
    // row returns before this line, which keeps it to one connection per button.
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(face.retry));
    layout->addWidget(button, 0, Qt::AlignVCenter);
    // Takes the spare width, so the text and the button stay side by side at the leading edge.
    layout->addStretch(1);
    return row;
}

} // namespace quorell
