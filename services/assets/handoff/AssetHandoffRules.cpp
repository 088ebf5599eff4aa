/*
 * Decides, without any state of its own, which replies a hand-off accepts and which text a failure
 * shows. Ids are compared through their normalized UUID form, so spelling differences that
 * normalizing removes don't matter. The coordinator asks isUsableCreatedDiscussion before it sends
 * to a new thread and confirmsHandoff before it navigates, and handoffErrorMessage turns a failed
 * send into one sentence.
 */
#include "services/assets/handoff/AssetHandoffRules.h"

#include "api/assets/AssetHandoffRecords.h"
#include "base/text/NormalizedUUIDString.h"
#include "models/workspace/Thread.h"
#include "services/assets/AssetFlowFailure.h"
#include "services/assets/handoff/AssetAgentDestinations.h"

namespace quorell {

bool canonicallyEqualIds(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return text::normalizedUUIDString(a) == text::normalizedUUIDString(b);
}

bool isUsableCreatedDiscussion(const Thread &thread, const QString &wyrleId)
{
    return !thread.isArchived && isDiscussionSurface(thread) && thread.wyrleId == wyrleId
        && text::normalizedUUIDString(thread.id);
}

namespace {

// Status and review flag must tell the same story: "approved" with sourceReviewed false is
// refused, and so is a status other than these two, whatever the flag says.
bool handoffSourceAgreesWithReview(const AssetsAPI::SendToAgentResponse &reply)
{
    if (reply.sourceStatus == QLatin1String("approved"))
        return reply.sourceReviewed;
    if (reply.sourceStatus == QLatin1String("proposed"))
        return !reply.sourceReviewed;
    return false;
}

} // namespace

// targetThreadId and roleId must already be in canonical form, since only the reply's side is
// normalized here; a reply id without such a form never equals them. The brief asset and turn ids
// are new to the caller, so they only have to be UUIDs, and confirm relies on that when it
// dereferences the normalized turnId.
bool confirmsHandoff(const AssetsAPI::SendToAgentResponse &reply, const QString &sourceAssetId,
    const QString &targetThreadId, const QString &roleId)
{
    return canonicallyEqualIds(reply.sourceAssetId, sourceAssetId)
        && text::normalizedUUIDString(reply.targetThreadId) == targetThreadId
        && text::normalizedUUIDString(reply.roleId) == roleId && handoffSourceAgreesWithReview(reply)
        && AssetsAPI::SendToAgentResponse::knownTurnStatuses().contains(reply.turnStatus)
        && text::normalizedUUIDString(reply.briefAssetId) && text::normalizedUUIDString(reply.turnId);
}

namespace {

// Conflicts are told apart by the server's message text, so these literals have to follow the
// backend's wording; a conflict that matches none of them gets the general refresh text.
QString handoffConflictMessage(const AssetFlowFailure &failure)
{
    if (failure.hasServerMessage(QStringLiteral("The asset is no longer eligible for handoff."))
        || failure.hasServerMessage(QStringLiteral("Only proposed or approved assets can be sent.")))
        return QStringLiteral("This asset can't be sent to an agent anymore.");
    if (failure.hasServerMessage(QStringLiteral("The thread's agent is still working.")))
        return QStringLiteral("This thread's agent is still working. Start a new thread to send it now, or send it "
                              "again once the agent finishes.");
    return QStringLiteral("The handoff changed. Refresh and try again.");
}

QString handoffHttpMessage(const AssetFlowFailure &failure)
{
    switch (failure.statusCode) {
    case 400:
    case 422:
        return QStringLiteral("The handoff details are no longer valid. Refresh and try again.");
    case 401:
    case 403:
        return QStringLiteral("You no longer have access to this handoff.");
    case 404:
        return QStringLiteral("The asset or thread is no longer available.");
    case 409:
        return handoffConflictMessage(failure);
    // Covers the remaining codes, such as 500, where the outcome of the hand-off is unknown to the
    // app.
    default:
        return QStringLiteral("Quorell could not confirm the handoff. Try again.");
    }
}

} // namespace

QString handoffErrorMessage(const std::exception_ptr &failure)
{
    const AssetFlowFailure kind = AssetFlowFailure::of(failure);
    switch (kind.kind) {
    // A request we aborted ourselves is lost on the way like any other.
    case AssetFlowFailure::Kind::cancelled:
    case AssetFlowFailure::Kind::transport:
        return QStringLiteral("The handoff response was interrupted. Try again.");
    case AssetFlowFailure::Kind::http:
        return handoffHttpMessage(kind);
    case AssetFlowFailure::Kind::signInLost:
        return QStringLiteral("Your account changed. Close this sheet and send again.");
    case AssetFlowFailure::Kind::keyUnavailable:
        return QStringLiteral("The account encryption key is unavailable. Close this sheet and send again.");
    // Leaves the switch for the general text below, which a kind without a case of its own would
    // reach too.
    case AssetFlowFailure::Kind::other:
        break;
    }
    return QStringLiteral("Quorell could not confirm the handoff. Try again.");
}

} // namespace quorell
