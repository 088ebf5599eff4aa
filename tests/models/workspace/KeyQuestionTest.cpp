// Questions put through an access key: the strict record, the answer body
// and reply, how the asking key reads, and what an answer amounts to.

#include "models/workspace/KeyQuestion.h"

#include "base/json/Document.h"
#include "models/activity/AlongsideApprovalsOutcome.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;
using test::reads;
using test::u8;

namespace {

// Turns a null pointer into an absent value and keeps "" as a present, empty string. The outcome
// table below relies on that difference: "Approve" with a null text is an approval, while
// "Approve" with "" is only an answer.
std::optional<QString> keyQuestionText(const char *text)
{
    return text ? std::optional<QString>(u8(text)) : std::nullopt;
}

} // namespace

TEST(KeyQuestion, DecodesAPersonRequestAndLeavesAbsentOptionalsOut)
{
    // Sets context, via_key and agent_name as well as the required keys, so the comparison with
    // the source object fails if decoding or encoding loses one of them.
    const QByteArray full =
        R"({"id":"q1","wyrle_id":"w1","thread_id":"t1","question":"Ship it?",)"
        R"("choices":["Approve","Deny"],"context":"release","via_key":{"label":"CI"},"agent_name":"Bot"})";
    const KeyQuestion question = json::decode<KeyQuestion>(full);
    EXPECT_EQ(question.choices, (QStringList{QStringLiteral("Approve"), QStringLiteral("Deny")}));
    ASSERT_TRUE(question.viaKey);
    EXPECT_EQ(question.viaKey->label, QStringLiteral("CI"));
    EXPECT_EQ(question.toJson(), object(full));

    // Absence comes in two forms here: context and via_key are null, while agent_name is not there
    // at all. Both must read as an empty optional.
    const KeyQuestion bare = json::decode<KeyQuestion>(
        R"({"id":"q2","wyrle_id":"w","thread_id":"t","question":"Why?","choices":[],"context":null,"via_key":null})");
    EXPECT_TRUE(bare.choices.isEmpty()) << "a free question carries no choices";
    EXPECT_FALSE(bare.context);
    EXPECT_FALSE(bare.viaKey);
    EXPECT_FALSE(bare.agentName);
}

TEST(KeyQuestion, FailsWithoutARequiredKeyOrOnAWrongType)
{
    // The first five records each leave out one required key: id, wyrle_id, thread_id, question,
    // choices. The others hold all five but put a wrong type somewhere, including inside choices
    // and inside via_key. A via_key may be absent, yet a string in its place still fails the whole
    // record.
    const char *const cases[] = {
        R"({"wyrle_id":"w","thread_id":"t","question":"Why?","choices":[]})",
        R"({"id":"q","thread_id":"t","question":"Why?","choices":[]})",
        R"({"id":"q","wyrle_id":"w","question":"Why?","choices":[]})",
        R"({"id":"q","wyrle_id":"w","thread_id":"t","choices":[]})",
        R"({"id":"q","wyrle_id":"w","thread_id":"t","question":"Why?"})",
        R"({"id":"q","wyrle_id":"w","thread_id":"t","question":"Why?","choices":null})",
        R"({"id":"q","wyrle_id":"w","thread_id":"t","question":"Why?","choices":["a",1]})",
        R"({"id":"q","wyrle_id":"w","thread_id":"t","question":"Why?","choices":[],"via_key":"CI"})",
        R"({"id":"q","wyrle_id":"w","thread_id":"t","question":"Why?","choices":[],"via_key":{"label":3}})",
    };
    for (const char *json : cases) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(reads<KeyQuestion>(json));
    }
}

TEST(KeyQuestion, AnswerBodyWritesOnlyWhatIsSetAndTheReplyNeedsItsStatus)
{
    EXPECT_EQ(KeyQuestionAnswer{.choice = u8("Approve")}.toJson(), object(R"({"choice":"Approve"})"));
    EXPECT_EQ(KeyQuestionAnswer{.text = u8("because")}.toJson(), object(R"({"text":"because"})"));
    // Presence decides what is written, not content: a text that is set but empty still goes into
    // the body.
    EXPECT_EQ((KeyQuestionAnswer{.choice = u8("Other"), .text = u8("")}.toJson()),
        object(R"({"choice":"Other","text":""})"));
    EXPECT_TRUE(KeyQuestionAnswer{}.toJson().isEmpty());
    EXPECT_EQ(json::decode<KeyQuestionAnswerResult>(R"({"status":"answered"})").status, u8("answered"));
    EXPECT_FALSE(reads<KeyQuestionAnswerResult>(R"({"status":null})"));
    EXPECT_FALSE(reads<KeyQuestionAnswerResult>(R"({})"));
}

TEST(KeyQuestion, ViaKeyDisplayNameQuotesANonEmptyLabel)
{
    // The label is quoted untrimmed, so a single blank counts as a label. An empty label, a key
    // without a label and no key at all share one fallback.
    const struct
    {
        std::optional<MemoryProposalAccessKey> viaKey;
        const char *shown;
    } cases[] = {
        {MemoryProposalAccessKey{.label = u8("Deploy")}, "Key \u201CDeploy\u201D"},
        {MemoryProposalAccessKey{.label = u8(" ")}, "Key \u201C \u201D"},
        {MemoryProposalAccessKey{.label = u8("")}, "An access key"},
        {MemoryProposalAccessKey{}, "An access key"},
        {std::nullopt, "An access key"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        KeyQuestion question;
        question.viaKey = c.viaKey;
        EXPECT_EQ(question.viaKeyDisplayName(), u8(c.shown));
        // The free function sees only the label, so a missing key and a missing label reach it as
        // the same nullopt. It must agree with the method.
        EXPECT_EQ(accessKeyDisplayName(c.viaKey ? c.viaKey->label : std::nullopt), u8(c.shown));
    }
}

TEST(KeyQuestion, AnswerOutcomeApprovesOrDeniesOnlyAPlainApproveDenyChoice)
{
    using Kind = AlongsideApprovalsOutcome::Kind;
    const QStringList approveDeny{u8("Approve"), u8("Deny")};
    // Approved or denied needs choices that are exactly Approve, Deny in that order, a choice
    // equal to one of them including letter case, and no text at all. Swapping the list, adding
    // Later, writing "approve" or passing "" as text each turn the result into answered.
    const struct
    {
        QStringList choices;
        const char *choice;
        const char *text;
        Kind kind;
    } cases[] = {
        {approveDeny, "Approve", nullptr, Kind::approved},
        {approveDeny, "Deny", nullptr, Kind::denied},
        {approveDeny, "Approve", "", Kind::answered},
        {approveDeny, "Deny", "not now", Kind::answered},
        {approveDeny, "approve", nullptr, Kind::answered},
        {approveDeny, "Later", nullptr, Kind::answered},
        {approveDeny, nullptr, nullptr, Kind::answered},
        {approveDeny, nullptr, "ok", Kind::answered},
        {{u8("Deny"), u8("Approve")}, "Deny", nullptr, Kind::answered},
        {{u8("Approve"), u8("Deny"), u8("Later")}, "Approve", nullptr, Kind::answered},
        {{u8("Yes"), u8("No")}, "Yes", nullptr, Kind::answered},
        {{}, nullptr, "free text", Kind::answered},
    };
    for (const auto &c : cases) {
        // Null pointers are replaced before joining, since appending a null char pointer to a
        // std::string is undefined.
        SCOPED_TRACE(c.choices.join(u',').toStdString() + " / " + (c.choice ? c.choice : "<none>") + " / "
            + (c.text ? c.text : "<none>"));
        KeyQuestion question;
        question.choices = c.choices;
        EXPECT_EQ(question.answerOutcome(keyQuestionText(c.choice), keyQuestionText(c.text)),
            AlongsideApprovalsOutcome{.kind = c.kind});
    }
}
