/*
 * Carries one send from the form to a confirmed navigation result. submit checks the form, adopts
 * a pending operation, lets targetThread find or create the destination, passes it to sendToAgent
 * and ends with finishSubmit. The pending operation is the shared memory between attempts: it
 * keeps the ids, the created thread and whether a creation was requested, until confirm clears it.
 * After each await the code first checks that the coordinator still exists, then whether the
 * result still belongs to the current operation.
 */
#include "services/assets/handoff/AssetHandoffCoordinator.h"

#include "base/text/NormalizedUUIDString.h"
#include "services/assets/AssetFlowFailure.h"
#include "services/assets/handoff/AssetHandoffRules.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <exception>

namespace quorell {

namespace {

QString handoffSendsBlockedText()
{
    return QStringLiteral("Connect an AI to send to an agent.");
}

QString handoffThreadUnconfirmedText()
{
    return QStringLiteral("Quorell couldn't confirm the new thread. Refresh before trying again.");
}

QString handoffCreationErrorMessage(const std::exception_ptr &failure)
{
    // Lost on the way (or aborted by us): the thread may exist although its
    // reply never came.
    const AssetFlowFailure::Kind kind = AssetFlowFailure::of(failure).kind;
    if (kind == AssetFlowFailure::Kind::transport || kind == AssetFlowFailure::Kind::cancelled)
        return handoffThreadUnconfirmedText();
    return QStringLiteral("Quorell couldn't start the thread. Try again.");
}

// The title a new discussion is created with: the typed one (trimmed), or
// a default one when nothing was typed.
std::optional<QString> handoffDiscussionTitle(const QString &typed)
{
    return typed.isEmpty() ? QStringLiteral("Asset handoff") : typed;
}

} // namespace

QCoro::Task<std::optional<AssetHandoffNavigationResult>> AssetHandoffCoordinator::submit(CancellationToken token)
{
    // A second call while a send runs ends silently. The flag is set before the first co_await, so
    // two calls on the main thread can't both get past this point.
    if (m_isSubmitting)
        co_return std::nullopt;
    if (m_deps.agentSendsBlocked()) {
        setErrorMessage(handoffSendsBlockedText());
        co_return std::nullopt;
    }
    const std::optional<Snapshot> started = m_contextSlot.snapshot();
    if (!started) {
        setErrorMessage(QStringLiteral("Your account changed. Close this sheet and send again."));
        co_return std::nullopt;
    }
    // An agent that a newer load no longer offers yields no role id, so the send stops with the
    // text below instead of going to it.
    const std::optional<QString> roleId = offeredCanonicalRoleId();
    std::optional<Fingerprint> fingerprint;
    if (roleId)
        fingerprint = makeFingerprint(started->context, *roleId);
    if (!fingerprint) {
        setErrorMessage(QStringLiteral("Choose an agent and a thread."));
        co_return std::nullopt;
    }
    adoptPendingOperation(*fingerprint);
    setSubmitting(true);
    setErrorMessage(std::nullopt);
    m_notifier.assign(m_navigationResult, std::optional<AssetHandoffNavigationResult>(), Field::navigationResult);

    const QPointer<AssetHandoffCoordinator> self(this);
    const Snapshot snapshot = *started;
    // A copy, because m_pendingOperation may be dropped or replaced while the tasks are suspended.
    // It also freezes creationAttempted as it was before this attempt, which is the value
    // targetThread has to judge.
    const PendingOperation operation = *m_pendingOperation;
    QCoro::Task<std::optional<QString>> destination = targetThread(snapshot, operation, token);
    const std::optional<QString> target = co_await std::move(destination);
    if (!self)
        co_return std::nullopt;
    std::optional<AssetHandoffNavigationResult> result;
    if (target) {
        QCoro::Task<std::optional<AssetHandoffNavigationResult>> sending =
            sendToAgent(snapshot, operation, *target, token);
        result = co_await std::move(sending);
        if (!self)
            co_return std::nullopt;
    }
    // Reached whether or not there was a target or a result, so an ordinary failure also gives the
    // form back for another try.
    finishSubmit(snapshot);
    co_return result;
}

// Keeps the old operation for an equal fingerprint, and with it the ids, the created thread and
// the creation flag. For example, sending twice with the title "Plan" reuses the ids, while "Plan
// B" differs in its destination and gets three new ones and a cleared flag.
void AssetHandoffCoordinator::adoptPendingOperation(const Fingerprint &fingerprint)
{
    if (m_pendingOperation && m_pendingOperation->fingerprint == fingerprint)
        return;
    AssetHandoffOperationIdentity identity;
    identity.operationId = m_deps.makeUUID();
    identity.clientMessageId = m_deps.makeUUID();
    identity.traceId = m_deps.makeUUID();
    const auto *existing = std::get_if<ExistingDiscussion>(&fingerprint.destination);
    m_pendingOperation = PendingOperation{.fingerprint = fingerprint,
        .identity = identity,
        .targetThreadId = existing ? std::optional<QString>(existing->threadId) : std::nullopt,
        .creationAttempted = false};
}

QCoro::Task<std::optional<QString>> AssetHandoffCoordinator::targetThread(Snapshot snapshot, PendingOperation operation,
    CancellationToken token)
{
    // Taken for an existing discussion, and on a retry after the new thread was created and
    // accepted, so that retry sends without creating again.
    if (operation.targetThreadId)
        co_return operation.targetThreadId;
    // One request per form: a lost reply may still have made the thread.
    if (operation.creationAttempted) {
        setErrorMessage(handoffThreadUnconfirmedText());
        co_return std::nullopt;
    }
    // Set on the member, not on the local copy, and before the request starts: if the reply is
    // lost, the next submit of the same form copies the flag as true and stops above.
    m_pendingOperation->creationAttempted = true;

    // The destination must be a NewDiscussion here, as std::get throws otherwise. This holds
    // because adoptPendingOperation sets targetThreadId for an existing discussion, which has
    // returned already.
    const QString &typedTitle = std::get<NewDiscussion>(operation.fingerprint.destination).title;
    std::optional<QString> title = handoffDiscussionTitle(typedTitle);
    const QPointer<AssetHandoffCoordinator> self(this);
    QCoro::Task<Thread> creation = m_deps.createDiscussion(snapshot.context.wyrleId, std::move(title),
        operation.fingerprint.roleId, snapshot.context.accountUserID, token);
    std::optional<Thread> created;
    std::exception_ptr failure;
    try {
        created = co_await std::move(creation);
    } catch (...) {
        failure = std::current_exception();
    }
    // The order matters: isOperationCurrent reads members, so self has to be tested first.
    // Staleness is checked before the failure, so an outdated error never shows up in a form that
    // has moved on.
    if (!self || !isOperationCurrent(operation.identity, snapshot) || token.isCancelled())
        co_return std::nullopt;
    if (failure) {
        setErrorMessage(handoffCreationErrorMessage(failure));
        co_return std::nullopt;
    }
    co_return acceptCreatedDiscussion(*created, snapshot);
}

std::optional<QString> AssetHandoffCoordinator::acceptCreatedDiscussion(const Thread &thread, const Snapshot &snapshot)
{
    if (!isUsableCreatedDiscussion(thread, snapshot.context.wyrleId)) {
        setErrorMessage(QStringLiteral("Quorell returned a thread it can't use. Refresh and try again."));
        return std::nullopt;
    }
    const std::optional<QString> threadId = text::normalizedUUIDString(thread.id);
    // Remembered for retries: if the send fails from here on, submitting the unchanged form goes
    // to this same thread. The caller has just checked that the operation is current, with no
    // suspension in between, so the pending operation is there.
    m_pendingOperation->targetThreadId = threadId;
    const bool listed = std::any_of(m_discussions.cbegin(), m_discussions.cend(),
        [&thread](const Thread &discussion) { return discussion.id == thread.id; });
    // The new thread has to be in the list because confirm looks its destination up there; without
    // this a confirmed hand-off would be rejected as leading to an unavailable thread.
    if (!listed) {
        QList<Thread> discussions = m_discussions;
        discussions.append(thread);
        m_notifier.assign(m_discussions, discussions, Field::discussions);
    }
    // Stores the id as the backend spelled it, since applyDefaultDestination compares it exactly
    // with the listed ids. selectThread would be wrong here, as a changed choice discards the
    // pending send.
    setSelectedThreadId(thread.id);
    return threadId;
}

namespace {

AssetsAPI::SendToAgentRequest handoffRequest(const QString &targetThreadId, const QString &roleId,
    const std::optional<QString> &instruction, const QUuid &clientMessageId)
{
    AssetsAPI::SendToAgentRequest request;
    request.targetThreadId = targetThreadId;
    request.roleId = roleId;
    request.instruction = instruction;
    // Plain 36-character text, without the two braces QUuid adds by default.
    request.clientMessageId = clientMessageId.toString(QUuid::WithoutBraces);
    return request;
}

} // namespace

QCoro::Task<std::optional<AssetHandoffNavigationResult>> AssetHandoffCoordinator::sendToAgent(Snapshot snapshot,
    PendingOperation operation, QString targetThreadId, CancellationToken token)
{
    const std::optional<QString> threadId = text::normalizedUUIDString(targetThreadId);
    const std::optional<QString> assetId = text::normalizedUUIDString(snapshot.context.sourceAssetId);
    if (!threadId || !assetId || !isOperationCurrent(operation.identity, snapshot)) {
        // The text is shown only while the context is current, so a hand-off left behind doesn't
        // put its error into the form of another one.
        if (m_contextSlot.isCurrent(snapshot))
            setErrorMessage(QStringLiteral("The handoff details are no longer valid. Refresh and try again."));
        co_return std::nullopt;
    }
    // Asked again because creating the thread may have taken a while since submit checked. The
    // pending operation stays, so a later submit can still use the created thread.
    if (m_deps.agentSendsBlocked()) {
        setErrorMessage(handoffSendsBlockedText());
        co_return std::nullopt;
    }

    const AssetHandoffOperationIdentity &identity = operation.identity;
    AssetsAPI::SendToAgentRequest request = handoffRequest(*threadId, operation.fingerprint.roleId,
        operation.fingerprint.instruction, identity.clientMessageId);
    const QPointer<AssetHandoffCoordinator> self(this);
    QCoro::Task<AssetsAPI::SendToAgentResponse> sending = m_deps.sendToAgent(*assetId, std::move(request),
        identity.operationId, identity.traceId, snapshot.context.accountUserID, token);
    std::optional<AssetsAPI::SendToAgentResponse> reply;
    std::exception_ptr failure;
    try {
        reply = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // A stale or cancelled send ends without a word; the pending operation
    // stays for a retry with the same identity.
    if (!self || !isOperationCurrent(identity, snapshot) || token.isCancelled())
        co_return std::nullopt;
    if (failure) {
        setErrorMessage(handoffErrorMessage(failure));
        co_return std::nullopt;
    }
    co_return confirm(*reply, snapshot, operation, *threadId);
}

// Turns a reply into the navigation result, or into an error text. On a refusal the pending
// operation is kept, so sending the unchanged form again repeats the same identity.
std::optional<AssetHandoffNavigationResult> AssetHandoffCoordinator::confirm(
    const AssetsAPI::SendToAgentResponse &reply, const Snapshot &snapshot, const PendingOperation &operation,
    const QString &targetThreadId)
{
    if (!confirmsHandoff(reply, snapshot.context.sourceAssetId, targetThreadId, operation.fingerprint.roleId)) {
        setErrorMessage(QStringLiteral("Quorell returned an invalid handoff confirmation. Refresh and try again."));
        return std::nullopt;
    }
    // Listed ids keep their original spelling while targetThreadId is canonical, so each one is
    // normalized for the comparison. A load that finished during the send may have replaced the
    // list, hence the check for a missing thread.
    const auto destination = std::find_if(m_discussions.cbegin(), m_discussions.cend(),
        [&targetThreadId](const Thread &thread) { return text::normalizedUUIDString(thread.id) == targetThreadId; });
    if (destination == m_discussions.cend()) {
        setErrorMessage(QStringLiteral("Quorell returned a thread that isn't available. Refresh and try again."));
        return std::nullopt;
    }
    const AssetHandoffNavigationResult result{.thread = *destination,
        .threadId = targetThreadId,
        .turnId = *text::normalizedUUIDString(reply.turnId),
        .roleId = operation.fingerprint.roleId,
        .turnStatus = reply.turnStatus};
    m_notifier.assign(m_navigationResult, std::optional<AssetHandoffNavigationResult>(result), Field::navigationResult);
    // The operation is done: submitting the same form again gets new ids and so counts as a new
    // hand-off, not as a retry.
    m_pendingOperation.reset();
    return result;
}

void AssetHandoffCoordinator::finishSubmit(const Snapshot &snapshot)
{
    // Once the context has changed, the flag may already stand for a newer send, and clearing it
    // here would let a second submit start beside that one.
    if (m_contextSlot.isUnchangedSince(snapshot))
        setSubmitting(false);
}

} // namespace quorell
