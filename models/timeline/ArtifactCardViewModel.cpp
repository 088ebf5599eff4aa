/*
 * Builds the timeline card for a generated file or a pull request, told apart by whether a pull
 * request reference is given. make() settles name, link and ids first, then picks a set of fixed
 * status texts from what is available, and joins the accessibility label last. The ids found along
 * the way also decide hasOpenAction(). A file without an id gets a local one hashed from its name
 * and link, which identifies the card but does not make the file downloadable.
 */
#include "models/timeline/ArtifactCardViewModel.h"

#include "base/text/Whitespace.h"
#include "models/chat/MessageDetails.h"
#include "models/timeline/StableLocalID.h"

#include <QtCore/QStringList>

#include <utility>

namespace quorell {
namespace {

// This text also feeds the hash in localGeneratedFileId(), so another encoding would change the
// ids of files that have a link.
QString absoluteText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

// Literals: a card's fixed texts share static data, a thread of thousands of
// files allocates none of them.
struct Presentation
{
    QString statusLabel;
    QString stateDetail;
    QString hint;
};

QString unavailableHint()
{
    return QStringLiteral("No open, copy, or share action is available.");
}

QString inlineImageHint()
{
    return QStringLiteral("Image is displayed inline.");
}

Presentation pullRequestPresentation(bool hasSecureUrl)
{
    if (hasSecureUrl)
        return {QStringLiteral("Available"), QStringLiteral("Pull request link available."),
            QStringLiteral("Open, copy link, and share actions are available.")};
    return {QStringLiteral("Unavailable"), QStringLiteral("No pull request link is available."), unavailableHint()};
}

// The inline image is tested first, so an image that also has an artifact id gets the image texts.
Presentation filePresentation(bool hasInlineImage, bool hasArtifactId)
{
    if (hasInlineImage)
        return {QStringLiteral("Available"), QStringLiteral("Image available in this thread."), inlineImageHint()};
    if (hasArtifactId)
        return {QStringLiteral("Available"), QStringLiteral("Available through your authenticated Quorell session."),
            QStringLiteral("Open downloads this file with your authenticated Quorell session.")};
    return {QStringLiteral("Unavailable"),
        QStringLiteral("No safe link is available from current generated-file metadata."), unavailableHint()};
}

} // namespace

ArtifactCardViewModel ArtifactCardViewModel::make(const QString &artifactId, const std::optional<QString> &cardIdentity,
    const QString &name, const std::optional<QUrl> &url, const std::optional<PullRequestRef> &pullRequest,
    const std::optional<QString> &inlineImageFileId)
{
    const bool isPullRequest = pullRequest.has_value();
    ArtifactCardViewModel card;
    card.name = text::trimWhitespaceAndNewlines(name);
    if (card.name.isEmpty())
        card.name = isPullRequest ? QStringLiteral("Pull request") : QStringLiteral("Generated file");
    // From here card.url may be absent although a link was given; the local id below still uses
    // the link as given.
    card.url = GeneratedFile::secureURL(url);

    card.artifactId = text::trimWhitespaceAndNewlines(artifactId);
    // Taken before the fallback fills artifactId, because a local id must not count as one the
    // file can be downloaded by.
    const bool hasArtifactId = !card.artifactId.isEmpty();
    if (!hasArtifactId)
        card.artifactId = localGeneratedFileId(card.name, url);

    // A blank identity counts as none, and the card id then rests on the artifact id, given or
    // local.
    const QString identity = cardIdentity ? text::trimWhitespaceAndNewlines(*cardIdentity) : QString();
    card.id = QStringLiteral("artifact:") + (identity.isEmpty() ? card.artifactId : identity);

    if (inlineImageFileId) {
        const QString trimmed = text::trimWhitespaceAndNewlines(*inlineImageFileId);
        if (!trimmed.isEmpty())
            card.inlineImageFileId = trimmed;
    }
    const bool hasInlineImage = card.inlineImageFileId.has_value();

    Presentation presentation =
        isPullRequest ? pullRequestPresentation(card.url.has_value()) : filePresentation(hasInlineImage, hasArtifactId);
    card.statusLabel = std::move(presentation.statusLabel);
    card.stateDetail = std::move(presentation.stateDetail);
    // The inline image hint wins over the chosen presentation's hint.
    card.accessibilityHint = hasInlineImage ? inlineImageHint() : std::move(presentation.hint);
    card.hasAuthenticatedFileIdentity = !isPullRequest && hasArtifactId;
    // Only a pull request gets a value to copy; a file's link is never offered.
    if (isPullRequest && card.url)
        card.copyValue = absoluteText(*card.url);
    card.pullRequest = pullRequest;

    QStringList labelParts{isPullRequest ? QStringLiteral("Pull request") : QStringLiteral("Generated file"), card.name,
        QStringLiteral("State ") + card.statusLabel};
    if (!isPullRequest)
        labelParts.append(QStringLiteral("Artifact ") + card.artifactId);
    card.accessibilityLabel = labelParts.join(QStringLiteral(". "));
    return card;
}

bool ArtifactCardViewModel::hasOpenAction() const
{
    // A pull request opens through its https link alone, while a file needs a given artifact id or
    // an inline image.
    if (pullRequest)
        return url.has_value();
    return hasAuthenticatedFileIdentity || inlineImageFileId.has_value();
}

QString localGeneratedFileId(const QString &name, const std::optional<QUrl> &url)
{
    // A missing link is passed on as absent, not as an empty text.
    std::optional<QString> link;
    if (url)
        link = absoluteText(*url);
    return stableLocalID(QStringLiteral("local-generated-file"), {name, link});
}

} // namespace quorell
