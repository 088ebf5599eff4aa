// The saved workspace: what a round trip keeps and redacts, the written form,
// the strict reading with its defaults and errors, and which fields equality
// covers.

#include "services/workspace/WorkspaceDiskSnapshot.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/services/workspace/WorkspaceSnapshotSamples.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// The keys a snapshot needs, with extra members spliced in.
QByteArray requiredSnapshotJson(const QByteArray &extra = {})
{
    // The extra text goes in after the last required member and before the closing brace, so it
    // has to begin with its own comma. With none, the result is the smallest snapshot that reads
    // without error.
    return R"({"user_id":"p1","fetched_at":"2025-03-01T09:30:00Z","user":{"id":"p1","email":"a@example.com"},)"
           R"("wyrles":[],"roles_by_wyrle_id":{})"
        + extra + "}";
}

json::JSONError snapshotReadError(const QByteArray &json)
{
    try {
        // The value read is dropped, as only the error matters. Any exception other than a
        // JSONError is not caught here and fails the test.
        json::decode<WorkspaceDiskSnapshot>(json);
    } catch (const json::JSONError &error) {
        return error;
    }
    ADD_FAILURE() << "read without error: " << json.constData();
    // The failure above is recorded without ending the test, so something must be returned; the
    // caller's remaining cases still run.
    return json::JSONError::malformed({});
}

} // namespace

TEST(WorkspaceDiskSnapshot, WritingAndReadingBackKeepsAllButWhatTheDiskNeverHolds)
{
    WorkspaceDiskSnapshot inMemory = test::fullSnapshot();
    // The written form has whole seconds, so these 123 ms are lost on the way and the time read
    // back is exactly 09:30:00.
    inMemory.fetchedAt = inMemory.fetchedAt.addMSecs(123);

    const WorkspaceDiskSnapshot read = json::decode<WorkspaceDiskSnapshot>(json::encode(inMemory.redactedForDisk()));

    // Made anew from the sample rather than from inMemory, so it lacks the extra milliseconds. It
    // then loses what redaction takes away: the model context in both wyrle lists, the system
    // prompt and the scheduled tasks.
    WorkspaceDiskSnapshot expected = test::fullSnapshot();
    expected.wyrles[0].modelContext.reset();
    expected.pendingCreatedWyrles[0].modelContext.reset();
    expected.rolesByWyrleId[QStringLiteral("w1")][0].systemPrompt.reset();
    expected.scheduledTasks.clear();
    EXPECT_TRUE(read == expected);
    EXPECT_EQ(read.fetchedAt, QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));

    // The copy in memory keeps them.
    EXPECT_EQ(inMemory.wyrles[0].modelContext, u8("secret plans"));
    EXPECT_EQ(inMemory.pendingCreatedWyrles[0].modelContext, u8("draft context"));
    EXPECT_EQ(inMemory.rolesByWyrleId[QStringLiteral("w1")][0].systemPrompt, u8("be terse"));
    EXPECT_EQ(inMemory.scheduledTasks.size(), 1);
}

TEST(WorkspaceDiskSnapshot, WritesCompactSortedJsonWithEveryKey)
{
    WorkspaceDiskSnapshot snapshot = test::fullSnapshot();
    const QByteArray written = json::encode(snapshot.redactedForDisk());
    EXPECT_FALSE(written.contains('\n'));
    EXPECT_FALSE(written.contains(": "));
    // The prefix fixes several things at once: keys in name order, w3 before w9 among the deleted
    // ids, and no blanks between tokens.
    EXPECT_TRUE(written.startsWith(R"({"bootstrap_version":3,"deleted_wyrle_ids":["w3","w9"],"fetched_at":)"))
        << written.constData();
    // Redaction leaves two kinds of trace: the scheduled tasks stay as a key with an empty array,
    // while the model context and the system prompt lose their keys altogether.
    EXPECT_TRUE(written.contains(R"("scheduled_tasks":[])"));
    EXPECT_FALSE(written.contains("model_context"));
    EXPECT_FALSE(written.contains("system_prompt"));

    // An unset id leaves its key out, so firebase_user_id is missing from the names below, whereas
    // the emptied set of deleted ids is still written as an empty array.
    snapshot.firebaseUserId.reset();
    snapshot.deletedWyrleIds.clear();
    const QJsonObject object = test::object(json::encode(snapshot));
    // QJsonObject returns its keys sorted, so this shows which keys exist and not the order they
    // were written in; the prefix check above covers the order.
    EXPECT_EQ(object.keys(),
        (QStringList{u8("bootstrap_version"), u8("deleted_wyrle_ids"), u8("fetched_at"), u8("hub_summary_by_wyrle_id"),
            u8("members_by_wyrle_id"), u8("pending_created_wyrles"), u8("provider_accounts"), u8("recent_threads"),
            u8("roles_by_wyrle_id"), u8("scheduled_tasks"), u8("threads_by_wyrle_id"), u8("user"), u8("user_id"),
            u8("wyrles")}));
    EXPECT_EQ(object.value(u8("deleted_wyrle_ids")), QJsonArray());
    // The missing key reads back as unset, so nothing is lost by leaving it out.
    EXPECT_EQ(json::decode<WorkspaceDiskSnapshot>(json::encode(snapshot)).firebaseUserId, std::nullopt);
}

TEST(WorkspaceDiskSnapshot, OptionalKeysReadAsEmptyAndTheVersionAsOne)
{
    // The first round leaves the optional keys out; the second gives them as null and adds an
    // unknown key, which is ignored. Both have to read alike.
    for (const QByteArray &nulls : {QByteArray(),
             QByteArray(R"(,"bootstrap_version":null,"firebase_user_id":null,)"
                        R"("pending_created_wyrles":null,"deleted_wyrle_ids":null,"recent_threads":null,)"
                        R"("threads_by_wyrle_id":null,"members_by_wyrle_id":null,)"
                        R"("provider_accounts":null,"scheduled_tasks":null,)"
                        R"("hub_summary_by_wyrle_id":null,"unknown":{"x":1})")}) {
        SCOPED_TRACE(nulls.constData());
        const auto snapshot = json::decode<WorkspaceDiskSnapshot>(requiredSnapshotJson(nulls));
        // A snapshot without a version counts as version 1, not as the 3 that the full sample
        // carries.
        EXPECT_EQ(snapshot.bootstrapVersion, 1);
        EXPECT_EQ(snapshot.userId, u8("p1"));
        EXPECT_EQ(snapshot.firebaseUserId, std::nullopt);
        EXPECT_EQ(snapshot.user.id, u8("p1"));
        EXPECT_TRUE(snapshot.pendingCreatedWyrles.isEmpty());
        EXPECT_TRUE(snapshot.deletedWyrleIds.isEmpty());
        EXPECT_TRUE(snapshot.recentThreads.isEmpty());
        EXPECT_TRUE(snapshot.threadsByWyrleId.isEmpty());
        EXPECT_TRUE(snapshot.membersByWyrleId.isEmpty());
        EXPECT_TRUE(snapshot.providerAccounts.isEmpty());
        EXPECT_TRUE(snapshot.scheduledTasks.isEmpty());
        EXPECT_TRUE(snapshot.hubSummaryByWyrleId.isEmpty());
    }
    const auto fractional = json::decode<WorkspaceDiskSnapshot>(
        R"({"user_id":"p1","fetched_at":"2025-03-01T09:30:00.123Z","user":{"id":"p1","email":"a@example.com"},)"
        R"("wyrles":[],"roles_by_wyrle_id":{}})");
    // Fractions of a second are accepted on reading, though writing drops them: .123Z becomes 123
    // ms.
    EXPECT_EQ(fractional.fetchedAt, QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0, 123), Qt::UTC));
}

// Having personal_threads at all is enough to refuse a snapshot, whether it is null or an empty
// array. That test comes before the others, so it wins even over a bootstrap_version of the wrong
// type.
TEST(WorkspaceDiskSnapshot, ReadingFailsWholeOnTheFirstBadKey)
{
    const QByteArray user = R"("user":{"id":"p1","email":"a@example.com"})";
    // Many cases hold more than one problem, which pins the order of reading. For example,
    // {"fetched_at":"x"} reports the missing user_id and not the bad date, and a user_id with only
    // wyrles beside it reports fetched_at before user. Moving a key in the reader would change
    // these results.
    const struct
    {
        QByteArray json;
        json::JSONError::Kind kind;
        // Dots join object keys and [n] counts array elements from zero: in ["w1",2] the number 2
        // is at deleted_wyrle_ids[1].
        QString path;
        QString description;
    } cases[] = {
        // Whatever else holds, even before an earlier bad key.
        {requiredSnapshotJson(R"(,"bootstrap_version":2,"personal_threads":null)"), json::JSONError::Kind::invalidValue,
            u8("personal_threads"), u8("Snapshot predates the default wyrle")},
        {R"({"personal_threads":[],"bootstrap_version":"2"})", json::JSONError::Kind::invalidValue,
            u8("personal_threads"), u8("Snapshot predates the default wyrle")},
        {R"({"bootstrap_version":"2"})", json::JSONError::Kind::wrongType, u8("bootstrap_version"), u8("a number")},
        {R"({"fetched_at":"x"})", json::JSONError::Kind::missingKey, u8("user_id"), {}},
        {R"({"user_id":"p1","firebase_user_id":7})", json::JSONError::Kind::wrongType, u8("firebase_user_id"),
            u8("a string")},
        {R"({"user_id":"p1","wyrles":[]})", json::JSONError::Kind::missingKey, u8("fetched_at"), {}},
        {R"({"user_id":"p1","fetched_at":"2025-03-01 09:30",)" + user + "}", json::JSONError::Kind::invalidValue,
            u8("fetched_at"), u8("Cannot decode date from: 2025-03-01 09:30")},
        {R"({"user_id":"p1","fetched_at":"2025-03-01T09:30:00Z","wyrles":[]})", json::JSONError::Kind::missingKey,
            u8("user"), {}},
        {R"({"user_id":"p1","fetched_at":"2025-03-01T09:30:00Z",)" + user + "}", json::JSONError::Kind::missingKey,
            u8("wyrles"), {}},
        {R"({"user_id":"p1","fetched_at":"2025-03-01T09:30:00Z",)" + user + R"(,"wyrles":[]})",
            json::JSONError::Kind::missingKey, u8("roles_by_wyrle_id"), {}},
        {requiredSnapshotJson(R"(,"deleted_wyrle_ids":["w1",2])"), json::JSONError::Kind::wrongType,
            u8("deleted_wyrle_ids[1]"), u8("a string")},
        {requiredSnapshotJson(R"(,"threads_by_wyrle_id":{"w1":[{"id":"t1","user_id":"p1",)"
                              R"("created_at":"2025-03-01T09:30:00Z"},{"id":"t2","user_id":"p1"}]})"),
            json::JSONError::Kind::missingKey, u8("threads_by_wyrle_id.w1[1].created_at"), {}},
        {requiredSnapshotJson(R"(,"hub_summary_by_wyrle_id":{"w1":{"memory_chunk_count":1}})"),
            json::JSONError::Kind::missingKey, u8("hub_summary_by_wyrle_id.w1.pending_proposal_count"), {}},
        {requiredSnapshotJson(R"(,"scheduled_tasks":{})"), json::JSONError::Kind::wrongType, u8("scheduled_tasks"),
            u8("an array")},
    };
    for (const auto &c : cases) {
        // The cases share the checks below, so the trace is what tells which JSON failed.
        SCOPED_TRACE(c.json.constData());
        const json::JSONError error = snapshotReadError(c.json);
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.path(), c.path);
        // An empty description means it is not compared, as in the missing-key cases, where kind
        // and path are enough.
        if (!c.description.isEmpty()) {
            EXPECT_EQ(error.description(), c.description);
        }
    }
}

TEST(WorkspaceDiskSnapshot, EveryFieldTakesPartInEquality)
{
    // The sample has to be full, because the changes below edit first elements, reach through
    // user.settings and remove entries such as w3. With a sparser one, a change could do nothing
    // or touch an element that is not there.
    const WorkspaceDiskSnapshot sample = test::fullSnapshot();
    // Read from text rather than copied, so the comparison is between two values made
    // independently.
    const WorkspaceDiskSnapshot other = json::decode<WorkspaceDiskSnapshot>(test::fullSnapshotJson());
    EXPECT_TRUE(sample == other);
    // Each entry alters one part of the snapshot, some of them deep inside, such as a wyrle's
    // name, so equality has to reach nested values too. A field added to the type needs an entry
    // here, or equality could ignore it unnoticed.
    test::FieldCheck(sample, test::JSONRoundTrip::checked)
        .field("bootstrapVersion", &WorkspaceDiskSnapshot::bootstrapVersion, 2)
        .field("userId", &WorkspaceDiskSnapshot::userId, u8("p2"))
        .field("firebaseUserId", &WorkspaceDiskSnapshot::firebaseUserId, std::nullopt)
        .change("fetchedAt", [](WorkspaceDiskSnapshot &s) { s.fetchedAt = s.fetchedAt.addSecs(1); })
        .change("user.name", [](WorkspaceDiskSnapshot &s) { s.user.name = u8("Grace"); })
        .change("user.settings", [](WorkspaceDiskSnapshot &s) { s.user.settings->hasCompletedOnboarding = false; })
        .change("wyrles", [](WorkspaceDiskSnapshot &s) { s.wyrles[0].name = u8("Other"); })
        .change("pendingCreatedWyrles", [](WorkspaceDiskSnapshot &s) { s.pendingCreatedWyrles.clear(); })
        .change("deletedWyrleIds", [](WorkspaceDiskSnapshot &s) { s.deletedWyrleIds.remove(u8("w3")); })
        .change("recentThreads", [](WorkspaceDiskSnapshot &s) { s.recentThreads[0].title = u8("Other"); })
        .change("rolesByWyrleId", [](WorkspaceDiskSnapshot &s) { s.rolesByWyrleId[u8("w2")] = {}; })
        .change("threadsByWyrleId", [](WorkspaceDiskSnapshot &s) { s.threadsByWyrleId.remove(u8("w2")); })
        .change("membersByWyrleId", [](WorkspaceDiskSnapshot &s) { s.membersByWyrleId[u8("w1")][0].role = u8("x"); })
        .change("providerAccounts", [](WorkspaceDiskSnapshot &s) { s.providerAccounts[0].status = u8("invalid"); })
        .change("scheduledTasks", [](WorkspaceDiskSnapshot &s) { s.scheduledTasks[0].isActive = false; })
        .change("hubSummaryByWyrleId",
            [](WorkspaceDiskSnapshot &s) { s.hubSummaryByWyrleId[u8("w1")].pendingProposalCount = 0; });
}
