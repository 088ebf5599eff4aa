/*
 * Builds the send sheet's wording from the destination, the phase and a few values passed in, and
 * keeps no state. Some functions choose a whole text by destination; others join fixed pieces
 * around the app's name. In the switches on the destination, the default branch carries the text
 * for a Google Doc, which Notion shares where it has no case of its own.
 */
#include "viewmodels/assets/send/AssetAppSendTexts.h"

#include "models/assets/Asset.h"
#include "models/assets/AssetLabels.h"
#include "models/workspace/WyrleAppBinding.h"
#include "services/assets/appsend/AssetAppSendRules.h"

namespace quorell::assetappsend {

namespace {

using D = AssetSendDestination;
using Kind = AssetAppSendCoordinator::Phase::Kind;

// Composed texts take the app's name from here. Texts such as disclosureText() spell the name
// inside their literals, so a changed name has to be edited there as well.
QString appSendName(D destination)
{
    return appsend::destinationName(destination);
}

} // namespace

QString sheetTitle(D destination)
{
    return QStringLiteral("Send to ") + appSendName(destination);
}

QString disclosureText(D destination)
{
    switch (destination) {
    case D::notion:
        return QStringLiteral("The page is a copy in Notion, readable by anyone who can open the page it goes under "
                              "there. Later changes to the asset don't reach it, and Quorell can't remove it: remove "
                              "it in Notion.");
    case D::googleSlides:
        return QStringLiteral("The presentation is a copy in your Google Drive, readable by you and anyone you share "
                              "it with there. Later changes to the deck don't reach it, and Quorell can't remove it: "
                              "remove it in Google Drive.");
    case D::slack:
        return QStringLiteral("Posted as you, readable by anyone in the channel. Quorell can't delete it: delete it in "
                              "Slack.");
    // A destination added without its own case would silently get this Google Doc text.
    default:
        return QStringLiteral("The Doc is a copy in your Google Drive, readable by you and anyone you share it with "
                              "there. Later changes to the asset don't reach it, and Quorell can't remove it: remove "
                              "it in Google Drive.");
    }
}

QString contentDescription(D destination, bool postsTitleOnly)
{
    // Starts with a space because it is joined to one of the two Slack openings below. With
    // postsTitleOnly the result begins "The asset's title, not its content, followed by an Open in
    // Quorell link"; the comma that closes the aside belongs to the opening.
    const QString openInQuorell = QStringLiteral(
        " followed by an Open in Quorell link to the asset, which opens only for people who can read it in Quorell.");
    switch (destination) {
    case D::googleSlides:
        return QStringLiteral("These slides, each on the matching Google Slides layout with its text editable, and "
                              "nothing else from Quorell. An image slide keeps its title and caption but not its "
                              "picture: Google Slides takes pictures only from a public link.");
    case D::slack:
        return (postsTitleOnly ? QStringLiteral("The asset's title, not its content,") : QStringLiteral("This text"))
            + openInQuorell;
    // Notion and Google Docs share this text, and postsTitleOnly has no effect on it.
    default:
        return QStringLiteral("This text, as Markdown, and nothing else from Quorell.");
    }
}

QString custodyText(D destination)
{
    // Slack needs a text of its own because the message waits as a draft before it is posted. For
    // the other destinations only the app's name differs.
    if (destination == D::slack)
        return QStringLiteral("Posting makes a Slack draft of this message, kept encrypted under your key until it's "
                              "posted, at most 24 hours, and posts it as you once. Until then it waits in Activity, "
                              "where you can deny it. This asset, and who can read it in Quorell, don't change.");
    return QStringLiteral("Quorell opens the asset as it does whenever you open it, and passes its text to ")
        + appSendName(destination)
        + QStringLiteral(", which keeps a readable copy. Quorell doesn't store the text. This asset, and who can read "
                         "it in Quorell, don't change.");
}

QString accountText(const WyrleAppBinding &binding)
{
    // A missing login counts as an empty one. With the name "Design", the login "jo" gives "Design
    // (jo)", while "Design" or no login gives just "Design". The comparison is case-sensitive, so
    // "design" gives "Design (design)".
    const QString login = binding.externalLogin.value_or(QString());
    if (login.isEmpty() || login == binding.displayName)
        return binding.displayName;
    return binding.displayName + QStringLiteral(" (") + login + QStringLiteral(")");
}

std::optional<QString> landsInText(D destination)
{
    switch (destination) {
    case D::notion:
    case D::slack:
        return std::nullopt;
    case D::googleSlides:
        return QStringLiteral("A new presentation in your My Drive");
    // A new destination that has a picker needs a case above, or the sheet would say that it makes
    // a Doc.
    default:
        return QStringLiteral("A new Doc in your My Drive");
    }
}

QString sourceCaption(const Asset &asset)
{
    // "Approved" is fixed wording and no review state is read here, so the caption holds only for
    // an approved asset.
    return humanizedSnakeCase(asset.type.rawValue) + QStringLiteral(" \u00b7 Approved");
}

QString pageTitle(const QString &title)
{
    // Only a null or empty title is replaced; one made of spaces is returned as it is.
    return title.isEmpty() ? QStringLiteral("Untitled") : title;
}

QString choosePageText()
{
    return QStringLiteral("Choose a page");
}

QString chooseChannelText()
{
    return QStringLiteral("Choose a channel");
}

QString noSharedPageText()
{
    return QStringLiteral("No Notion page is shared with Quorell. Share one in Notion, or choose pages in this wyrle's "
                          "Connections.");
}

QString morePagesText()
{
    // The 100 is part of the sentence and not taken from a constant, so a change to how many pages
    // are listed must be made here too.
    return QStringLiteral("Showing the 100 most recently edited pages shared with Quorell.");
}

QString sendButtonTitle(D destination, Kind phase)
{
    // Tested before the destination, so a failed Slack post also reads "Try Again". An unknown
    // outcome is not a failure here and keeps "Post" or "Send".
    if (phase == Kind::failed)
        return QStringLiteral("Try Again");
    return destination == D::slack ? QStringLiteral("Post") : QStringLiteral("Send");
}

QString sentLabel(D destination)
{
    return QStringLiteral("Sent to ") + appSendName(destination);
}

QString openButtonTitle(D destination)
{
    return QStringLiteral("Open in ") + appSendName(destination);
}

QString sentNote(bool hasLink)
{
    return hasLink ? QStringLiteral("The copy is listed in the asset's Sent To section.")
                   : QStringLiteral("Quorell couldn't list it in the asset's Sent To.");
}

QString unknownLabel(D destination)
{
    return appSendName(destination) + QStringLiteral(" didn't answer");
}

QString unknownFooter(D destination)
{
    return QStringLiteral("The copy may or may not have been made. Look in ") + appSendName(destination)
        + QStringLiteral(" before sending again: a new send can make a second copy.");
}

std::optional<QString> announcement(const AssetAppSendCoordinator::Phase &phase, D destination)
{
    switch (phase.kind) {
    case Kind::loadFailed:
    case Kind::failed:
        // Spoken as it stands, with no app name or prefix added, so the reason must make sense
        // when heard alone.
        return phase.reason;
    case Kind::sent:
        // The full stop is added for speech; the label itself has none.
        return sentLabel(destination) + QStringLiteral(".");
    case Kind::unknown:
        return unknownLabel(destination) + QStringLiteral(". The copy may or may not have been made.");
    // The silent kinds are listed instead of using a default, so a compiler that checks switches
    // over enums can point out a newly added kind.
    case Kind::loading:
    case Kind::ready:
    case Kind::sending:
        return std::nullopt;
    }
    // Reached only for a value outside the kinds above; it gives every path a return.
    return std::nullopt;
}

} // namespace quorell::assetappsend
