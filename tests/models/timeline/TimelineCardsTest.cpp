// Timeline cards: answered approvals taken by turn, generated files and run
// artifacts as artifact cards.

#include "models/timeline/TimelineCards.h"

#include "models/chat/MessageDetails.h"
#include "models/chat/RunRecords.h"
#include "models/timeline/ChatTimelineEntry.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// The number becomes the last digit of the UUID, so it must be a single digit: eleven zeros and
// one digit fill the twelve places of the last group.
ApprovalRecord cardsApproval(int n, std::optional<QString> turnId)
{
    ApprovalRecord record;
    record.id = QUuid(QStringLiteral("6f1c2a9e-0000-4000-8000-00000000000%1").arg(n));
    record.turnId = std::move(turnId);
    record.subject = QStringLiteral("Deploy %1").arg(n);
    return record;
}

// Works on the entry's own id, whatever kind of card the entry holds.
QStringList cardsIds(const QList<ChatTimelineEntry> &entries)
{
    QStringList ids;
    for (const auto &entry : entries)
        ids.append(entry.id());
    return ids;
}

} // namespace

TEST(TimelineCards, ApprovalsAreTakenOnceByExactTurn)
{
    // Two records share a turn, one has no turn, one belongs to another turn, and the last differs
    // from the first only by a leading blank.
    ApprovalPool pool({cardsApproval(1, QStringLiteral("t1")), cardsApproval(2, std::nullopt),
        cardsApproval(3, QStringLiteral("t2")), cardsApproval(4, QStringLiteral("t1")),
        cardsApproval(5, QStringLiteral(" t1"))});

    // Asking without a turn takes nothing, not even the record that has no turn either. It must
    // also leave the pool as it was, or the later checks would fail.
    EXPECT_TRUE(takeApprovalRecordEntries(std::nullopt, pool).isEmpty());
    // Both records of the turn come out in pool order, with the UUID in capitals and without
    // braces.
    EXPECT_EQ(cardsIds(takeApprovalRecordEntries(QStringLiteral("t1"), pool)),
        (QStringList{QStringLiteral("approval-record:6F1C2A9E-0000-4000-8000-000000000001"),
            QStringLiteral("approval-record:6F1C2A9E-0000-4000-8000-000000000004")}));
    // A second message of the same turn finds nothing left.
    EXPECT_TRUE(takeApprovalRecordEntries(QStringLiteral("t1"), pool).isEmpty());

    QStringList left;
    for (const ApprovalRecord &record : pool.remaining())
        left.append(record.subject);
    // Records that were not taken keep their order. The fifth is among them because turn ids are
    // compared as they are, without trimming.
    EXPECT_EQ(left, (QStringList{QStringLiteral("Deploy 2"), QStringLiteral("Deploy 3"), QStringLiteral("Deploy 5")}));
}

TEST(TimelineCards, GeneratedFilesBecomeCardsNamedByTheirKey)
{
    EXPECT_TRUE(generatedFileCards({}).isEmpty());
    // Covers an image whose id has blanks around it, a file of the default kind, and a file with
    // no id.
    const QList<GeneratedFile> files = {
        GeneratedFile{.id = QStringLiteral(" img1 "),
            .name = QStringLiteral("a.png"),
            .kind = GeneratedFile::Kind::image},
        GeneratedFile{.id = QStringLiteral("doc1"), .name = QStringLiteral("a.pdf")},
        GeneratedFile{.name = QStringLiteral("b.pdf")},
    };
    const auto entries = generatedFileCards(files);
    ASSERT_EQ(entries.size(), 3);
    // A reference is enough here because the entries list outlives it.
    const auto &image = *entries[0].as<ArtifactCardViewModel>();
    EXPECT_EQ(image.id, QStringLiteral("artifact:img1"));
    // The id used to load the picture is trimmed just like the card's own, and only the file of
    // image kind gets one.
    EXPECT_EQ(image.inlineImageFileId, QStringLiteral("img1"));
    const auto &document = *entries[1].as<ArtifactCardViewModel>();
    EXPECT_EQ(document.id, QStringLiteral("artifact:doc1"));
    EXPECT_EQ(document.inlineImageFileId, std::nullopt);
    EXPECT_EQ(document.pullRequest, std::nullopt);
    // Without an id the card gets a locally made one, so it can still be told apart in the
    // timeline.
    EXPECT_TRUE(entries[2].id().startsWith(QStringLiteral("artifact:local-generated-file-")));
}

TEST(TimelineCards, RunArtifactCards)
{
    RunArtifact pr{.artifactId = QStringLiteral(" pr-9 "),
        .kind = QStringLiteral("pull_request"),
        .title = QStringLiteral("Fix login"),
        .name = QStringLiteral("fix"),
        .url = QStringLiteral("https://github.com/acme/app/pull/9")};
    // Copied by value on purpose: the pointer leads into a temporary entry that is gone at the end
    // of this statement, so a reference would dangle.
    const auto card = *runArtifactCard(pr).as<ArtifactCardViewModel>();
    EXPECT_EQ(card.id, QStringLiteral("artifact:pr-9"));
    // With both a title and a name given, the title wins.
    EXPECT_EQ(card.name, QStringLiteral("Fix login"));
    EXPECT_EQ(card.url, QUrl(QStringLiteral("https://github.com/acme/app/pull/9")));
    // Repository and number are read from the path of the address: "/acme/app/pull/9" gives
    // "acme/app" and 9.
    EXPECT_EQ(card.pullRequest, (ArtifactCardViewModel::PullRequestRef{QStringLiteral("acme/app"), 9}));
    EXPECT_EQ(card.inlineImageFileId, std::nullopt);

    // The bracket in the host is never closed, so the address cannot be parsed and the card has
    // none, though the path still looks like a pull request.
    pr.url = QStringLiteral("https://[not a host/pull/9");
    EXPECT_EQ(runArtifactCard(pr).as<ArtifactCardViewModel>()->url, std::nullopt);
    pr.url = std::nullopt;
    // A blank artifact id counts as none, so the card falls back to a local id.
    pr.artifactId = QStringLiteral(" ");
    pr.title = std::nullopt;
    pr.name = std::nullopt;
    const auto unnamed = *runArtifactCard(pr).as<ArtifactCardViewModel>();
    // With title and name both gone, the name comes from the kind.
    EXPECT_EQ(unnamed.name, QStringLiteral("Pull request"));
    EXPECT_EQ(unnamed.pullRequest, std::nullopt);
    EXPECT_TRUE(unnamed.id.startsWith(QStringLiteral("artifact:local-generated-file-")));
}
