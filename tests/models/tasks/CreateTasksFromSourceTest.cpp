// The create-tasks exchange on the wire: the request leaves out absent source
// ids, the reply reads its artifacts strictly by kind, and the counts become
// the notice.

#include "models/tasks/CreateTasksFromSource.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;

namespace {

// QJsonObject keeps its keys sorted, so the compact text does not depend on the order of insertion
// and can be compared byte for byte.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The counts are fixed and valid, so whether the reply can be read depends on the artifact passed
// in.
QByteArray replyWithArtifact(const QByteArray &artifactJson)
{
    return R"({"tasks":[)" + artifactJson + R"(],"created_count":1,"existing_count":0})";
}

// Carries the optional fields too, and a payload with nested values, so a field lost in a round
// trip shows up.
const QByteArray fullArtifactJson =
    R"({"id":"a1","wyrle_id":"w1","thread_id":"t1","kind":"decision","title":"Call bank","body":"soon",)"
    R"("status":"open","payload":{"n":1,"list":[true,null]},"schema_version":2,)"
    R"("created_at":"2026-01-02T03:04:05Z","updated_at":"2026-01-03T00:00:00Z"})";

} // namespace

TEST(CreateTasksFromSource, RequestEncodesOnlyPresentSourceIds)
{
    // The draft's id is missing from the expected text: it is local and does not go into the
    // request.
    const CreateTaskDraft task{.id = QUuid::createUuid(),
        .title = QStringLiteral("Call bank"),
        .body = QStringLiteral("soon")};
    EXPECT_EQ(compact(CreateTasksFromSourceRequest{.tasks = {task}}.toJson()),
        QByteArray(R"({"tasks":[{"body":"soon","title":"Call bank"}]})"));
    // An empty task list is still written as [], whereas absent source ids leave no key, as the
    // request above shows.
    EXPECT_EQ(compact(CreateTasksFromSourceRequest{.sourceArtifactId = QStringLiteral("a"),
                  .sourceMessageId = QStringLiteral("m"),
                  .tasks = {}}
                          .toJson()),
        QByteArray(R"({"source_artifact_id":"a","source_message_id":"m","tasks":[]})"));
}

TEST(CreateTasksFromSource, ResponseReadsAndWritesBack)
{
    const auto response = json::decode<CreateTasksFromSourceResponse>(replyWithArtifact(fullArtifactJson));
    // Calling first() needs an element, so an empty list must end the test here.
    ASSERT_EQ(response.tasks.size(), 1);
    const SurfaceArtifact &artifact = response.tasks.first();
    EXPECT_EQ(artifact.kind, SurfaceArtifactKind::decision);
    EXPECT_EQ(artifact.schemaVersion, 2);
    EXPECT_EQ(artifact.createdAt, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // Counts the top-level keys n and list; the two entries inside list do not add to it.
    EXPECT_EQ(artifact.payload.size(), 2);
    EXPECT_EQ(response.createdCount, 1);
    // Compares against the source text, which catches fields dropped on reading. The round trip on
    // the next line could miss those, since both of its sides would lack them.
    EXPECT_EQ(QJsonDocument(response.toJson()), QJsonDocument::fromJson(replyWithArtifact(fullArtifactJson)));
    EXPECT_EQ(json::decode<CreateTasksFromSourceResponse>(json::encode(response)), response);
    // Equal artifacts must hash alike, or a QHash or QSet would fail to find one under an equal
    // key. Decoding again gives a separate object to compare with.
    EXPECT_EQ(qHash(artifact), qHash(json::decode<SurfaceArtifact>(json::encode(artifact))));
}

TEST(CreateTasksFromSource, ArtifactKeysThatDecideDecoding)
{
    // A title may be null and updated_at missing, but payload and created_at must be there, and a
    // null schema_version is no better than a missing one. Kinds are matched in exact case, and an
    // unknown kind fails the reply instead of being skipped.
    const struct
    {
        const char *name;
        QByteArray artifact;
        bool decodes;
    } cases[] = {
        {"minimal, no updated_at, null title",
            R"({"id":"a","kind":"task","title":null,"payload":{},"schema_version":1,"created_at":"2026-01-02T03:04:05Z"})",
            true},
        {"unknown kind",
            R"({"id":"a","kind":"note","payload":{},"schema_version":1,"created_at":"2026-01-02T03:04:05Z"})", false},
        {"kind in another case",
            R"({"id":"a","kind":"Task","payload":{},"schema_version":1,"created_at":"2026-01-02T03:04:05Z"})", false},
        {"missing payload", R"({"id":"a","kind":"task","schema_version":1,"created_at":"2026-01-02T03:04:05Z"})",
            false},
        {"null schema version",
            R"({"id":"a","kind":"task","payload":{},"schema_version":null,"created_at":"2026-01-02T03:04:05Z"})",
            false},
        {"missing created_at", R"({"id":"a","kind":"task","payload":{},"schema_version":1})", false},
    };
    for (const auto &c : cases) {
        bool decoded = true;
        // Only JSONError counts as a refusal. Another exception type leaves the loop and fails the
        // test, so it cannot pass for an expected refusal.
        try {
            json::decode<CreateTasksFromSourceResponse>(replyWithArtifact(c.artifact));
        } catch (const json::JSONError &) {
            decoded = false;
        }
        EXPECT_EQ(decoded, c.decodes) << c.name;
    }
    // The reply has no existing_count, which is not taken as zero.
    EXPECT_THROW(json::decode<CreateTasksFromSourceResponse>(R"({"tasks":[],"created_count":0})"), json::JSONError);
}

TEST(CreateTasksFromSource, SummaryText)
{
    // Created tasks take precedence: with 2 created and 7 existing, the text mentions only the 2.
    // Existing tasks are reported when none were created, in singular or plural but without a
    // number. Negative counts read like zero.
    const struct
    {
        qint64 created;
        qint64 existing;
        const char *text;
    } cases[] = {
        {0, 0, "No tasks created"},
        {0, 1, "Task already exists"},
        {0, 5, "Tasks already exist"},
        {2, 7, "Created 2 tasks"},
        {1, 0, "Created 1 task"},
        {-1, -1, "No tasks created"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CreateTasksFromSourceResponse::summaryText(c.created, c.existing), QString::fromUtf8(c.text))
            << c.created << "," << c.existing;
}
