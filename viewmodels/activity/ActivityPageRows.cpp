/*
 * Turns activity turns, replies and waiting items into the values the rows draw. Wyrles are found
 * through the lookup, live facts come from the activity model, and the waiting rows are built by
 * the waitingrows functions from the stores. For a moving turn, movingFace comes first and its
 * result feeds movingCard. The results are snapshots, so rows have to be built again after
 * changed(). Building them changes nothing; the retry callbacks of the setup card are what reach
 * back into the model.
 */
#include "viewmodels/activity/ActivityPageModel.h"

#include "base/time/Clock.h"
#include "base/time/Iso8601.h"
#include "models/providers/ProviderSetupPrompt.h"
#include "models/turn/FailedTurnRetryIdentity.h"
#include "models/workspace/Wyrle.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/attention/KeyQuestionPlaceLabels.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/proposals/SharedProposalStore.h"
#include "services/slack/SlackDraftStore.h"
#include "viewmodels/activity/ActivityModel.h"

#include <QtCore/QLocale>
#include <QtCore/QMap>
#include <QtCore/QTimeZone>
#include <QtCore/QUrl>

namespace quorell {

MovingRowFace ActivityPageModel::movingFace(const ActivityTurn &turn, bool compact) const
{
    // One time for the whole face, so the signal check and both notes agree. It is the page's
    // clock, which moves every 30 seconds while shown, and not the exact present.
    const QDateTime now = m_state.now;
    MovingTurnFacts facts;
    facts.status = turn.status;
    facts.macAsleep = turn.macAsleep;
    facts.agentsOffHere = turn.agentsOffHere;
    facts.answerFailed = m_model->failedAnswerTurnIds().contains(turn.turnId);
    facts.statusLine = m_model->statusLine(turn.turnId);
    // False without a status line. The device's lead over the server is passed along because a
    // device clock running ahead would make a fresh signal look old.
    facts.statusLineHasRecentSignal =
        facts.statusLine && facts.statusLine->hasRecentSignal(now, m_services.deviceAhead());
    const ActivityModel *model = m_model;
    // This note and the next are passed as functions, so they are worked out when the face asks
    // for them and not beforehand.
    facts.silenceNote = [model, turnId = turn.turnId, now] { return model->silenceNotice(turnId, now); };
    facts.progressNote = [model, turnId = turn.turnId, now] { return model->stillWorkingLine(turnId, now); };
    // The qualified name calls the free function of the namespace, which picks the wording and
    // style from the facts.
    return quorell::movingRowFace(facts, compact);
}

ActivityCardContents ActivityPageModel::movingCard(const ActivityTurn &turn, const MovingRowFace &face) const
{
    // The wyrle is found in two steps, from thread to wyrle id to wyrle. It may be missing, so the
    // optional is passed on as it is.
    const std::optional<Wyrle> wyrle = m_lookup.wyrleWithId(m_lookup.wyrleIdForThread(turn.threadId));
    ActivityCardContents card;
    card.title = m_lookup.titleForThread(turn.threadId);
    card.wyrle = activityWyrleName(wyrle);
    card.wyrleIcon = wyrle;
    card.detail = face.detail;
    card.detailStyle = face.detailStyle;
    return card;
}

bool ActivityPageModel::isOpened(const QString &threadId) const
{
    // openReplyThread adds the id before the server hears of the reading, so this turns true at
    // once.
    return m_model->openedThreadIds().contains(threadId);
}

QString ActivityPageModel::replyWyrleName(const ActivityAgentReply &reply) const
{
    return activityWyrleName(m_lookup.wyrleWithId(reply.wyrleId));
}

ActivityCardContents ActivityPageModel::finishedCard(const ActivityAgentReply &reply) const
{
    const std::optional<Wyrle> wyrle = m_lookup.wyrleWithId(reply.wyrleId);
    ActivityCardContents card;
    card.title = reply.title.value_or(QStringLiteral("Untitled"));
    card.wyrle = activityWyrleName(wyrle);
    card.wyrleIcon = wyrle;
    // Without an excerpt the detail keeps its default; problemCard puts a fixed text there
    // instead.
    if (reply.lastReplyExcerpt)
        card.detail = activitySummaryLine(*reply.lastReplyExcerpt);
    card.detailStyle = ActivityCardDetailStyle::secondary;
    // Measured from the clock's present time, not from m_state.now, and written for the person's
    // locale and time zone.
    card.trailing = activityTimeLabel(parseISO8601Timestamp(reply.lastMessageAt), m_services.clock.now(), QLocale(),
        QTimeZone::systemTimeZone());
    card.framed = true;
    return card;
}

QString ActivityPageModel::problemTitle(const ActivityAgentReply &reply) const
{
    // Falls back to the lookup's title, where the cards fall back to "Untitled". The lookup runs
    // even when the reply has a title, since value_or evaluates its argument first.
    return reply.title.value_or(m_lookup.titleForThread(reply.threadId));
}

ActivityCardContents ActivityPageModel::problemCard(const ActivityAgentReply &reply) const
{
    const std::optional<Wyrle> wyrle = m_lookup.wyrleWithId(reply.wyrleId);
    ActivityCardContents card;
    card.title = reply.title.value_or(QStringLiteral("Untitled"));
    card.wyrle = activityWyrleName(wyrle);
    card.wyrleIcon = wyrle;
    card.detail =
        reply.lastReplyExcerpt ? activitySummaryLine(*reply.lastReplyExcerpt) : QStringLiteral("Stopped on a problem");
    card.detailStyle = ActivityCardDetailStyle::rust;
    card.framed = true;
    return card;
}

// Gives nothing when the reply's error code calls for no setup prompt. Otherwise the link and
// retry callbacks are added separately, each just when its own condition holds.
std::optional<ProviderSetupCardInputs> ActivityPageModel::problemSetupCard(const ActivityAgentReply &reply)
{
    std::optional<ProviderSetupPrompt> prompt = ProviderSetupPrompt::fromErrorCode(reply.lastReplyErrorCode,
        reply.lastReplyFailedProvider, reply.lastReplyExcerpt);
    if (!prompt)
        return std::nullopt;
    ProviderSetupCardInputs inputs;
    inputs.prompt = *std::move(prompt);
    inputs.recoveryActions = reply.lastReplyRecoveryActions;
    // Without a handler the callback stays unset, so the card can tell that links can't be opened.
    if (m_services.handleDeepLink) {
        // Holds a copy of the handler, so it doesn't depend on the page. FullyEncoded keeps the
        // link in percent-encoded form: a space in a query goes on as %20.
        inputs.onOpenDeepLink = [open = m_services.handleDeepLink](const QUrl &link) {
            open(link.toString(QUrl::FullyEncoded), AnalyticsEntryPoint::inlineContent);
        };
    }
    const std::optional<QString> userId = m_services.backendUser.id();
    // Without an identity there is no key to track the resend by, so both retry callbacks stay
    // unset.
    const std::optional<FailedTurnRetryIdentity> identity = FailedTurnRetryIdentity::forActivityReply(reply, userId);
    if (identity) {
        // The card can outlive the model, in which case a retry does nothing. The lambdas copy the
        // reply because the parameter is a reference.
        const QPointer<ActivityModel> model(m_model);
        inputs.onRetry = [model, reply, userId] {
            if (model)
                model->retryProviderFailure(reply, userId, std::nullopt);
        };
        // Differs from onRetry in passing the time of the move, where a plain retry passes none.
        inputs.onRetryAfterMove = [model, reply, userId](const QDateTime &movedAt) {
            if (model)
                model->retryProviderFailure(reply, userId, movedAt);
        };
        // Holds for the moment of the call: the card must be built again to enable the button
        // after the resend's mark is removed.
        inputs.isRetryEnabled = !m_model->isRetryingProviderFailure(*identity);
    }
    // The time of the last message serves as the time of the failure.
    inputs.failedAt = parseISO8601Timestamp(reply.lastMessageAt);
    return inputs;
}

std::optional<QString> ActivityPageModel::providerRetryError(const QString &threadId) const
{
    // Compared with cend() from a second call, so the accessor has to return a reference to one
    // container. Iterators of two copies must not be compared.
    const auto found = m_model->providerRetryErrors().constFind(threadId);
    if (found == m_model->providerRetryErrors().cend())
        return std::nullopt;
    return *found;
}

WaitingApprovalRow ActivityPageModel::memoryProposalRow(const MemoryProposal &proposal) const
{
    return waitingrows::memoryProposal(proposal, m_services.memoryProposals);
}

WaitingApprovalRow ActivityPageModel::slackDraftRow(const SlackDraft &draft) const
{
    return waitingrows::slackDraft(draft, m_services.slackDrafts);
}

WaitingApprovalRow ActivityPageModel::keyQuestionRow(const KeyQuestion &question) const
{
    const QList<Wyrle> wyrles = m_services.wyrles();
    // Rebuilt on each call from the workspace's present lists. A wyrle without threads still gets
    // an entry, with an empty list.
    QMap<QString, QList<Thread>> threadsByWyrleId;
    for (const Wyrle &wyrle : wyrles)
        threadsByWyrleId.insert(wyrle.id, m_services.wyrleThreads(wyrle.id));
    const KeyQuestionPlace place =
        keyQuestionPlaceLabels(question, wyrles, m_services.recentThreads(), threadsByWyrleId);
    return waitingrows::keyQuestion(question, place, m_services.keyQuestions);
}

QString ActivityPageModel::sharedProposalTitle(const PendingSharedProposal &proposal) const
{
    return waitingrows::sharedProposalTitle(proposal, m_model->sharedProposals().cards());
}

QList<ActivityStoreFailure> ActivityPageModel::failedStores() const
{
    // The order here is the order of the failure rows. If Slack drafts and key questions failed,
    // the result is slackDrafts, keyQuestions. A store added here also needs a case in retryStore,
    // or its "Try again" does nothing.
    const std::pair<ActivityStoreFailure, bool> stores[] = {
        {ActivityStoreFailure::memoryProposals, m_services.memoryProposals.loadFailed()},
        {ActivityStoreFailure::slackDrafts, m_services.slackDrafts.loadFailed()},
        {ActivityStoreFailure::keyQuestions, m_services.keyQuestions.loadFailed()},
    };
    QList<ActivityStoreFailure> failed;
    for (const auto &[store, loadFailed] : stores) {
        if (loadFailed)
            failed.append(store);
    }
    return failed;
}

} // namespace quorell
