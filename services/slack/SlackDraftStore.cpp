/*
 * Takes Slack drafts from the loaded list through an answer to a recorded result, with
 * PendingAnswerList holding the drafts and the ids in flight or failed. An answer ends in one of
 * three ways: the backend's result is recorded, a send that may have gone out is recorded as
 * unknown, or a failure is marked. The last two refresh the list to learn whether the draft still
 * waits. Each applied list passes through applyLoaded, which uses m_unconfirmedIds to clear
 * unknown results and leaves the server's ids in m_listedIds for answer to check.
 */
#include "services/slack/SlackDraftStore.h"

#include "api/client/APIClient.h"
#include "api/client/APIError.h"
#include "api/slack/SlackDraftsAPI.h"
#include "base/async/GuardedAwait.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/account/AccountSession.h"
#include "services/account/GuardedByAccount.h"
#include "services/analytics/AnalyticsService.h"

#include <algorithm>
#include <variant>

namespace quorell {

// The returned function holds client by reference, so client must outlive the store.
SlackDraftStore::Loader SlackDraftStore::apiLoader(APIClient &client)
{
    return [&client](QString accountId) { return SlackDraftsAPI::pendingSlackDrafts(std::move(accountId), client); };
}

SlackDraftStore::Answerer SlackDraftStore::apiAnswerer(APIClient &client)
{
    return [&client](QString draftId, bool approve, QString accountId) {
        return SlackDraftsAPI::decideSlackDraft(std::move(draftId), approve, std::move(accountId), client);
    };
}

// m_list is built from m_deps because the parameter has been moved from by then, which relies on
// m_deps being declared first. m_notifier is declared after m_list, so the callback must not run
// while the list is being constructed.
SlackDraftStore::SlackDraftStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_list(m_deps.session.userId(), m_deps.loader, [this] { m_notifier.notify(Field::list); })
{
}

std::optional<QString> SlackDraftStore::answerOutcome(const QString &draftId) const
{
    const auto result = m_results.constFind(draftId);
    if (result == m_results.cend() || result->isSettled())
        return std::nullopt;
    return resultText(*result);
}

SourceLabels SlackDraftStore::sourceLabels(const SlackDraft &draft) const
{
    SourceLabels labels{.place = QStringLiteral("Slack #") + draft.channelName,
        .detail = wyrleNameOrPlaceholder(m_deps.wyrles(), draft.wyrleId)};
    if (draft.threadId) {
        const std::optional<Thread> thread = m_deps.listedThread(*draft.threadId);
        // A thread that isn't listed, or has no title or an empty one, keeps the channel label: a
        // channelName of "general" gives "Slack #general".
        if (thread && thread->title && !thread->title->isEmpty())
            labels.place = *thread->title;
    }
    return labels;
}

QString SlackDraftStore::resultText(const SlackDraftResult &result)
{
    if (result.status == SlackDraftResult::sentStatus)
        return QStringLiteral("Sent to Slack");
    if (result.status == SlackDraftResult::declinedStatus)
        return QStringLiteral("Denied");
    if (result.status == SlackDraftResult::unknownStatus)
        return QStringLiteral("Slack didn't confirm it was sent. Check Slack before sending it again.");
    // Reached only when the status is none of the three above. A missing or unlisted code falls
    // through to the general refusal at the end.
    const QString code = result.errorCode.value_or(QString());
    if (code == u"not_allowed")
        return QStringLiteral("Not sent: this wyrle's Slack choice no longer allows it.");
    if (code == u"sign_in_required")
        return QStringLiteral("Not sent: sign in to Slack again.");
    if (code == u"not_in_channel" || code == u"channel_not_found")
        return QStringLiteral("Not sent: you can't post in that channel.");
    if (code == u"is_archived")
        return QStringLiteral("Not sent: that channel is archived.");
    if (code == u"error")
        return QStringLiteral("Not sent: something went wrong before Slack was asked.");
    return QStringLiteral("Not sent: Slack refused it.");
}

// The error must not be null, as rethrow_exception requires an exception. Rethrowing is how the
// stored error gets its type back for the handlers below.
bool SlackDraftStore::isDeliveryUncertain(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        // A 503 counts as uncertain, a 404 as a definite refusal. An unreadable reply is uncertain
        // too, because the backend had already received the request. The remaining kinds of
        // APIError mean that the send didn't happen.
        return std::visit(
            [](const auto &kind) {
                using Kind = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<Kind, apierror::HTTPError>)
                    return kind.statusCode >= 500;
                else
                    return std::disjunction_v<std::is_same<Kind, apierror::NetworkError>,
                        std::is_same<Kind, apierror::DecodingError>, std::is_same<Kind, apierror::InvalidResponse>>;
            },
            apiError.errorCase());
    } catch (...) {
        // Transport failures and anything else: the request may have gone out.
        return true;
    }
}

bool SlackDraftStore::holdsDraft(const QString &draftId) const
{
    const QList<SlackDraft> &drafts = m_list.items();
    return std::any_of(drafts.cbegin(), drafts.cend(), [&](const SlackDraft &draft) { return draft.id == draftId; });
}

// Does nothing if the id is already in the list, so a draft can't show twice. One put back goes to
// the end, behind the server's order.
void SlackDraftStore::keepDraft(const std::optional<SlackDraft> &draft)
{
    if (draft && !holdsDraft(draft->id))
        m_list.items().append(*draft);
}

void SlackDraftStore::announce(const QString &text)
{
    m_deps.announcer.announce(text);
}

QCoro::Task<bool> SlackDraftStore::refresh()
{
    const AccountHandle account = m_deps.session.handle();
    QCoro::Task<bool> loading =
        m_list.refresh([this](QList<SlackDraft> loaded) { return applyLoaded(std::move(loaded)); });
    co_return co_await guarded(account, std::move(loading));
}

QSet<QString> SlackDraftStore::applyLoaded(QList<SlackDraft> loaded)
{
    // Collected before kept drafts are appended to loaded, so it holds only ids the server sent.
    QSet<QString> listed;
    for (const SlackDraft &draft : std::as_const(loaded))
        listed.insert(draft.id);
    // Still waiting after an unconfirmed send: it was not sent after all.
    QSet<QString> settled = m_unconfirmedIds;
    // With a and b unconfirmed and a list of b and c, only b is left here: it loses its unknown
    // result and is marked failed, so answer accepts it again. The draft a keeps its result.
    settled.intersect(listed);
    for (const QString &id : std::as_const(settled)) {
        m_unconfirmedIds.remove(id);
        m_results.remove(id);
        m_list.noteFailure(id);
    }
    QList<SlackDraft> &drafts = m_list.items();
    for (const SlackDraft &draft : std::as_const(drafts)) {
        // A draft missing from the new list survives only if it has a result to show or an answer
        // in flight; the others disappear.
        if (!listed.contains(draft.id) && (m_results.contains(draft.id) || m_list.answeringIds().contains(draft.id)))
            loaded.append(draft);
    }
    // Replaces the very list the loop above reads, so it has to come after it.
    drafts = std::move(loaded);
    QSet<QString> stillShown = listed;
    stillShown.unite(m_list.answeringIds());
    m_listedIds = std::move(listed);
    return stillShown;
}

QCoro::Task<bool> SlackDraftStore::answer(QString draftId, bool approve, std::optional<FeatureAttempt> attempt)
{
    AnalyticsService &analytics = m_deps.analytics;
    // A recorded result blocks another answer, which keeps an unconfirmed draft from being sent
    // twice until a list shows that it still waits.
    if (m_list.answeringIds().contains(draftId) || m_results.contains(draftId) || !holdsDraft(draftId)) {
        if (attempt)
            analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::failure,
                AnalyticsFailureCategory::notReady);
        co_return false;
    }

    const AccountHandle account = m_deps.session.handle();
    const QList<SlackDraft> &drafts = m_list.items();
    // The check above proved the draft is present and nothing has suspended since, so the iterator
    // can be dereferenced. It is copied because the list may change during the await.
    const std::optional<SlackDraft> shown =
        *std::find_if(drafts.cbegin(), drafts.cend(), [&](const SlackDraft &draft) { return draft.id == draftId; });
    // Marked before the await so that a second answer to the same draft is refused while this one
    // is in flight.
    m_list.answerStarted(draftId);

    // Ends with Cancelled once the session is gone: the store went with it.
    const auto [result, failure] =
        co_await guarded(account, settled(m_deps.answerer(draftId, approve, account.accountId())));

    if (result) {
        // An unconfirmed send ends with no outcome.
        if (result->status == SlackDraftResult::unknownStatus && attempt)
            analytics.discardAttempt(attempt->id);
        m_list.answerApplied(draftId);
        m_results.insert(draftId, *result);
        // Sent or declined drafts leave the list; the others stay so that their outcome can be
        // shown.
        const bool settled = result->isSettled();
        if (settled)
            m_list.items().removeIf([&](const SlackDraft &draft) { return draft.id == draftId; });
        else
            keepDraft(shown);
        m_notifier.notify(Field::results);
        announce(resultText(*result));
        co_return settled;
    }

    // Only a send can be uncertain in a way that matters: a decline posts nothing, so its failure
    // takes the path below and may be tried again.
    if (approve && isDeliveryUncertain(failure)) {
        if (attempt)
            analytics.discardAttempt(attempt->id);
        const SlackDraftResult unknown{.status = SlackDraftResult::unknownStatus};
        m_list.answerEnded(draftId);
        m_results.insert(draftId, unknown);
        // Has to be recorded before the refresh, since applyLoaded looks here to decide whether
        // the listed draft was not sent after all.
        m_unconfirmedIds.insert(draftId);
        keepDraft(shown);
        m_notifier.notify(Field::results);
        announce(resultText(unknown));
        co_await refresh();
        co_return false;
    }

    m_list.answerFailed(draftId);
    const bool reloaded = co_await refresh();
    m_list.answerEnded(draftId);
    // Checks the server's ids, not the shown drafts, because applyLoaded can keep a draft the
    // server no longer lists. Without an applied list those ids may be old, so the draft is
    // treated as still waiting.
    if (reloaded && !m_listedIds.contains(draftId)) {
        m_list.items().removeIf([&](const SlackDraft &draft) { return draft.id == draftId; });
        m_list.forgetFailure(draftId);
        m_notifier.notify(Field::list);
        announce(QStringLiteral("No longer waiting"));
    } else {
        m_notifier.notify(Field::list);
        announce(QStringLiteral("Couldn't confirm your answer. Try again."));
    }
    co_return false;
}

} // namespace quorell
