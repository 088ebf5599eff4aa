/*
 * Keeps the shared proposal cards and the pending list in step with the backend while requests
 * overlap. Each request takes a number from a rising counter before it is sent, and its reply
 * counts only while the proposal, thread or list concerned has no later number. Card replies go
 * through storeIfNewer, which also compares version and update time and keeps the thread index
 * right; removals go through removeCard. perform sends an action and hands the result to
 * settleAction or settleActionFailure. After an await the session is checked before members are
 * touched, by guarded or by throwIfEnded.
 */
#include "services/proposals/SharedProposalStore.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "models/tasks/SharedProposalCapabilities.h"
#include "services/account/AccountSession.h"
#include "services/account/GuardedByAccount.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/proposals/SharedProposalsTransport.h"

namespace quorell {

namespace {

const QString sharedProposalGenericFailure = QStringLiteral("Couldn't reach the server. Try again.");

// Returns a copy, so the result does not depend on how long the exception object lives.
std::optional<apierror::HTTPError> sharedProposalHttpError(const std::exception_ptr &error)
{
    return readError<std::optional<apierror::HTTPError>>(
        error,
        [](const Error &e) -> std::optional<apierror::HTTPError> {
            const auto *api = dynamic_cast<const APIError *>(&e);
            // A client error that is not an HTTP reply gives none, so callers see it as a failure
            // without a status.
            if (const auto *http = api ? api->caseAs<apierror::HTTPError>() : nullptr)
                return *http;
            return std::nullopt;
        },
        std::nullopt);
}

// A 403 counts like a 404, and callers may then drop the card. A 500 or a lost connection is not
// "gone", so the held card stays.
bool sharedProposalIsGone(const std::exception_ptr &error)
{
    const std::optional<apierror::HTTPError> http = sharedProposalHttpError(error);
    return http && (http->statusCode == 403 || http->statusCode == 404);
}

// error must not be null, since rethrowing a null exception_ptr is undefined; perform asks only
// when there is no reply.
bool sharedProposalIsCancelled(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// The dependencies are references, so the session, transport and analytics service must outlive
// the store.
SharedProposalStore::SharedProposalStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

SharedProposalStore::~SharedProposalStore() = default;

QCoro::Task<bool> SharedProposalStore::refreshPending(CancellationToken token)
{
    const AccountHandle account = m_deps.session.handle();
    // The pending list has its own counter, so card requests never outdate a pending load, nor the
    // other way round.
    const qint64 generation = ++m_pendingGeneration;

    QCoro::Task<QList<PendingSharedProposal>> loading = m_deps.transport.pending(account.accountId());
    // A failure is marked below while still current; the old list stays.
    std::optional<QList<PendingSharedProposal>> reply = (co_await guarded(account, settled(std::move(loading)))).value;
    // If loads 1 and 2 overlap and 1 lands last, the counter is 2, so neither its list nor its
    // failure is applied.
    if (token.isCancelled() || m_pendingGeneration != generation)
        co_return false;
    if (!reply) {
        m_notifier.assign(m_pendingLoadFailed, true, Field::pendingLoadFailed);
        co_return false;
    }
    m_notifier.assign(m_pendingLoadFailed, false, Field::pendingLoadFailed);
    m_notifier.assign(m_pending, std::move(*reply), Field::pending);
    co_return true;
}

// The pointer leads into m_cards and holds only until that map changes; card() gives a copy for
// longer use.
const SharedProposal *SharedProposalStore::heldCard(const QString &threadId) const
{
    const auto id = m_cardIdByThreadId.constFind(threadId);
    if (id == m_cardIdByThreadId.cend())
        return nullptr;
    const auto held = m_cards.constFind(*id);
    return held != m_cards.cend() ? &*held : nullptr;
}

std::optional<SharedProposal> SharedProposalStore::card(const QString &threadId) const
{
    const SharedProposal *held = heldCard(threadId);
    return held ? std::optional(*held) : std::nullopt;
}

std::optional<QString> SharedProposalStore::proposalTitle(const QString &threadId) const
{
    const SharedProposal *held = heldCard(threadId);
    if (!held || !held->content || held->content->title.isEmpty())
        return std::nullopt;
    return held->content->title;
}

// The smallest id wins whatever the order of arrival: if p7 is indexed and p3 joins the same
// thread, the index moves to p3; p9 joining later changes nothing.
void SharedProposalStore::indexJoinedCard(const SharedProposal &card)
{
    if (!card.threadId)
        return;
    const auto indexed = m_cardIdByThreadId.find(*card.threadId);
    if (indexed == m_cardIdByThreadId.end())
        m_cardIdByThreadId.insert(*card.threadId, card.id);
    else if (card.id < *indexed)
        *indexed = card.id;
}

// Call it after m_cards has changed: the card must be gone or already stand under its new thread,
// or the search would find it again.
void SharedProposalStore::indexLeftCard(const std::optional<QString> &threadId, const QString &cardId)
{
    // Only the indexed card's leaving moves the index, to the next in id
    // order, as a search of the cards finds it.
    if (!threadId || m_cardIdByThreadId.value(*threadId) != cardId)
        return;
    // QMap walks its keys in ascending order, so the first match has the smallest id: with p3 and
    // p7 on one thread, removing p3 points the index at p7.
    for (auto held = m_cards.cbegin(); held != m_cards.cend(); ++held) {
        if (held->threadId == threadId) {
            m_cardIdByThreadId.insert(*threadId, held.key());
            return;
        }
    }
    m_cardIdByThreadId.remove(*threadId);
}

// The one way a card gets into m_cards. It must pass three tests: the proposal's last number, the
// thread's last number, then version and update time against the held card.
bool SharedProposalStore::storeIfNewer(const SharedProposal &offered, qint64 generation)
{
    // An equal number passes, because nextGeneration has already recorded the request's own number
    // by the time its reply is offered.
    if (const auto known = m_generations.constFind(offered.id); known != m_generations.cend() && generation < *known)
        return false;
    if (offered.threadId) {
        const auto known = m_threadGenerations.constFind(*offered.threadId);
        if (known != m_threadGenerations.cend() && generation < *known)
            return false;
        m_threadGenerations.insert(*offered.threadId, generation);
    }
    // Recorded before the version test, so even a reply that loses there shuts out replies to
    // older requests.
    m_generations.insert(offered.id, generation);
    std::optional<QString> replacedThreadId;
    if (const auto held = m_cards.constFind(offered.id); held != m_cards.cend()) {
        // Neither value may go back: version 4 does not replace version 3 if its update time is
        // earlier, while an equal version with a later time does.
        if (offered.version < held->version || held->updatedAt > offered.updatedAt)
            return false;
        // An identical card counts as stored, but listeners are not told, as nothing changed.
        if (*held == offered)
            return true;
        replacedThreadId = held->threadId;
    }
    m_cards.insert(offered.id, offered);
    // For a card not held before, replacedThreadId is none and indexLeftCard returns at once. The
    // new card is already in the map, so a card that moved is no longer found under its old
    // thread.
    if (replacedThreadId != offered.threadId)
        indexLeftCard(replacedThreadId, offered.id);
    indexJoinedCard(offered);
    m_notifier.notify(Field::cards);
    return true;
}

// Recording the number before the request is sent makes replies to earlier requests for this
// proposal lose at once, even if this one later fails.
qint64 SharedProposalStore::nextGeneration(const QString &proposalId)
{
    const qint64 generation = ++m_generation;
    m_generations.insert(proposalId, generation);
    return generation;
}

void SharedProposalStore::removeCard(const QString &proposalId)
{
    const auto held = m_cards.constFind(proposalId);
    if (held == m_cards.cend())
        return;
    // Copied before the removal, which invalidates the iterator; indexLeftCard needs the thread
    // once the card is out of the map.
    const std::optional<QString> threadId = held->threadId;
    m_cards.remove(proposalId);
    indexLeftCard(threadId, proposalId);
    m_notifier.notify(Field::cards);
}

void SharedProposalStore::removeThreadCard(const QString &threadId, qint64 generation)
{
    // A copy rather than heldCard's pointer, because removeCard still reads the id it was given
    // after erasing the map entry.
    const std::optional<SharedProposal> held = card(threadId);
    if (!held)
        return;
    // The card may have moved on by itself: if the thread load has number 7 and a refreshCard of
    // this card took 8, the card stays for the refresh to decide.
    if (const auto known = m_generations.constFind(held->id); known != m_generations.cend() && *known > generation)
        return;
    // Remembered after the removal too, so that a list load begun earlier cannot bring the card
    // back.
    m_generations.insert(held->id, generation);
    removeCard(held->id);
}

QCoro::Task<std::optional<SharedProposal>> SharedProposalStore::loadCard(QString threadId, QString wyrleId,
    CancellationToken token)
{
    const AccountHandle account = m_deps.session.handle();
    const qint64 generation = ++m_generation;
    // The proposal's id is not known before the reply, so the load is numbered by its thread;
    // storeIfNewer compares against the same entry.
    m_threadGenerations.insert(threadId, generation);

    QCoro::Task<std::optional<SharedProposal>> loading =
        m_deps.transport.fetchForThread(threadId, wyrleId, account.accountId());
    Settled<std::optional<SharedProposal>> loaded = co_await guarded(account, settled(std::move(loading)));
    // Flattens the nested optional. A failure and "no proposal" both become none here, so the
    // error has to be looked at first to tell them apart.
    const std::optional<SharedProposal> reply = loaded.value.value_or(std::nullopt);
    const std::exception_ptr error = loaded.failure;
    if (!error) {
        if (token.isCancelled())
            throw Cancelled();
        if (reply) {
            if (storeIfNewer(*reply, generation))
                co_return reply;
            // The reply lost to a newer request or a newer held card. Returning none would wrongly
            // say that the thread has no proposal.
            throw Cancelled();
        }
        // Without a card storeIfNewer is not reached, so the thread's number is compared here. A
        // later list load that stored a card of this thread also counts as newer.
        if (m_threadGenerations.value(threadId) != generation)
            throw Cancelled();
        removeThreadCard(threadId, generation);
        co_return std::nullopt;
    }
    // Only the current load may drop the card, but the error goes to the caller in either case.
    if (!token.isCancelled() && m_threadGenerations.value(threadId) == generation && sharedProposalIsGone(error))
        removeThreadCard(threadId, generation);
    std::rethrow_exception(error);
}

QCoro::Task<bool> SharedProposalStore::refreshWyrleCards(QString wyrleId, CancellationToken token)
{
    const AccountHandle account = m_deps.session.handle();
    // One number serves the whole list and is recorded card by card as they are stored, since
    // their ids are unknown until the reply.
    const qint64 generation = ++m_generation;

    QCoro::Task<QList<SharedProposal>> loading = m_deps.transport.list(wyrleId, account.accountId());
    const auto [reply, failure] = co_await guarded(account, settled(std::move(loading)));
    if (failure || token.isCancelled())
        co_return false;
    // Cards are judged one by one: if the list has number 4 and p1 was refreshed under 5
    // meanwhile, p1 is left alone and the others can still be stored. The result is true even when
    // some lose.
    for (const SharedProposal &offered : std::as_const(*reply))
        storeIfNewer(offered, generation);
    co_return true;
}

QCoro::Task<std::optional<SharedProposal>> SharedProposalStore::refreshCard(QString proposalId, CancellationToken token)
{
    const AccountHandle account = m_deps.session.handle();
    const qint64 generation = nextGeneration(proposalId);

    QCoro::Task<SharedProposal> loading = m_deps.transport.fetch(proposalId, account.accountId());
    auto [fetched, error] = co_await guarded(account, settled(std::move(loading)));
    if (token.isCancelled())
        co_return std::nullopt;
    // Looked up after the await, as another refresh, action or stored reply for this proposal may
    // have taken a later number.
    const bool newest = m_generations.value(proposalId) == generation;
    if (fetched) {
        if (newest && storeIfNewer(*fetched, generation))
            co_return fetched;
    } else if (!newest) {
        co_return std::nullopt;
    } else if (sharedProposalIsGone(error)) {
        // The number recorded at the start stays behind, so replies to older requests cannot
        // restore the card.
        removeCard(proposalId);
        co_return std::nullopt;
    }
    // Reached when a fetched card lost or a current load failed for another reason than 403 or
    // 404; the caller then gets what the store holds now, if anything.
    const auto held = m_cards.constFind(proposalId);
    if (held == m_cards.cend())
        co_return std::nullopt;
    co_return SharedProposal(*held);
}

QCoro::Task<SharedProposalStore::CreateOutcome> SharedProposalStore::create(QString wyrleId,
    SharedProposalsAPI::CreateRequest request, QString idempotencyKey, CancellationToken token)
{
    const AccountHandle account = m_deps.session.handle();
    // No id exists yet to record the number under. If a list load started later has already stored
    // the new card, the creation's reply loses and is discarded.
    const qint64 generation = ++m_generation;

    QCoro::Task<SharedProposal> sending =
        m_deps.transport.create(wyrleId, std::move(request), idempotencyKey, account.accountId());
    auto [created, error] = co_await guarded(account, settled(std::move(sending)));
    // Only the local result is dropped; the backend may have created the proposal all the same.
    if (token.isCancelled())
        co_return proposalcreate::Discarded{};
    if (!created) {
        proposalcreate::Failed failed;
        failed.message = failureMessage(error);
        co_return failed;
    }
    if (!storeIfNewer(*created, generation))
        co_return proposalcreate::Discarded{};
    proposalcreate::Sent sent;
    sent.proposal = std::move(*created);
    co_return sent;
}

// A 500 gives the generic sentence even when the reply carries a message, and so does a 400 whose
// message is empty.
QString SharedProposalStore::failureMessage(const std::exception_ptr &error)
{
    const std::optional<apierror::HTTPError> http = sharedProposalHttpError(error);
    if (http && (http->statusCode == 400 || http->statusCode == 403) && http->message && !http->message->isEmpty())
        return *http->message;
    return sharedProposalGenericFailure;
}

QCoro::Task<SharedProposalOutcome> SharedProposalStore::perform(SharedProposalAction action, SharedProposal card,
    std::optional<FeatureAttempt> attempt, CancellationToken token)
{
    const AccountHandle account = m_deps.session.handle();
    const qint64 generation = nextGeneration(card.id);
    // Taken before the await, because m_deps must not be read afterwards until the session is
    // known to be still there.
    AnalyticsService &analytics = m_deps.analytics;

    // Refused without a request. The attempt is finished here, as the code that normally settles
    // it is never reached.
    if (std::holds_alternative<proposalaction::Approve>(action) && !SharedProposalCapabilities::of(card).canApprove) {
        if (attempt)
            analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::failure,
                AnalyticsFailureCategory::notReady);
        proposaloutcome::Failed refused;
        refused.message = QStringLiteral("Approval isn't available for this proposal on this device.");
        co_return refused;
    }

    QCoro::Task<ActionReply> sending = sendAction(action, card, account.accountId());
    // Awaited unguarded: the attempt is settled even when the store went with
    // its session meanwhile, as the analytics service outlives it.
    auto [reply, error] = co_await settled(std::move(sending));
    // Settled before the checks below, so an action whose result is discarded still has its real
    // outcome counted.
    if (attempt) {
        if (reply)
            analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::success, std::nullopt);
        else if (sharedProposalIsCancelled(error))
            analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::cancelled,
                std::nullopt);
        else
            analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::failure,
                analyticsFailureCategory(error));
    }
    // From here on members are used again, so this has to come before the look at m_generations.
    account.throwIfEnded();
    // If the action took number 6 and a refresh of the same card took 7 meanwhile, the action's
    // result is dropped, success or failure alike, and the refresh decides.
    if (token.isCancelled() || m_generations.value(card.id) != generation)
        co_return proposaloutcome::Discarded{};
    if (reply) {
        QCoro::Task<SharedProposalOutcome> settling = settleAction(action, card, generation, std::move(*reply), token);
        co_return co_await std::move(settling);
    }
    QCoro::Task<SharedProposalOutcome> settling = settleActionFailure(action, card, error, token);
    co_return co_await std::move(settling);
}

// action and card are references into perform's coroutine frame, which stays alive because perform
// awaits this task. Starting an agent and discussing reply with a thread to open, the others with
// the updated card.
QCoro::Task<SharedProposalStore::ActionReply> SharedProposalStore::sendAction(const SharedProposalAction &action,
    const SharedProposal &card, QString account)
{
    SharedProposalsTransport &transport = m_deps.transport;
    if (const auto *changes = std::get_if<proposalaction::RequestChanges>(&action)) {
        SharedProposalsAPI::RespondRequest body =
            SharedProposalsAPI::answer(card, QStringLiteral("request_changes"), changes->comment);
        co_return co_await transport.respond(card.id, std::move(body), std::move(account));
    }
    if (std::holds_alternative<proposalaction::Approve>(action)) {
        SharedProposalsAPI::RespondRequest body = SharedProposalsAPI::answer(card, QStringLiteral("approve"), {});
        co_return co_await transport.respond(card.id, std::move(body), std::move(account));
    }
    if (std::holds_alternative<proposalaction::Decline>(action)) {
        SharedProposalsAPI::RespondRequest body = SharedProposalsAPI::answer(card, QStringLiteral("decline"), {});
        co_return co_await transport.respond(card.id, std::move(body), std::move(account));
    }
    if (const auto *edit = std::get_if<proposalaction::Edit>(&action)) {
        SharedProposalsAPI::EditRequest body;
        // The version the user was looking at, not the one held now, so the backend can tell when
        // the edit rests on an outdated card.
        body.expectedVersion = card.version;
        body.title = edit->title;
        body.summary = edit->summary;
        body.body = edit->body;
        body.assignments = edit->assignments;
        co_return co_await transport.edit(card.id, std::move(body), std::move(account));
    }
    if (const auto *choose = std::get_if<proposalaction::ChooseAgent>(&action))
        co_return co_await transport.chooseAgent(card.id, choose->assignmentId, choose->agentId, std::move(account));
    if (const auto *start = std::get_if<proposalaction::StartAgent>(&action))
        co_return co_await transport.startAgent(card.id, start->assignmentId, std::move(account));
    if (std::holds_alternative<proposalaction::Lock>(action))
        co_return co_await transport.lock(card.id, card.version, std::move(account));
    if (std::holds_alternative<proposalaction::Withdraw>(action))
        co_return co_await transport.withdraw(card.id, std::move(account));
    // The fallback: an action type not tested above ends up here, so a new one needs its own
    // branch first.
    co_return co_await transport.discuss(card.id, std::move(account));
}

QCoro::Task<SharedProposalOutcome> SharedProposalStore::settleAction(const SharedProposalAction &action,
    const SharedProposal &card, qint64 generation, ActionReply reply, CancellationToken token)
{
    if (auto *updated = std::get_if<SharedProposal>(&reply)) {
        if (!storeIfNewer(*updated, generation))
            co_return proposaloutcome::Discarded{};
        // Done only once the card was stored, and not awaited, so the outcome does not wait for
        // the pending list.
        refreshPendingLater();
        proposaloutcome::Updated outcome;
        outcome.proposal = std::move(*updated);
        co_return outcome;
    }
    proposaloutcome::Opened opened;
    opened.threadId = std::get<SharedProposalAgentStart>(reply).threadId;
    if (std::holds_alternative<proposalaction::StartAgent>(action)) {
        // The reply to a start names only a thread, so the card is fetched again. It runs without
        // the caller's token, so the store is brought up to date even if the caller stops waiting.
        QCoro::Task<std::optional<SharedProposal>> reloading = refreshCard(card.id);
        co_await std::move(reloading);
        if (token.isCancelled())
            co_return proposaloutcome::Discarded{};
    }
    co_return opened;
}

QCoro::Task<SharedProposalOutcome> SharedProposalStore::settleActionFailure(const SharedProposalAction &action,
    const SharedProposal &card, std::exception_ptr error, CancellationToken token)
{
    const std::optional<apierror::HTTPError> http = sharedProposalHttpError(error);
    // 0 stands for a failure without an HTTP reply and matches none of the cases below, which
    // leads to the generic message.
    const int status = http ? http->statusCode : 0;
    // A 404 when choosing an agent is taken to mean the agent, not the proposal, so it must not
    // reach the branch that drops the card.
    const bool agentGone = status == 404 && std::holds_alternative<proposalaction::ChooseAgent>(action);
    if (status == 409 || agentGone) {
        QCoro::Task<std::optional<SharedProposal>> reloading = refreshCard(card.id);
        std::optional<SharedProposal> reloaded = co_await std::move(reloading);
        if (token.isCancelled())
            co_return proposaloutcome::Discarded{};
        // proposal can be none here, if the reload found the card gone, or the held card, if the
        // reload failed in another way.
        proposaloutcome::Refreshed refreshed;
        refreshed.proposal = std::move(reloaded);
        if (agentGone)
            refreshed.message = QStringLiteral("That agent isn't available. Choose another of your own.");
        else if (http->message && !http->message->isEmpty())
            refreshed.message = *http->message;
        else
            refreshed.message =
                QStringLiteral("This proposal changed while you were looking at it. It's up to date now.");
        co_return refreshed;
    }
    proposaloutcome::Failed failed;
    if (status == 403 || status == 404) {
        // Needs no check of its own: perform compared the number just before, and this path has no
        // await in between.
        removeCard(card.id);
        failed.message = QStringLiteral("This proposal isn't available to you anymore.");
    } else {
        // 403, 404 and 409 are handled above, so only a 400 can still show the backend's own words
        // here.
        failed.message = failureMessage(error);
    }
    co_return failed;
}

void SharedProposalStore::refreshPendingLater()
{
    // The store's own tasks end with it, and so with its session.
    m_tasks.startLater(
        [this](CancellationToken token) -> QCoro::Task<void> { co_await refreshPending(std::move(token)); });
}

} // namespace quorell
