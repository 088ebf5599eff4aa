// The shared proposal records: strict reading, writing back what was read,
// and the sentences derived from them.

#include "models/tasks/SharedProposal.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/models/tasks/SharedProposalSamples.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;
using quorell::test::u8;

namespace {

// Status and stage are free text, so unknown or wrongly cased words can be set too. Everything
// else stays as in the sample, which leaves these two words to decide the sentences tested below.
SharedProposal proposalAt(const char *status, const char *stage)
{
    SharedProposal proposal = test::sampleSharedProposal();
    proposal.status = u8(status);
    proposal.stage = u8(stage);
    return proposal;
}

// The user name also serves as the id, so two assignments for one user are identical. No agent
// name or execution status is set here.
SharedProposalAssignment openAssignment(const char *userName, bool agentChosen = false)
{
    SharedProposalAssignment assignment;
    assignment.id = u8(userName);
    assignment.userName = u8(userName);
    assignment.agentChosen = agentChosen;
    return assignment;
}

// Works on its own copy, so one base proposal can serve many cases. The proposal must have
// content, because it is dereferenced without a check.
SharedProposal withAssignments(SharedProposal proposal, QList<SharedProposalAssignment> assignments)
{
    proposal.content->assignments = std::move(assignments);
    return proposal;
}

} // namespace

TEST(SharedProposal, ReadsEveryKeyAndWritesItBack)
{
    const SharedProposal proposal = test::sampleSharedProposal();
    EXPECT_EQ(proposal.lockedVersion, 2);
    EXPECT_EQ(proposal.updatedAt, QDateTime(QDate(2026, 3, 2), QTime(10, 30), Qt::UTC));
    // Only updated_at contains this time, so the replacement leaves the other dates alone. Dates
    // are read with or without a fraction, and .250 must arrive as 250 milliseconds instead of
    // being cut to the second.
    const SharedProposal fractional =
        json::decode<SharedProposal>(QByteArray(test::sharedProposalJson).replace("10:30:00Z", "10:30:00.250Z"));
    EXPECT_EQ(fractional.updatedAt, QDateTime(QDate(2026, 3, 2), QTime(10, 30, 0, 250), Qt::UTC));
    ASSERT_TRUE(proposal.content);
    // value(0) gives a default record when the list is empty, so a lost entry shows as a failed
    // comparison and not as an access out of range.
    EXPECT_EQ(proposal.content->assignments.value(0).agentName, u8("Scout"));
    EXPECT_EQ(proposal.approvers.value(0).finalState, u8("declined"));
    EXPECT_EQ(proposal.viewer.choosableAssignmentIds, QStringList{u8("a1")});
    EXPECT_EQ(json::read<SharedProposal>(proposal.toJson(), json::Location::root()), proposal);

    // Words outside the known ones are kept as sent.
    const SharedProposal odd = proposalAt("on_hold", "review");
    EXPECT_EQ(odd.statusKind(), SharedProposalStatusKind::other);
    EXPECT_EQ(odd.stageKind(), SharedProposalStageKind::other);
    // The kind is derived from the text and the text is what gets written. Writing from the kind
    // would turn "on_hold" into something the sender never sent.
    EXPECT_EQ(odd.toJson().value(u8("status")).toString(), u8("on_hold"));
}

TEST(SharedProposal, OptionalKeysMayBeMissingOrNullAndAreLeftOutWhenAbsent)
{
    // Three keys are removed and one is set to null, so both ways of being absent are covered in a
    // single record.
    QJsonObject object = test::object(test::sharedProposalJson);
    for (const char *key : {"thread_id", "locked_version", "decision_id"})
        object.remove(u8(key));
    object.insert(u8("content"), QJsonValue::Null);
    const SharedProposal proposal = json::read<SharedProposal>(object, json::Location::root());
    EXPECT_EQ(proposal.threadId, std::nullopt);
    EXPECT_EQ(proposal.lockedVersion, std::nullopt);
    EXPECT_EQ(proposal.decisionId, std::nullopt);
    EXPECT_EQ(proposal.content, std::nullopt);
    const QJsonObject written = proposal.toJson();
    // Content came in as null and must not go out as null: an absent value has no key at all.
    for (const char *key : {"thread_id", "locked_version", "decision_id", "content"})
        EXPECT_FALSE(written.contains(u8(key))) << key;
}

TEST(SharedProposal, ARequiredKeyMissingNullOrMistypedFailsTheWholeRecord)
{
    const QByteArray &json = test::sharedProposalJson;
    // Each body has one fault. Renaming a key to "_was" takes it away while the JSON stays well
    // formed, so it is the record that fails and not the parser. A pattern that no longer matches
    // the sample would leave the body readable and fail its case. The date case shows that a day
    // without a time is not accepted.
    const QByteArray cases[] = {
        QByteArray(json).replace(R"("content_available":true,)", ""),
        QByteArray(json).replace(R"("viewer":{)", R"("viewer_was":{)"),
        QByteArray(json).replace(R"("approvers":[)", R"("approvers_was":[)"),
        QByteArray(json).replace(R"("responses":[)", R"("responses_was":[)"),
        QByteArray(json).replace(R"("version":3)", R"("version":"3")"),
        QByteArray(json).replace(R"("author_name":"Ana")", R"("author_name":null)"),
        QByteArray(json).replace(R"("created_at":"2026-03-01T09:00:00Z")", R"("created_at":"2026-03-01")"),
        // One bad nested record fails the proposal.
        QByteArray(json).replace(R"("gate1_state":"approved",)", ""),
        QByteArray(json).replace(R"("agent_chosen":true)", R"("agent_chosen":"yes")"),
        QByteArray(json).replace(R"("can_lock":false,)", ""),
        QByteArray(json).replace(R"("summary":"A week later",)", ""),
    };
    for (const QByteArray &body : cases)
        EXPECT_FALSE(test::reads<SharedProposal>(body)) << body.constData();
}

TEST(SharedProposal, ADateInNeitherFormNamesTheText)
{
    // With its quotes the pattern matches the proposal's own created_at alone; the response was
    // created half an hour later.
    const QByteArray body = QByteArray(test::sharedProposalJson).replace(R"("2026-03-01T09:00:00Z")", R"("yesterday")");
    try {
        json::decode<SharedProposal>(body);
        FAIL() << "decoded";
    } catch (const json::JSONError &error) {
        // The message must carry the offending text itself, so that a failed reply can be traced
        // to its value.
        EXPECT_TRUE(error.message().contains(u8("Cannot decode date from: yesterday")))
            << error.message().toStdString();
    }
}

TEST(SharedProposal, EveryFieldCountsForEqualityAndHash)
{
    using P = SharedProposal;
    // Every replacement differs from the sample, such as version 4 for 3; a value equal to the
    // sample's would be no change. That is why choosableAssignmentIds is cleared while
    // startableAssignmentIds, empty in the sample, is filled. The lambdas use index 0 and reset
    // optionals, so the sample must keep one assignment, approver and response with those keys
    // present. A new field needs its own row here, or leaving it out of the comparison goes
    // unnoticed.
    test::FieldCheck(test::sampleSharedProposal(), test::JSONRoundTrip::checked)
        .field("id", &P::id, u8("p2"))
        .field("wyrleId", &P::wyrleId, u8("w2"))
        .field("threadId", &P::threadId, std::nullopt)
        .field("authorUserId", &P::authorUserId, u8("u9"))
        .field("authorName", &P::authorName, u8("ana"))
        .field("status", &P::status, u8("approved"))
        .field("stage", &P::stage, u8("final"))
        .field("version", &P::version, 4)
        .field("lockedVersion", &P::lockedVersion, std::nullopt)
        .field("discussionAuthorized", &P::discussionAuthorized, false)
        .field("decisionId", &P::decisionId, u8(""))
        .field("createdAt", &P::createdAt, QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC))
        .field("updatedAt", &P::updatedAt, QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC))
        .field("contentAvailable", &P::contentAvailable, false)
        .change("content.title", [](P &p) { p.content->title = u8("Other"); })
        .change("content.summary", [](P &p) { p.content->summary = u8("Other"); })
        .change("content.body", [](P &p) { p.content->body = u8("Other"); })
        .change("assignment.id", [](P &p) { p.content->assignments[0].id = u8("a2"); })
        .change("assignment.userId", [](P &p) { p.content->assignments[0].userId = u8("u3"); })
        .change("assignment.userName", [](P &p) { p.content->assignments[0].userName = u8("Cy"); })
        .change("assignment.responsibility", [](P &p) { p.content->assignments[0].responsibility = u8("x"); })
        .change("assignment.agentChosen", [](P &p) { p.content->assignments[0].agentChosen = false; })
        .change("assignment.agentName", [](P &p) { p.content->assignments[0].agentName.reset(); })
        .change("assignment.executionStatus", [](P &p) { p.content->assignments[0].executionStatus = u8("started"); })
        .change("assignment.taskId", [](P &p) { p.content->assignments[0].taskId.reset(); })
        .change("approver.userId", [](P &p) { p.approvers[0].userId = u8("u3"); })
        .change("approver.name", [](P &p) { p.approvers[0].name = u8("Cy"); })
        .change("approver.isAuthor", [](P &p) { p.approvers[0].isAuthor = true; })
        .change("approver.gate1State", [](P &p) { p.approvers[0].gate1State = u8("declined"); })
        .change("approver.finalState", [](P &p) { p.approvers[0].finalState.reset(); })
        .change("approver.comment", [](P &p) { p.approvers[0].comment = u8(""); })
        .change("response.userId", [](P &p) { p.responses[0].userId = u8("u3"); })
        .change("response.stage", [](P &p) { p.responses[0].stage = u8("final"); })
        .change("response.version", [](P &p) { p.responses[0].version = 2; })
        .change("response.response", [](P &p) { p.responses[0].response = u8("decline"); })
        .change("response.comment", [](P &p) { p.responses[0].comment.reset(); })
        .change("response.createdAt", [](P &p) { p.responses[0].createdAt = p.responses[0].createdAt.addSecs(1); })
        .change("viewer.userId", [](P &p) { p.viewer.userId = u8("u3"); })
        .change("viewer.isAuthor", [](P &p) { p.viewer.isAuthor = false; })
        .change("viewer.canApprove", [](P &p) { p.viewer.canApprove = false; })
        .change("viewer.canRequestChanges", [](P &p) { p.viewer.canRequestChanges = false; })
        .change("viewer.canDecline", [](P &p) { p.viewer.canDecline = false; })
        .change("viewer.canEdit", [](P &p) { p.viewer.canEdit = false; })
        .change("viewer.canLock", [](P &p) { p.viewer.canLock = true; })
        .change("viewer.choosableAssignmentIds", [](P &p) { p.viewer.choosableAssignmentIds.clear(); })
        .change("viewer.canWithdraw", [](P &p) { p.viewer.canWithdraw = false; })
        .change("viewer.canDiscuss", [](P &p) { p.viewer.canDiscuss = false; })
        .change("viewer.startableAssignmentIds", [](P &p) { p.viewer.startableAssignmentIds = {u8("a1")}; });
}

TEST(SharedProposal, PendingAndAgentStartReadTheirKeys)
{
    // A null thread reads as absent, and the key is left out when the record is written.
    const auto pending = json::decode<PendingSharedProposal>(
        R"({"id":"p1","wyrle_id":"w1","thread_id":null,"stage":"final","version":4})");
    EXPECT_EQ(pending.threadId, std::nullopt);
    EXPECT_EQ(pending.version, 4);
    EXPECT_FALSE(pending.toJson().contains(u8("thread_id")));
    // The thread is absent in this record, so its change is to fill it, the reverse of the full
    // proposal's check above.
    test::FieldCheck(pending, test::JSONRoundTrip::checked)
        .field("id", &PendingSharedProposal::id, u8("p2"))
        .field("wyrleId", &PendingSharedProposal::wyrleId, u8("w2"))
        .field("threadId", &PendingSharedProposal::threadId, u8("t1"))
        .field("stage", &PendingSharedProposal::stage, u8("initial"))
        .field("version", &PendingSharedProposal::version, 5);
    EXPECT_FALSE(test::reads<PendingSharedProposal>(R"({"id":"p1","wyrle_id":"w1","stage":"final"})"));

    // Both ids are required: the same reply without its turn fails.
    const auto start = json::decode<SharedProposalAgentStart>(R"({"thread_id":"t9","turn_id":"r9"})");
    EXPECT_EQ(start.threadId, u8("t9"));
    EXPECT_EQ(start.turnId, u8("r9"));
    EXPECT_FALSE(test::reads<SharedProposalAgentStart>(R"({"thread_id":"t9"})"));
}

TEST(SharedProposal, ApproversShareAnIdentityByUser)
{
    SharedProposalApprover first = test::sampleSharedProposal().approvers.value(0);
    SharedProposalApprover second = first;
    // Only the answer changes, so the records differ while their id stays. A list keyed by id can
    // thus follow an approver from one answer to the next.
    second.gate1State = u8("declined");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.id(), second.id());
}

TEST(SharedProposal, StatusTextLetsTheStatusDecideBeforeTheStage)
{
    // The first four rows pair a deciding status with a stage that has a sentence of its own, and
    // the status wins: "approved" with "initial" is approved, not round 1. Any other status, known
    // or not, leaves it to the stage, so "on_hold" with "discussion" reads as in discussion. A
    // stage that is not recognised falls back to the round 1 sentence. Matching is by exact case,
    // so "Approved" with "Final" ends there too.
    const struct
    {
        const char *status;
        const char *stage;
        const char *text;
    } cases[] = {
        {"approved", "initial", "Approved by everyone"},
        {"changes_requested", "final", "Changes requested. Waiting for the author to revise it."},
        {"declined", "discussion", "Declined"},
        {"withdrawn", "final", "Withdrawn by the author"},
        {"pending", "final", "Round 2 of 2. Everyone approves this exact version."},
        {"on_hold", "discussion", "In discussion. The author locks a final version when it is ready."},
        {"pending", "initial", "Round 1 of 2. Everyone approves before the discussion starts."},
        {"on_hold", "review", "Round 1 of 2. Everyone approves before the discussion starts."},
        {"Approved", "Final", "Round 1 of 2. Everyone approves before the discussion starts."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(proposalAt(c.status, c.stage).statusText(), u8(c.text)) << c.status << " " << c.stage;
}

TEST(SharedProposal, AnApproverIsLabelledByTheStateThatCountsNow)
{
    // The final answer is read in the final stage or once the proposal is approved, as the third
    // row shows with its stage still "discussion". Where it is read but absent, the first answer
    // stands: "approved" with no final answer gives "Approved". A word that is unknown, empty or
    // in another case gives "Waiting".
    const struct
    {
        const char *status;
        const char *stage;
        const char *gate1;
        std::optional<const char *> finalState;
        const char *label;
    } cases[] = {
        {"pending", "final", "approved", std::nullopt, "Approved"},
        {"pending", "final", "approved", "changes_requested", "Asked for changes"},
        {"approved", "discussion", "approved", "declined", "Declined"},
        // In discussion and pending, the final answer is not read.
        {"pending", "discussion", "approved", "declined", "Approved"},
        {"pending", "initial", "changes_requested", std::nullopt, "Asked for changes"},
        {"pending", "initial", "maybe", std::nullopt, "Waiting"},
        {"pending", "initial", "", std::nullopt, "Waiting"},
        {"pending", "initial", "Approved", std::nullopt, "Waiting"},
    };
    for (const auto &c : cases) {
        const SharedProposal proposal = proposalAt(c.status, c.stage);
        // A fresh approver has no final answer, so the label rests on the two states set here and
        // on the proposal passed in.
        SharedProposalApprover approver;
        approver.gate1State = u8(c.gate1);
        if (c.finalState)
            approver.finalState = u8(*c.finalState);
        EXPECT_EQ(approver.stateLabel(proposal), u8(c.label)) << c.status << " " << c.stage << " " << c.gate1;
    }
}

TEST(SharedProposal, AgentChoiceNoticeNamesWhoStillChoosesInScalarOrderOnce)
{
    // A proposal sent back for changes still gives the notice while in discussion, so the whole
    // table runs on that status; pending is tried at the end.
    const SharedProposal discussing = proposalAt("changes_requested", "discussion");
    // Names are sorted by code and not by language, which puts "cy" after "Bea". A name held by
    // two open assignments appears once, and an assignment whose agent is chosen adds none. The
    // last row guards the comparison itself: QString stores a character beyond the BMP as two
    // surrogates from U+D800..U+DFFF, so comparing its units would place it before U+E000, while
    // scalar order places it after.
    const struct
    {
        QList<SharedProposalAssignment> assignments;
        // No value means that no notice is expected at all, as when everyone has chosen.
        std::optional<const char *> names;
    } cases[] = {
        {{openAssignment("cy"), openAssignment("Bea"), openAssignment("Al")}, "Al, Bea and cy"},
        {{openAssignment("Bea"), openAssignment("Bea")}, "Bea"},
        {{openAssignment("Bea"), openAssignment("Al")}, "Al and Bea"},
        {{openAssignment("Bea"), openAssignment("Al", true)}, "Bea"},
        {{openAssignment("Bea", true)}, std::nullopt},
        // Beyond the BMP after U+E000..U+FFFF, as scalar order has it.
        {{openAssignment("\xF0\x9F\x98\x80"), openAssignment("\xEE\x80\x80")}, "\xEE\x80\x80 and \xF0\x9F\x98\x80"},
    };
    for (const auto &c : cases) {
        const std::optional<QString> notice = withAssignments(discussing, c.assignments).agentChoiceNotice();
        if (!c.names) {
            EXPECT_EQ(notice, std::nullopt);
            continue;
        }
        EXPECT_EQ(notice,
            u8("Waiting for ") + u8(*c.names)
                + u8(" to choose one of their own agents before the final version can be locked."));
    }

    // The same open assignment is used throughout, so only status and stage decide: the final
    // stage or an approved proposal silences the notice.
    const QList<SharedProposalAssignment> open{openAssignment("Al")};
    EXPECT_EQ(withAssignments(proposalAt("pending", "final"), open).agentChoiceNotice(), std::nullopt);
    EXPECT_EQ(withAssignments(proposalAt("approved", "discussion"), open).agentChoiceNotice(), std::nullopt);
    EXPECT_TRUE(withAssignments(proposalAt("pending", "discussion"), open).agentChoiceNotice());
    // Without content there are no assignments to look through, and the answer is no notice
    // instead of a failed access.
    SharedProposal withoutContent = proposalAt("pending", "discussion");
    withoutContent.content.reset();
    EXPECT_EQ(withoutContent.agentChoiceNotice(), std::nullopt);
}

TEST(SharedProposal, AssignmentLinesTellTheAgentChoiceAndStart)
{
    SharedProposalAssignment assignment = openAssignment("Bo");
    EXPECT_EQ(assignment.agentLine(), u8("Bo hasn't chosen an agent yet."));
    assignment.agentChosen = true;
    EXPECT_EQ(assignment.agentLine(), u8("Bo chose an agent."));
    // The flag is cleared again before the name is set, which shows that a name is enough by
    // itself and takes precedence over "hasn't chosen".
    assignment.agentChosen = false;
    assignment.agentName = u8("Scout");
    EXPECT_EQ(assignment.agentLine(), u8("Bo's agent: Scout"));

    // Only the exact words "started" and "ready" give a line. No status, another word or another
    // case gives none, so a status added by the server later shows nothing instead of a wrong
    // sentence.
    const struct
    {
        std::optional<const char *> status;
        std::optional<const char *> line;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"started", "Bo started their agent."},
        {"ready", "Waiting for Bo to start their agent."},
        {"Started", std::nullopt},
        {"READY", std::nullopt},
        {"queued", std::nullopt},
    };
    for (const auto &c : cases) {
        // The assignment is shared by all rows, so the status is set on every pass, back to absent
        // where the row has none; otherwise the previous row's word would remain.
        assignment.executionStatus = c.status ? std::optional<QString>(u8(*c.status)) : std::nullopt;
        const std::optional<QString> expected = c.line ? std::optional<QString>(u8(*c.line)) : std::nullopt;
        EXPECT_EQ(assignment.startLine(), expected) << c.status.value_or("none");
    }
}
