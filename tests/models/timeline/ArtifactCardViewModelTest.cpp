// Artifact cards: availability through an id, an inline image or an https
// pull request link; identities; and the local id of a file without one.

#include "models/timeline/ArtifactCardViewModel.h"
#include "models/timeline/AssetTimelineCardViewModel.h"

#include "tests/support/FieldCheck.h"

#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>

using namespace quorell;

namespace {

// The links differ in scheme, one http and one https. Tests pass them where the scheme decides the
// result and also where it must make no difference.
const QUrl plainLink(QStringLiteral("http://files.example/report.pdf"));
const QUrl secureLink(QStringLiteral("https://github.com/acme/app/pull/12"));
// Passing this makes a pull request card; std::nullopt in its place makes a generated file card.
const ArtifactCardViewModel::PullRequestRef pr{.repo = QStringLiteral("acme/app"), .number = 12};

// Gives the digest as 64 lower-case hex digits, the form local ids carry, so that expected ids can
// be built from the very bytes they hash.
QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

// A file with an id is opened by that id through the session, so the http link passed beside it
// adds nothing: the card drops it and has nothing to copy. Id and name are trimmed before they go
// into the card id and the spoken label.
TEST(ArtifactCardViewModel, GeneratedFileWithIdIsAvailableThroughTheSession)
{
    const auto card = ArtifactCardViewModel::make(QStringLiteral("  file-1 "), std::nullopt,
        QStringLiteral(" report.pdf "), plainLink, std::nullopt, std::nullopt);
    EXPECT_EQ(card.artifactId, QStringLiteral("file-1"));
    EXPECT_EQ(card.id, QStringLiteral("artifact:file-1"));
    EXPECT_EQ(card.name, QStringLiteral("report.pdf"));
    EXPECT_EQ(card.url, std::nullopt);
    EXPECT_EQ(card.statusLabel, QStringLiteral("Available"));
    EXPECT_EQ(card.stateDetail, QStringLiteral("Available through your authenticated Quorell session."));
    EXPECT_EQ(card.accessibilityHint,
        QStringLiteral("Open downloads this file with your authenticated Quorell session."));
    // The label joins kind, name, state and artifact id, in that order.
    EXPECT_EQ(card.accessibilityLabel, QStringLiteral("Generated file. report.pdf. State Available. Artifact file-1"));
    EXPECT_TRUE(card.hasAuthenticatedFileIdentity);
    EXPECT_TRUE(card.hasOpenAction());
    EXPECT_EQ(card.copyValue, std::nullopt);
}

TEST(ArtifactCardViewModel, ReportedLinkAloneDoesNotMakeAFileAvailable)
{
    // Both schemes must give the same unavailable card: https makes a pull request available, but
    // not a file.
    for (const std::optional<QUrl> &link : {std::optional<QUrl>(plainLink), std::optional<QUrl>(secureLink)}) {
        SCOPED_TRACE(link->toString().toStdString());
        // The id is a space rather than empty, so this also checks that it is trimmed before it
        // counts as missing.
        const auto card = ArtifactCardViewModel::make(QStringLiteral(" "), std::nullopt, QStringLiteral("report.pdf"),
            link, std::nullopt, std::nullopt);
        // The link is refused as a way to open the file, yet it still goes into the hash, so files
        // of one name with different links keep separate ids.
        EXPECT_EQ(card.artifactId, localGeneratedFileId(QStringLiteral("report.pdf"), link));
        EXPECT_TRUE(card.artifactId.startsWith(QStringLiteral("local-generated-file-")));
        EXPECT_EQ(card.statusLabel, QStringLiteral("Unavailable"));
        EXPECT_EQ(card.stateDetail, QStringLiteral("No safe link is available from current generated-file metadata."));
        EXPECT_EQ(card.accessibilityHint, QStringLiteral("No open, copy, or share action is available."));
        EXPECT_FALSE(card.hasAuthenticatedFileIdentity);
        EXPECT_FALSE(card.hasOpenAction());
    }
}

TEST(ArtifactCardViewModel, InlineImageIsAvailableWithoutAnId)
{
    // The card id is built from the identity, stable-7, when there is one; the empty artifact id
    // takes no part in it.
    const auto image = ArtifactCardViewModel::make(QString(), QStringLiteral("stable-7"), QStringLiteral("chart.png"),
        std::nullopt, std::nullopt, QStringLiteral(" img-1 "));
    EXPECT_EQ(image.id, QStringLiteral("artifact:stable-7"));
    EXPECT_EQ(image.inlineImageFileId, QStringLiteral("img-1"));
    EXPECT_EQ(image.statusLabel, QStringLiteral("Available"));
    EXPECT_EQ(image.stateDetail, QStringLiteral("Image available in this thread."));
    EXPECT_EQ(image.accessibilityHint, QStringLiteral("Image is displayed inline."));
    // An inline image can be opened without a file identity, so hasOpenAction() must not be
    // reduced to this flag.
    EXPECT_FALSE(image.hasAuthenticatedFileIdentity);
    EXPECT_TRUE(image.hasOpenAction());

    // A blank inline id counts as none; a blank identity falls back to the id.
    const auto blank = ArtifactCardViewModel::make(QStringLiteral("f2"), QStringLiteral("  "),
        QStringLiteral("chart.png"), std::nullopt, std::nullopt, QStringLiteral(" "));
    EXPECT_EQ(blank.inlineImageFileId, std::nullopt);
    EXPECT_EQ(blank.id, QStringLiteral("artifact:f2"));
    EXPECT_EQ(blank.stateDetail, QStringLiteral("Available through your authenticated Quorell session."));
}

TEST(ArtifactCardViewModel, PullRequestIsAvailableOnlyThroughAnHttpsLink)
{
    // A blank name is replaced by the default of the card's kind, which is why the spoken label
    // below says "Pull request" twice: once for the kind and once for the name.
    const auto secure = ArtifactCardViewModel::make(QStringLiteral("pr-12"), std::nullopt, QStringLiteral("  "),
        secureLink, pr, std::nullopt);
    EXPECT_EQ(secure.name, QStringLiteral("Pull request"));
    EXPECT_EQ(secure.url, secureLink);
    EXPECT_EQ(secure.pullRequest, pr);
    EXPECT_EQ(secure.statusLabel, QStringLiteral("Available"));
    EXPECT_EQ(secure.stateDetail, QStringLiteral("Pull request link available."));
    EXPECT_EQ(secure.accessibilityHint, QStringLiteral("Open, copy link, and share actions are available."));
    EXPECT_EQ(secure.copyValue, QStringLiteral("https://github.com/acme/app/pull/12"));
    // The artifact id is not spoken for a pull request.
    EXPECT_EQ(secure.accessibilityLabel, QStringLiteral("Pull request. Pull request. State Available"));
    EXPECT_FALSE(secure.hasAuthenticatedFileIdentity);
    EXPECT_TRUE(secure.hasOpenAction());

    // QUrl turns the scheme to lower case as it parses, so HTTPS passes as https.
    const auto upper = ArtifactCardViewModel::make(QStringLiteral("pr-12"), std::nullopt, QStringLiteral("Fix"),
        QUrl(QStringLiteral("HTTPS://github.com/acme/app/pull/12")), pr, std::nullopt);
    EXPECT_TRUE(upper.hasOpenAction());

    // The last entry has no scheme at all: QUrl reads it as a relative path, and it is refused
    // like http and ssh.
    for (const char *link : {"http://github.com/acme/app/pull/12", "ssh://git@github.com/acme/app", "github.com/x"}) {
        SCOPED_TRACE(link);
        const auto insecure = ArtifactCardViewModel::make(QStringLiteral("pr-12"), std::nullopt, QStringLiteral("Fix"),
            QUrl(QLatin1String(link)), pr, std::nullopt);
        // A refused link is removed from the card, not kept beside the unavailable state, so there
        // is no text to copy either.
        EXPECT_EQ(insecure.url, std::nullopt);
        EXPECT_EQ(insecure.statusLabel, QStringLiteral("Unavailable"));
        EXPECT_EQ(insecure.stateDetail, QStringLiteral("No pull request link is available."));
        EXPECT_EQ(insecure.accessibilityHint, QStringLiteral("No open, copy, or share action is available."));
        EXPECT_EQ(insecure.copyValue, std::nullopt);
        EXPECT_FALSE(insecure.hasOpenAction());
    }

    // An inline image changes only the hint of a pull request card.
    const auto withImage = ArtifactCardViewModel::make(QStringLiteral("pr-12"), std::nullopt, QStringLiteral("Fix"),
        std::nullopt, pr, QStringLiteral("img"));
    // For a generated file the same image argument gives an available card; here the missing link
    // still decides the state and the open action.
    EXPECT_EQ(withImage.statusLabel, QStringLiteral("Unavailable"));
    EXPECT_EQ(withImage.accessibilityHint, QStringLiteral("Image is displayed inline."));
    EXPECT_FALSE(withImage.hasOpenAction());
}

// The hashed text is a run of type:length:value fields, each closed by a NUL: prefix, component
// count, name and URL. Changing any byte of this layout changes the local ids.
TEST(ArtifactCardViewModel, LocalIdHashesLengthPrefixedFields)
{
    // The size is passed because the text holds NULs, and a plain C string would end at the first.
    // It adds up as 31 + 20 + 11 + 7 = 69, each field with its NUL.
    const QByteArray buffer("prefix:20:local-generated-file\0component-count:1:2\0string:1:a\0nil:0:\0", 69);
    EXPECT_EQ(localGeneratedFileId(QStringLiteral("a"), std::nullopt),
        QStringLiteral("local-generated-file-") + sha256Hex(buffer));

    // Lengths count UTF-8 bytes; the URL is written in its encoded form.
    const QByteArray withUrl = QByteArrayLiteral("prefix:20:local-generated-file") + '\0'
        + QByteArrayLiteral("component-count:1:2") + '\0' + QByteArrayLiteral("string:3:\xc3\xa9t") + '\0'
        + QByteArrayLiteral("string:20:https://x.test/a%20b") + '\0';
    // The accented letter takes two bytes, so the name counts 3; the space becomes %20, so the URL
    // counts 20.
    EXPECT_EQ(localGeneratedFileId(QStringLiteral("\u00e9t"), QUrl(QStringLiteral("https://x.test/a b"))),
        QStringLiteral("local-generated-file-") + sha256Hex(withUrl));
}

TEST(ArtifactCardViewModel, LocalIdIsStableAndTellsFilesApart)
{
    // The blank name is replaced by "Generated file" before hashing, so the id agrees with the
    // name the card shows.
    const QString blankNameNoUrl = ArtifactCardViewModel::make(QString(), std::nullopt, QStringLiteral(" "),
        std::nullopt, std::nullopt, std::nullopt)
                                       .artifactId;
    EXPECT_EQ(blankNameNoUrl, localGeneratedFileId(QStringLiteral("Generated file"), std::nullopt));
    EXPECT_EQ(blankNameNoUrl, localGeneratedFileId(QStringLiteral("Generated file"), std::nullopt));
    EXPECT_NE(blankNameNoUrl,
        localGeneratedFileId(QStringLiteral("Generated file"), QUrl(QStringLiteral("https://a"))));
    EXPECT_NE(localGeneratedFileId(QStringLiteral("x"), QUrl(QStringLiteral("https://a"))),
        localGeneratedFileId(QStringLiteral("x"), QUrl(QStringLiteral("https://b"))));
    // An empty URL is still a URL, not the absent one.
    EXPECT_NE(localGeneratedFileId(QStringLiteral("x"), QUrl()),
        localGeneratedFileId(QStringLiteral("x"), std::nullopt));
    // The prefix with its last hyphen has 21 characters, and a SHA-256 digest in hex has 64.
    EXPECT_EQ(blankNameNoUrl.size(), 21 + 64);
}

TEST(ArtifactCardViewModel, AssetCardsCompareEveryField)
{
    // Designated initialisers must follow the order in which the members are declared, so
    // reordering the card's members breaks the build here.
    test::FieldCheck(AssetTimelineCardViewModel{.id = QStringLiteral("asset:1"),
                         .assetId = QStringLiteral("a1"),
                         .assetType = AssetType{QStringLiteral("deck")},
                         .status = AssetStatus::proposed})
        .field("proposalStatus", &AssetTimelineCardViewModel::proposalStatus, AssetProposalStatus::open)
        .field("laterMessageCount", &AssetTimelineCardViewModel::laterMessageCount, 2);
}
