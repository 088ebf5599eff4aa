// Approval requests, artifacts and run timeline events inside a turn state.

#include "models/chat/RunRecords.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// Lets a test pass a plain literal. A refused document throws JSONError through here, which the
// EXPECT_THROW lines rely on.
template <typename T>
T decoded(const char *json)
{
    return json::decode<T>(QByteArray(json));
}

} // namespace

TEST(RunRecords, ApprovalRequestEvidenceVersionIsReadTolerantly)
{
    struct Case
    {
        const char *value;
        std::optional<qint64> version;
    };
    // Only a whole number above zero is kept. Zero, negatives, fractions and a quoted 7 read as
    // absent, and the request itself still decodes.
    const Case cases[] = {
        {"7", 7},
        {"0", std::nullopt},
        {"-3", std::nullopt},
        {"\"7\"", std::nullopt},
        {"null", std::nullopt},
        {"7.5", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // The value is spliced in as raw JSON, so a case can supply any type, quoted text
        // included.
        const QByteArray json =
            QByteArray(R"({"approval_id":"a1","title":"Run it?","evidence_version":)") + c.value + '}';
        EXPECT_EQ(json::decode<HermesApprovalRequest>(json).evidenceVersion, c.version);
    }
}

TEST(RunRecords, ApprovalRequestDefaultsAndFailures)
{
    // A kind of the wrong type reads as absent here, whereas a wrong run_id below fails the whole
    // request.
    const auto request = decoded<HermesApprovalRequest>(R"({"approval_id":"a1","title":"Run it?","kind":5})");
    EXPECT_EQ(request.id, u8("a1"));
    EXPECT_EQ(request.kind, std::nullopt);
    EXPECT_TRUE(request.actions.isEmpty());
    EXPECT_FALSE(request.detailsMissing);
    EXPECT_FALSE(request.isConsumed);
    // Flags and the action list are always written back.
    const QJsonObject written = request.toJson();
    EXPECT_EQ(written.value(QLatin1String("actions")), QJsonValue(QJsonArray()));
    EXPECT_EQ(written.value(QLatin1String("consumed")), QJsonValue(false));
    EXPECT_FALSE(written.contains(QLatin1String("kind")));
    EXPECT_EQ(json::decode<HermesApprovalRequest>(json::encode(request)), request);

    // These members are strict: a flag must be a boolean, ids must be text, actions must be a
    // list, and approval_id must be there. Each body breaks one of these rules.
    for (const char *bad : {R"({"approval_id":"a1","title":"t","consumed":"yes"})", R"({"approval_id":1,"title":"t"})",
             R"({"title":"t"})", R"({"approval_id":"a1","title":"t","actions":"approve"})",
             R"({"approval_id":"a1","title":"t","run_id":3})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decoded<HermesApprovalRequest>(bad), json::JSONError);
    }
}

TEST(RunRecords, ApprovalRequestRoundTrips)
{
    // Both flags and the optional members are set away from their defaults, so a key lost in
    // writing or reading shows as a difference.
    const HermesApprovalRequest request{
        .id = u8("a1"),
        .runId = u8("r1"),
        .evidenceVersion = 3,
        .title = u8("Deploy?"),
        .description = u8("Pushes to prod"),
        .toolName = u8("shell"),
        .detailsMissing = true,
        .actions = {u8("approve"), u8("deny")},
        .kind = u8("command"),
        .isConsumed = true,
    };
    EXPECT_EQ(json::decode<HermesApprovalRequest>(json::encode(request)), request);
}

TEST(RunRecords, TimelineTimestampIsKeptAsText)
{
    struct Case
    {
        const char *value;
        std::optional<const char *> text;
    };
    // Numbers turn into plain decimal text: 1773144000123 keeps all its digits with no exponent,
    // and 0.25 its leading zero. A boolean, null or object leaves the timestamp absent without
    // failing the event.
    const Case cases[] = {
        {"\"2026-03-10T12:00:00Z\"", "2026-03-10T12:00:00Z"},
        {"1773144000123", "1773144000123"},
        {"1773144000.5", "1773144000.5"},
        {"0.25", "0.25"},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"{}", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const QByteArray json = QByteArray(R"({"id":"e1","event":"run.progress","timestamp":)") + c.value + '}';
        const auto event = json::decode<HermesRunTimelineEvent>(json);
        // The first branch must already be an optional, since a bare QString and nullopt have no
        // common type.
        EXPECT_EQ(event.timestamp, c.text ? std::optional<QString>(u8(*c.text)) : std::nullopt);
        // Encoding and decoding again must give an equal event, also where the timestamp began as
        // a number.
        EXPECT_EQ(json::decode<HermesRunTimelineEvent>(json::encode(event)), event);
    }
    // The leniency is for the timestamp; a message or id of the wrong type throws.
    EXPECT_THROW(decoded<HermesRunTimelineEvent>(R"({"id":"e1","event":"x","message":4})"), json::JSONError);
    EXPECT_THROW(decoded<HermesRunTimelineEvent>(R"({"id":2,"event":"x"})"), json::JSONError);
}

// Both getters trim what they pick and treat blank text as absent. displayTitle() tries the name
// and then the title, displayName() the reverse; after that come "PR #" with the number and
// finally "Pull request".
TEST(RunRecords, ArtifactTitles)
{
    struct Case
    {
        std::optional<const char *> name;
        std::optional<const char *> title;
        std::optional<qint64> number;
        const char *shown;
        // The timeline's name: the title first.
        const char *named;
    };
    // In the second row the title is a single space, so displayName() passes over it and both
    // getters give the trimmed "Fix login".
    const Case cases[] = {
        {"  Fix login ", "Other", 3, "Fix login", "Other"},
        {"  Fix login ", " ", 3, "Fix login", "Fix login"},
        {"   ", std::nullopt, 12, "PR #12", "PR #12"},
        {std::nullopt, " Title\n", std::nullopt, "Title", "Title"},
        {std::nullopt, std::nullopt, std::nullopt, "Pull request", "Pull request"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        const RunArtifact artifact{
            .artifactId = u8("x"),
            .kind = u8("pull_request"),
            .title = c.title ? std::optional(u8(*c.title)) : std::nullopt,
            .name = c.name ? std::optional(u8(*c.name)) : std::nullopt,
            .number = c.number,
        };
        EXPECT_EQ(artifact.displayTitle(), u8(c.shown));
        EXPECT_EQ(artifact.displayName(), u8(c.named));
    }
}

TEST(RunRecords, ArtifactDecodingRefusesWrongTypes)
{
    // A null title reads as absent rather than as a wrong type.
    const auto artifact =
        decoded<RunArtifact>(R"({"artifact_id":"x","kind":"pull_request","number":4,"repo":"o/r","title":null})");
    EXPECT_EQ(artifact.number, 4);
    EXPECT_EQ(artifact.title, std::nullopt);
    EXPECT_EQ(json::decode<RunArtifact>(json::encode(artifact)), artifact);
    // A quoted number fails the artifact, unlike the evidence version of an approval request,
    // which would just be dropped.
    EXPECT_THROW(decoded<RunArtifact>(R"({"artifact_id":"x","kind":"k","number":"4"})"), json::JSONError);
    EXPECT_THROW(decoded<RunArtifact>(R"({"artifact_id":"x"})"), json::JSONError);
}

// For the kind pull_request, a repository and number together give the reference directly;
// otherwise the address is parsed. A commit with both gets none, so the kind matters on the direct
// route, while a link can still qualify by its address.
TEST(RunRecords, PullRequestReference)
{
    struct Case
    {
        const char *kind;
        std::optional<const char *> url;
        std::optional<const char *> repo;
        std::optional<qint64> number;
        std::optional<PullRequestReference> reference;
    };
    const PullRequestReference fromUrl{u8("acme/app"), 42};
    // The address must be https on github.com, letter case and a leading www aside, with a path of
    // exactly owner, repository, "pull" and number. A trailing "/files" or a number like 4x2 gives
    // no reference.
    const Case cases[] = {
        {"pull_request", std::nullopt, "o/r", 7, PullRequestReference{u8("o/r"), 7}},
        // A repository without a number: both come from the address.
        {"pull_request", "https://github.com/acme/app/pull/42", "o/r", std::nullopt, fromUrl},
        {"link", "https://www.GitHub.com/acme/app/pull/42", std::nullopt, std::nullopt, fromUrl},
        {"link", "https://github.com/acme/app/pull/42/files", std::nullopt, std::nullopt, std::nullopt},
        {"link", "http://github.com/acme/app/pull/42", std::nullopt, std::nullopt, std::nullopt},
        {"link", "https://gitlab.com/acme/app/pull/42", std::nullopt, std::nullopt, std::nullopt},
        {"link", "https://github.com/acme/app/pull/4x2", std::nullopt, std::nullopt, std::nullopt},
        {"link", "https://github.com/acme/app/issues/42", std::nullopt, std::nullopt, std::nullopt},
        {"commit", std::nullopt, "o/r", 7, std::nullopt},
        {"pull_request", std::nullopt, std::nullopt, 7, std::nullopt},
    };
    for (const Case &c : cases) {
        // Rows without an address are traced by their kind instead.
        SCOPED_TRACE(c.url.value_or(c.kind));
        const RunArtifact artifact{
            .artifactId = u8("x"),
            .kind = u8(c.kind),
            .url = c.url ? std::optional(u8(*c.url)) : std::nullopt,
            .number = c.number,
            .repo = c.repo ? std::optional(u8(*c.repo)) : std::nullopt,
        };
        EXPECT_EQ(artifact.pullRequestReference(), c.reference);
    }
    // The number is read as a signed integer, so "+5" gives 5. One too large for 64 bits gives no
    // reference instead of a wrapped value.
    EXPECT_EQ(gitHubPullRequestReference(u8("https://github.com/a/b/pull/+5")), (PullRequestReference{u8("a/b"), 5}));
    EXPECT_EQ(gitHubPullRequestReference(u8("https://github.com/a/b/pull/99999999999999999999")), std::nullopt);
    EXPECT_EQ(gitHubPullRequestReference(u8("not a url")), std::nullopt);
}
