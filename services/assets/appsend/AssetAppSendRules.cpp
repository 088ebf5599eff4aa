/*
 * Holds the decisions of a send that need no coordinator state: how a destination is named, what
 * title goes out, which page or channel stays chosen, whether a download is intact, and which
 * sentence a failure gets. Every function works from its arguments alone, so the coordinator can
 * call them in any phase. The sentences are shown to the user as they stand; where one depends on
 * the app, destinationName supplies the name.
 */
#include "services/assets/appsend/AssetAppSendRules.h"

#include "base/text/Graphemes.h"
#include "base/text/UTF8.h"
#include "base/text/Whitespace.h"
#include "models/assets/AssetAction.h"
#include "models/assets/AssetSendDestination.h"
#include "platform/crypto/SHA256Stream.h"
#include "services/assets/AssetFlowFailure.h"

namespace quorell::appsend {

QString destinationName(AssetSendDestination destination)
{
    switch (destination) {
    case AssetSendDestination::notion:
    case AssetSendDestination::googleDocs:
    case AssetSendDestination::googleSlides:
    case AssetSendDestination::slack:
        return assetSendDestinationName(destination);
    default:
        return AssetAction::sendTo(destination).title();
    }
}

// send treats none as a reason to do nothing, so a new app destination needs its word here as well
// as its name in destinationName.
std::optional<QString> appWord(AssetSendDestination destination)
{
    switch (destination) {
    case AssetSendDestination::notion:
        return QStringLiteral("notion");
    case AssetSendDestination::googleDocs:
        return QStringLiteral("google_docs");
    case AssetSendDestination::googleSlides:
        return QStringLiteral("google_slides");
    default:
        return std::nullopt;
    }
}

QString sentTitle(const QString &assetTitle)
{
    // Trimming comes before cutting, so leading blanks don't use up the limit: three spaces
    // followed by 200 characters keep all 200.
    return text::truncatedToGraphemes(text::trimWhitespaceAndNewlines(assetTitle), titleCharacterLimit);
}

bool matchesChecksum(const QByteArray &bytes, const std::optional<QString> &checksum)
{
    if (!checksum || checksum->isEmpty())
        return true;
    // The comparison is case-sensitive, so a checksum listed in upper-case hex would count as a
    // mismatch.
    return SHA256Stream::hexDigest(bytes) == *checksum;
}

std::optional<QString> chosenId(const std::optional<QString> &current, const QStringList &offeredIds)
{
    // With "b" chosen, a list of a and b keeps "b"; a list holding just c moves the choice to "c";
    // a list of a and c, or an empty one, leaves nothing chosen and the user has to pick.
    if (current && offeredIds.contains(*current))
        return current;
    if (offeredIds.size() == 1)
        return offeredIds.first();
    return std::nullopt;
}

QString couldNotOpenText()
{
    return QStringLiteral("Couldn't open the asset. Check your connection and try again.");
}

QString noDeckSourceText()
{
    return QStringLiteral("This deck has no source Google Slides can take.");
}

QString changedWhileOpeningText()
{
    return QStringLiteral("The asset changed while it opened. Close this and send again.");
}

QString unfitDeckSourceText()
{
    return QStringLiteral("This deck's source isn't one Google Slides can take.");
}

QString notTextFileText(AssetSendDestination destination)
{
    return QStringLiteral("This file isn't text ") + destinationName(destination) + QStringLiteral(" can take.");
}

QString notTextOrMarkdownText(AssetSendDestination destination)
{
    return QStringLiteral("This asset isn't a text or Markdown file ") + destinationName(destination)
        + QStringLiteral(" can take.");
}

QString tooLargeText(AssetSendDestination destination)
{
    return QStringLiteral("This asset is too large to send to ") + destinationName(destination) + QStringLiteral(".");
}

QString draftClosedText()
{
    return QStringLiteral("This draft was closed in Activity. Try again to make a new one.");
}

QString failureText(const std::exception_ptr &error, AssetSendDestination destination)
{
    // The order of the tests decides the sentence. A 409 with a message shows it, while a 409
    // without one falls to the refusal below. A 502 without a message is above 499 and ends at the
    // unknown outcome, as does a failure that carries no HTTP status.
    const AssetFlowFailure failure = AssetFlowFailure::of(error);
    if (failure.kind == AssetFlowFailure::Kind::http) {
        // An empty message would leave the sheet without a reason; it counts as none.
        const bool hasMessage = failure.serverMessage && !failure.serverMessage->isEmpty();
        if ((failure.statusCode == 409 || failure.statusCode == 502) && hasMessage)
            return *failure.serverMessage;
        if (failure.statusCode == 404)
            return QStringLiteral("This asset isn't available any more.");
        if (failure.statusCode <= 499)
            return destinationName(destination) + QStringLiteral(" couldn't be sent to. Try again.");
    }
    // The promise in this text rests on nextSend: once a request went out, the next try repeats it
    // under the same idempotency key.
    return QStringLiteral("Quorell didn't answer, so the copy may or may not have been made. Try Again checks "
                          "first, and doesn't make a second copy.");
}

} // namespace quorell::appsend
