/*
 * Turns the failure of a cross-wyrle send into the sentence its sheet shows, and tells apart the
 * errors that count as a definite refusal. A file re-seal failure is looked for first and brings
 * its own text; anything else is classified by AssetFlowFailure and worded by kind, with HTTP
 * failures worded by server message and status. The server's text is only matched against, never
 * shown.
 */
#include "services/assets/crosswyrle/AssetCrossWyrleFailureText.h"

#include "services/assets/AssetFlowFailure.h"
#include "services/encryption/AssetTransferCrypto.h"

#include <optional>

namespace quorell {

namespace {

// Expects a failure of the http kind. The caller has already taken out idempotency conflicts, so a
// 409 here is about the asset, the thread or the key.
QString crossWyrleHttpFailureText(const AssetFlowFailure &failure)
{
    const QString message = failure.serverMessage.value_or(QString());
    switch (failure.statusCode) {
    case 400:
    case 422:
        return QStringLiteral("The details are no longer valid. Refresh and try again.");
    case 404:
        return QStringLiteral("The asset is no longer available.");
    case 409:
        // These are exact matches on the server's wording: if that changes, the case silently
        // falls to the general 409 sentence. A missing message equals none of them.
        if (failure.serverMessage == QLatin1String("Only approved assets can be sent to another wyrle."))
            return QStringLiteral("Only an approved asset can be sent to another wyrle.");
        if (failure.serverMessage == QLatin1String("The destination Discussion is no longer available.")
            || failure.serverMessage == QLatin1String("The destination Discussion is archived."))
            return QStringLiteral("That thread is no longer available. Choose another.");
        // Just the beginning is compared, so whatever the server adds after these words doesn't
        // matter. A missing message was replaced by an empty string, which doesn't match.
        if (message.startsWith(QLatin1String("The other wyrle's key changed")))
            return QStringLiteral("The other wyrle's key changed while the files were copied. Send it again.");
        return QStringLiteral("The send couldn't continue. Try again.");
    default:
        return QStringLiteral("Quorell couldn't send the asset. Try again.");
    }
}

// The re-seal's own failure, when it is one.
std::optional<AssetTransferCrypto::Failure> resealFailure(const std::exception_ptr &error)
{
    // An exception_ptr can be inspected only by rethrowing it, and rethrowing a null one is
    // undefined, hence the test. Every other type is swallowed here and classified by the caller.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AssetTransferCrypto::Failure &failure) {
        return failure;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

// The order matters: the re-seal check runs on the original error, before it is reduced to a
// general kind. Of all the results, only the idempotency conflict sets earlierSendConflicts, which
// lets the sheet tell that case from the others without reading the text.
AssetCrossWyrleFailureText AssetCrossWyrleFailureText::of(const std::exception_ptr &error)
{
    // Its sentences are the ones a copy shows for a file that does not match
    // or does not open.
    if (const std::optional<AssetTransferCrypto::Failure> reseal = resealFailure(error))
        return {.text = reseal->message()};

    const AssetFlowFailure failure = AssetFlowFailure::of(error);
    switch (failure.kind) {
    case AssetFlowFailure::Kind::transport:
        return {
            .text = QStringLiteral("The connection was interrupted. Try again; the copy resumes where it stopped.")};
    case AssetFlowFailure::Kind::http:
        // Tested before the status: a repeat with other instructions may come with any of them.
        if (failure.serverMessage
            && (failure.serverMessage->contains(QLatin1String("Idempotency-Key was already used"))
                || failure.serverMessage->contains(QLatin1String("instructions differ"))))
            return {.text = QStringLiteral("An unfinished send of this asset to this thread used other instructions, "
                                           "and its copy and agent may already be in the other wyrle. Type the "
                                           "instructions as they were to finish it, or send this as a new request, "
                                           "which makes another copy."),
                .earlierSendConflicts = true};
        return {.text = crossWyrleHttpFailureText(failure)};
    case AssetFlowFailure::Kind::signInLost:
        return {.text = QStringLiteral("Your account changed. Close this sheet and send again.")};
    case AssetFlowFailure::Kind::keyUnavailable:
        return {.text = QStringLiteral("The account encryption key is unavailable. Close this sheet and send again.")};
    case AssetFlowFailure::Kind::cancelled:
    // A cancelled send has no wording of its own and gets the general sentence below, so a caller
    // that wants silence after a cancel must check for it first.
    case AssetFlowFailure::Kind::other:
        break;
    }
    return {.text = QStringLiteral("Quorell couldn't send the asset. Try again.")};
}

// Looks at the status alone: a 409 counts whatever its message says, including an idempotency
// conflict. A 500 gives false, since the send may have gone through in part.
bool isDefinitiveCrossWyrleRejection(const std::exception_ptr &error)
{
    const AssetFlowFailure failure = AssetFlowFailure::of(error);
    return failure.isHttpStatus(400) || failure.isHttpStatus(404) || failure.isHttpStatus(409);
}

} // namespace quorell
