/*
 * Carries the person's answer from a card to the service that owns the approval, and reads back
 * what the card should say about it. Each way of answering follows the same path: refuse if an
 * answer is already under way, mark the approval as being answered, start the request, then report
 * finishAnswering or answerFailed to the approvals. The wait happens in coroutines that outlast
 * the click, so they work on copies and guarded pointers. The text and state queries choose the
 * store by the approval's source and keep nothing of their own.
 */
#include "viewmodels/approvals/AlongsideApprovalsSlotModel.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "services/activity/AlongsideApprovalAnswers.h"
#include "viewmodels/approvals/AlongsideApprovals.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/slack/SlackDraftStore.h"

namespace quorell {

namespace {

// Null when the approval has another kind of source, so callers use it as type test and access in
// one. The pointer leads into the approval and is valid only as long as that object.
template <typename Source>
const Source *alongsideSlotSource(const AlongsideApproval &approval)
{
    return std::get_if<Source>(&approval.source);
}

// A free function with parameters by value, because these are kept in the coroutine's frame. A
// coroutine lambda would read its captures from the closure, which may be gone by the time it
// resumes.
QCoro::Task<bool> alongsideSlotSendAnswer(QPointer<AlongsideApprovalsSlotModel> model,
    QPointer<AlongsideApprovals> approvals, AlongsideApproval approval, QString text)
{
    if (!model)
        co_return false;
    co_return co_await model->sendKeyQuestionAnswer(approvals, std::move(approval), std::nullopt, std::move(text));
}

} // namespace

AlongsideApprovalsSlotModel::Dependencies AlongsideApprovalsSlotModel::live(AlongsideApprovalAnswers &answers,
    MemoryProposalStore &memoryProposals, SlackDraftStore &slackDrafts, KeyQuestionStore &keyQuestions)
{
    QPointer<AlongsideApprovalAnswers> guarded(&answers);
    return Dependencies{
        .answerAlongside = [guarded](AlongsideApproval approval, bool approve) -> QCoro::Task<ApprovalAnswerOutcome> {
            // With the answers service gone there is still a task to await: it yields discarded,
            // which settle() treats as a failed answer. The inner lambda captures nothing, so its
            // closure may vanish at once.
            if (!guarded)
                return []() -> QCoro::Task<ApprovalAnswerOutcome> { co_return ApprovalAnswerOutcome::discarded; }();
            return guarded->answerAlongside(std::move(approval), approve, AnalyticsEntryPoint::inlineContent);
        },
        .answerAlongsideAction = [guarded](AlongsideApproval approval,
                                     ApprovalCardAction action) -> QCoro::Task<ApprovalAnswerOutcome> {
            if (!guarded)
                return []() -> QCoro::Task<ApprovalAnswerOutcome> { co_return ApprovalAnswerOutcome::discarded; }();
            return guarded->answerAlongsideAction(std::move(approval), std::move(action));
        },
        .refusalText =
            [guarded](const AlongsideApproval &approval) {
                return guarded ? guarded->refusalText(approval) : std::nullopt;
            },
        .memoryProposals = memoryProposals,
        .slackDrafts = slackDrafts,
        .keyQuestions = keyQuestions,
    };
}

AlongsideApprovalsSlotModel::AlongsideApprovalsSlotModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    connect(&m_deps.memoryProposals, &MemoryProposalStore::changed, this, &AlongsideApprovalsSlotModel::changed);
    connect(&m_deps.slackDrafts, &SlackDraftStore::changed, this, &AlongsideApprovalsSlotModel::changed);
    connect(&m_deps.keyQuestions, &KeyQuestionStore::changed, this, &AlongsideApprovalsSlotModel::changed);
}

QString AlongsideApprovalsSlotModel::failureText()
{
    return QStringLiteral("Couldn't confirm your answer. Try again.");
}

// No value means there is no error to show. Turn approvals have their own refusal text; the other
// sources mostly share failureText(), given when the store lists the id as failed.
std::optional<QString> AlongsideApprovalsSlotModel::errorText(const AlongsideApproval &approval) const
{
    const auto failedIn = [](const QSet<QString> &failedIds, const QString &id) {
        return failedIds.contains(id) ? std::optional<QString>(failureText()) : std::nullopt;
    };
    if (alongsideSlotSource<AlongsideApprovalTurnSource>(approval))
        return m_deps.refusalText(approval);
    if (const auto *proposal = alongsideSlotSource<AlongsideApprovalMemoryProposalSource>(approval))
        return failedIn(m_deps.memoryProposals.failedIds(), proposal->id);
    if (const auto *draft = alongsideSlotSource<AlongsideApprovalSlackDraftSource>(approval)) {
        // The store's own text about this draft is more specific, so it wins over the general
        // failure text when both exist.
        if (std::optional<QString> outcome = m_deps.slackDrafts.answerOutcome(draft->id))
            return outcome;
        return failedIn(m_deps.slackDrafts.failedIds(), draft->id);
    }
    if (const auto *question = alongsideSlotSource<AlongsideApprovalKeyQuestionSource>(approval))
        return failedIn(m_deps.keyQuestions.failedIds(), question->id);
    return std::nullopt;
}

// Only Slack drafts can be answered in this sense; for any other source the result is false.
bool AlongsideApprovalsSlotModel::isAnswered(const AlongsideApproval &approval) const
{
    const auto *draft = alongsideSlotSource<AlongsideApprovalSlackDraftSource>(approval);
    return draft && m_deps.slackDrafts.results().contains(draft->id);
}

bool AlongsideApprovalsSlotModel::isStillWaiting(const AlongsideApproval &approval) const
{
    const auto *source = alongsideSlotSource<AlongsideApprovalKeyQuestionSource>(approval);
    // False here means only that the approval is not a key question, not that it has been
    // answered.
    if (!source)
        return false;
    const QList<KeyQuestion> unanswered = m_deps.keyQuestions.unansweredQuestions();
    return std::any_of(unanswered.cbegin(), unanswered.cend(),
        [&](const KeyQuestion &question) { return question.id == source->id; });
}

void AlongsideApprovalsSlotModel::answer(AlongsideApprovals &approvals, const AlongsideApproval &approval, bool approve)
{
    // The approvals hold a single answering id, so while one answer is on its way a click on any
    // card is dropped, not queued.
    if (approvals.answeringId())
        return;
    // Marked before the request starts, because a QCoro task runs at once up to its first
    // suspension; the mark is then already set for anything that runs inside that call.
    approvals.beginAnswering(approval.id);
    const AlongsideApprovalsOutcome outcome{
        .kind = approve ? AlongsideApprovalsOutcome::Kind::approved : AlongsideApprovalsOutcome::Kind::denied};
    QCoro::Task<ApprovalAnswerOutcome> answering = m_deps.answerAlongside(approval, approve);
    settle(&approvals, approval.id, outcome, std::move(answering));
}

void AlongsideApprovalsSlotModel::answer(AlongsideApprovals &approvals, const AlongsideApproval &approval,
    const ApprovalCardAction &action)
{
    const bool denies = action.choice == u"deny";
    AlongsideApprovalsOutcome outcome{
        .kind = denies ? AlongsideApprovalsOutcome::Kind::denied : AlongsideApprovalsOutcome::Kind::approved};
    // A label on the action replaces the plain outcome. A "deny" choice with the label "Not now"
    // gives chose, "Not now" and denied true; without a label it gives just denied.
    if (action.resolvedLabel)
        outcome = {.kind = AlongsideApprovalsOutcome::Kind::chose, .choice = *action.resolvedLabel, .denied = denies};
    if (approvals.answeringId())
        return;
    approvals.beginAnswering(approval.id);
    QCoro::Task<ApprovalAnswerOutcome> answering = m_deps.answerAlongsideAction(approval, action);
    settle(&approvals, approval.id, outcome, std::move(answering));
}

// Uses only its by-value parameters and never a member, so the model may be destroyed while the
// answer is on its way. The callers do not keep the returned task.
QCoro::Task<void> AlongsideApprovalsSlotModel::settle(QPointer<AlongsideApprovals> approvals, QString id,
    AlongsideApprovalsOutcome outcome, QCoro::Task<ApprovalAnswerOutcome> answering)
{
    // The starting value is what remains if the await throws, which leads to answerFailed() below.
    ApprovalAnswerOutcome result = ApprovalAnswerOutcome::discarded;
    try {
        result = co_await std::move(answering);
    } catch (...) {
        // Counts as not accepted: the person may try again.
    }
    // The window may have closed while the answer was on its way.
    if (!approvals)
        co_return;
    if (result == ApprovalAnswerOutcome::accepted)
        approvals->finishAnswering(id, outcome);
    else
        approvals->answerFailed(id);
}

QCoro::Task<bool> AlongsideApprovalsSlotModel::sendKeyQuestionAnswer(QPointer<AlongsideApprovals> approvals,
    AlongsideApproval approval, std::optional<QString> choice, std::optional<QString> text)
{
    const auto *source = alongsideSlotSource<AlongsideApprovalKeyQuestionSource>(approval);
    // Refused before anything is marked, so a false from here leaves the approvals untouched.
    // source points into this coroutine's own copy of the approval.
    if (!source || !approvals || approvals->answeringId())
        co_return false;
    const QString questionId = source->id;
    approvals->beginAnswering(approval.id);
    QPointer<KeyQuestionStore> keyQuestions(&m_deps.keyQuestions);
    QCoro::Task<bool> answering =
        keyQuestions->answer(questionId, std::move(choice), std::move(text), AnalyticsEntryPoint::inlineContent);
    bool accepted = false;
    try {
        accepted = co_await std::move(answering);
    } catch (...) {
        // Counts as not accepted: the person may try again.
    }
    // Without approvals left to tell, the caller gets false whatever the store replied.
    if (!approvals)
        co_return false;
    if (accepted)
        approvals->finishAnswering(approval.id,
            AlongsideApprovalsOutcome{.kind = AlongsideApprovalsOutcome::Kind::answered});
    else
        approvals->answerFailed(approval.id);
    co_return accepted;
}

KeyQuestionAnswerSubmission::Send AlongsideApprovalsSlotModel::keyQuestionSend(QPointer<AlongsideApprovals> approvals,
    AlongsideApproval approval)
{
    // Each call hands over fresh copies and leaves the captured approval intact, so the same
    // function can send again after a failed try. Once the model is gone, it yields false.
    return [model = QPointer<AlongsideApprovalsSlotModel>(this), approvals, approval = std::move(approval)](
               QString text) { return alongsideSlotSendAnswer(model, approvals, approval, std::move(text)); };
}

} // namespace quorell
