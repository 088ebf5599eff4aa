/*
 * Sends the chosen fan-out and turns the reply or failure into the state the sheet shows. submit()
 * checks the preconditions, loads or makes the pending operation, saves it, and only then sends. A
 * reply goes to applyConfirmation(), an exception to applySendFailure(); both first make sure the
 * context is still the one the send began with, and both end through endSubmitting(). The stored
 * operation is removed here only when a valid reply shows every agent started, so after any other
 * outcome the next send carries the same keys.
 */
#include "services/assets/fanout/AssetFanoutCoordinator.h"

#include "base/text/NormalizedUUIDString.h"
#include "services/assets/AssetFlowFailure.h"
#include "services/assets/fanout/AssetFanoutReplyCheck.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <algorithm>

namespace quorell {

namespace {

const QString kAccountChangedText = QStringLiteral("Your account changed. Close this sheet and send again.");
// Compared with the server's message in applySendFailure() to tell a key conflict from other 409
// replies, so it has to stay in step with the server's wording.
const QString kIdempotencyConflictMessage =
    QStringLiteral("Idempotency-Key was already used with different fan-out input.");

// The send's failure in the person's words; first match wins.
QString fanoutFailureText(const AssetFlowFailure &failure)
{
    using Kind = AssetFlowFailure::Kind;
    switch (failure.kind) {
    // Our own abort of a request whose answer never came is as uncertain as
    // a lost connection, and as safe to send again.
    case Kind::transport:
    // A stop through the caller's token doesn't get this far: applySendFailure() returns before
    // asking for a text.
    case Kind::cancelled:
        return QStringLiteral(
            "The response was interrupted. Send again; agents that already started won't start twice.");
    case Kind::signInLost:
        return kAccountChangedText;
    case Kind::keyUnavailable:
        return QStringLiteral("The account encryption key is unavailable. Close this sheet and send again.");
    case Kind::http:
        switch (failure.statusCode) {
        case 400:
        case 422:
            return QStringLiteral("An agent or the thread is no longer available. Refresh and try again.");
        case 403:
            return QStringLiteral("You no longer have access to this asset.");
        case 404:
            return QStringLiteral("The asset or thread is no longer available.");
        case 409:
            // The key conflict is a 409 too, but applySendFailure() handles it before calling
            // this. What remains is an asset that can no longer be handed off, known by these two
            // messages, and any other 409, which gets the general line below.
            if (failure.hasServerMessage(QStringLiteral("Only proposed or approved assets can be sent."))
                || failure.hasServerMessage(QStringLiteral("The asset is no longer eligible for handoff.")))
                return QStringLiteral("This asset can't be sent to an agent anymore.");
            return QStringLiteral("The request changed. Refresh and try again.");
        case 429:
            return QStringLiteral("Too many sends in a minute. Wait a moment and try again.");
        default:
            break;
        }
        break;
    case Kind::other:
        break;
    }
    // Reached by failures of no known kind and by HTTP statuses not listed above, such as 500.
    return QStringLiteral("Quorell couldn't confirm the send. Try again.");
}

bool everyChildStarted(const AssetsAPI::FanoutResponse &response)
{
    // True for an empty list as well, so the answer means something only together with
    // confirmsSend(), which compares the children with the chosen agents.
    return std::all_of(response.children.cbegin(), response.children.cend(),
        [](const AssetsAPI::FanoutChild &child) { return child.turnId.has_value(); });
}

// The agents a reply covers, by canonical id; ids that are no UUID left out.
QSet<QString> normalizedChildRoleIds(const AssetsAPI::FanoutResponse &response)
{
    QSet<QString> ids;
    for (const AssetsAPI::FanoutChild &child : response.children) {
        if (const std::optional<QString> id = text::normalizedUUIDString(child.roleId))
            ids.insert(*id);
    }
    return ids;
}

// The reply confirms the send that was made: a known state, for this asset,
// in the chosen thread, and for exactly the chosen agents.
bool confirmsSend(const AssetsAPI::FanoutResponse &response, const QString &sourceAssetId, const QString &threadId,
    const QStringList &roleIds)
{
    // Only the reply's ids and the asset id are normalized here; threadId and roleIds must already
    // be canonical or a correct reply is refused. Agents are compared as sets: for chosen A, B a
    // reply listing B, A matches, while one listing only A, or A, B, C, does not.
    return isRecognizedFanoutState(response)
        && text::normalizedUUIDString(response.sourceAssetId) == text::normalizedUUIDString(sourceAssetId)
        && text::normalizedUUIDString(response.targetThreadId) == threadId
        && normalizedChildRoleIds(response) == QSet<QString>(roleIds.cbegin(), roleIds.cend());
}

QString unstartedAgentsText(qsizetype count)
{
    if (count == 1)
        return QStringLiteral("1 agent didn't start. Send again to start it.");
    return QString::number(count) + QStringLiteral(" agents didn't start. Send again to start them.");
}

// The send as it goes out, copied so that it outlives the coordinator.
QCoro::Task<AssetsAPI::FanoutResponse> sendFanout(AssetFanoutCoordinator::FanOut fanOut, QString assetId,
    AssetsAPI::FanoutRequest request, QUuid idempotencyKey, QUuid traceId, QString accountUserID,
    CancellationToken token)
{
    // The callable stays in this coroutine's frame until the send ends. If fanOut is itself a
    // coroutine lambda, its captures live in that callable and would be gone if the coordinator's
    // own copy were destroyed midway.
    QCoro::Task<AssetsAPI::FanoutResponse> sending = fanOut(std::move(assetId), std::move(request), idempotencyKey,
        traceId, std::move(accountUserID), std::move(token));
    co_return co_await std::move(sending);
}

} // namespace

QCoro::Task<std::optional<AssetFanoutResult>> AssetFanoutCoordinator::submit(CancellationToken token)
{
    // Nothing is awaited between this check and setting m_isSubmitting below, so a second call on
    // the main thread can't slip in between and send twice.
    if (m_isSubmitting)
        co_return std::nullopt;
    if (m_deps.agentSendsBlocked()) {
        m_notifier.assign(m_errorMessage, std::optional<QString>(QStringLiteral("Connect an AI to send to an agent.")),
            Field::errorMessage);
        co_return std::nullopt;
    }
    const std::optional<Snapshot> taken = m_contextSlot.snapshot();
    if (!taken) {
        m_notifier.assign(m_errorMessage, std::optional<QString>(kAccountChangedText), Field::errorMessage);
        co_return std::nullopt;
    }
    // The snapshot is copied into the coroutine frame, and context refers to that copy, so both
    // stay valid across the await even if the coordinator's context changes or the coordinator
    // goes away.
    const Snapshot started = *taken;
    const AssetHandoffContext &context = started.context;
    const std::optional<Selection> chosen = validatedSelection(context);
    if (!chosen) {
        m_notifier.assign(m_errorMessage,
            std::optional<QString>(
                QStringLiteral("Choose a thread and %1 to %2 agents.").arg(minimumAgents).arg(maximumAgents)),
            Field::errorMessage);
        co_return std::nullopt;
    }
    // Only a new request helps; the sheet offers it.
    if (m_earlierSendConflicts)
        co_return std::nullopt;
    const Selection selection = *chosen;

    // A stored operation is reused as it is, even for another choice: its
    // keys are what the server knows this asset's send by.
    std::optional<AssetFanoutPendingOperation> stored =
        m_deps.operations.load(context.accountUserID, context.sourceAssetId);
    // After a lost answer the operation is still stored, this block is skipped, and the repeat
    // goes out with the same three ids.
    if (!stored) {
        AssetFanoutPendingOperation made;
        made.targetThreadId = selection.threadId;
        made.roleIds = selection.roleIds;
        made.operationId = m_deps.makeUUID();
        made.clientMessageId = m_deps.makeUUID();
        made.traceId = m_deps.makeUUID();
        stored = made;
    }
    const AssetFanoutPendingOperation operation = *stored;
    // Saved before anything goes out, so a send cut short is repeated as itself.
    m_deps.operations.save(context.accountUserID, context.sourceAssetId, operation);

    m_notifier.assign(m_isSubmitting, true, Field::isSubmitting);
    m_notifier.assign(m_errorMessage, {}, Field::errorMessage);
    m_agentsStartedAfterStop.reset();

    // The request always says what is chosen now.
    AssetsAPI::FanoutRequest request;
    // Thread and agents come from the selection, not from the operation. If the stored send was
    // for A, B and the person now picks A, C, the request names A, C under the old key; a conflict
    // reply to that is handled in applySendFailure().
    request.targetThreadId = selection.threadId;
    request.roleIds = selection.roleIds;
    request.instruction = selection.instruction;
    request.clientMessageId = operation.clientMessageId.toString(QUuid::WithoutBraces);

    const QPointer<AssetFanoutCoordinator> self(this);
    std::optional<AssetsAPI::FanoutResponse> response;
    std::exception_ptr failure;
    try {
        QCoro::Task<AssetsAPI::FanoutResponse> sending = sendFanout(m_deps.fanOut, context.sourceAssetId,
            std::move(request), operation.operationId, operation.traceId, context.accountUserID, token);
        response = co_await std::move(sending);
    } catch (...) {
        // Kept for after the block, so that the check for a released coordinator comes before any
        // member is used, on success and failure alike.
        failure = std::current_exception();
    }
    // The coordinator was released during the send. No member may be touched now; the operation
    // saved earlier stays in the store.
    if (!self)
        co_return std::nullopt;
    if (!response) {
        applySendFailure(started, failure, token);
        co_return std::nullopt;
    }
    co_return applyConfirmation(started, selection, *response, token);
}

std::optional<AssetFanoutResult> AssetFanoutCoordinator::applyConfirmation(const Snapshot &snapshot,
    const Selection &selection, const AssetsAPI::FanoutResponse &response, const CancellationToken &token)
{
    if (!m_contextSlot.isCurrent(snapshot)) {
        endSubmitting(snapshot);
        return std::nullopt;
    }
    const AssetHandoffContext &context = snapshot.context;
    // Worked out before the cancellation check because the stopped case needs it too: an invalid
    // reply counts there as not started.
    const bool valid = confirmsSend(response, context.sourceAssetId, selection.threadId, selection.roleIds);
    if (token.isCancelled()) {
        // Only this flag is recorded. The pending operation stays even if every agent started,
        // since its removal comes further down.
        m_agentsStartedAfterStop = valid && everyChildStarted(response);
        endSubmitting(snapshot);
        return std::nullopt;
    }
    if (!valid) {
        m_notifier.assign(m_errorMessage,
            std::optional<QString>(QStringLiteral("Quorell returned an invalid confirmation. Refresh and try again.")),
            Field::errorMessage);
        endSubmitting(snapshot);
        return std::nullopt;
    }

    const AssetFanoutResult result{.response = response, .wyrleId = context.wyrleId};
    // Must come before the partial case: these children also lack a turn, but offering a plain
    // repeat would be wrong for them. The conflict flag makes submit() return early while it is
    // set.
    if (!response.unstartedChildren().isEmpty()) {
        // Stopped: the same keys would never start the rest.
        m_notifier.assign(m_earlierSendConflicts, true, Field::earlierSendConflicts);
        m_notifier.assign(m_partialResult, std::optional<AssetFanoutResult>(result), Field::partialResult);
        m_notifier.assign(m_errorMessage,
            std::optional<QString>(QStringLiteral("This send was stopped, so agents that hadn't started won't "
                                                  "start. Send as a new request to start them.")),
            Field::errorMessage);
    } else if (everyChildStarted(response)) {
        // With the operation gone, the next send of this asset makes new keys and counts as a
        // separate fan-out.
        m_deps.operations.remove(context.accountUserID, context.sourceAssetId);
        m_notifier.assign(m_hasUnfinishedEarlierSend, false, Field::hasUnfinishedEarlierSend);
        m_notifier.assign(m_partialResult, {}, Field::partialResult);
    } else {
        // Partial: the operation stays, so sending again starts only the missing agents.
        const auto unstarted = std::count_if(response.children.cbegin(), response.children.cend(),
            [](const AssetsAPI::FanoutChild &child) { return !child.turnId; });
        // With three children of which two have a turn id, unstarted is 1 and the text takes its
        // singular form; with none started it says 3 agents.
        m_notifier.assign(m_partialResult, std::optional<AssetFanoutResult>(result), Field::partialResult);
        m_notifier.assign(m_errorMessage, std::optional<QString>(unstartedAgentsText(unstarted)), Field::errorMessage);
    }
    endSubmitting(snapshot);
    return result;
}

void AssetFanoutCoordinator::applySendFailure(const Snapshot &snapshot, const std::exception_ptr &error,
    const CancellationToken &token)
{
    // The pending operation stays whatever went wrong.
    if (!m_contextSlot.isCurrent(snapshot) || token.isCancelled()) {
        endSubmitting(snapshot);
        return;
    }
    const AssetFlowFailure failure = AssetFlowFailure::of(error);
    if (failure.isHttpStatus(409) && failure.hasServerMessage(kIdempotencyConflictMessage)) {
        // Repeating with the stored key would meet the same conflict, so the flag blocks submit()
        // until the person asks for a new request.
        m_notifier.assign(m_earlierSendConflicts, true, Field::earlierSendConflicts);
        m_notifier.assign(m_errorMessage,
            std::optional<QString>(QStringLiteral(
                "An earlier send of this asset reached Quorell with other agents, another thread, or other "
                "instructions, and its agents may be working. Send as a new request to start these agents too.")),
            Field::errorMessage);
    } else {
        m_notifier.assign(m_errorMessage, std::optional<QString>(fanoutFailureText(failure)), Field::errorMessage);
    }
    endSubmitting(snapshot);
}

} // namespace quorell
