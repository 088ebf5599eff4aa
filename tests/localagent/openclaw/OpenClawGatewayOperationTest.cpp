// The gateway requests each OpenClaw mode allows: one table of shapes that
// pass and fail, and the checked operation a passing one becomes.

#include "localagent/openclaw/OpenClawGatewayOperation.h"

#include "tests/localagent/ToolResultRecorder.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::openclawgatewayoperationtest {
namespace {

using test::jsonObject;

// Puts gateway requests to validatedOpenClawGatewayOperation, which takes a mode, the request and
// the session and run it is meant for, and gives a checked operation or nothing. The table asks
// just whether a shape passes, always for session "s-1" and run "run-1". The tests after it look
// at what a passing request turns into, at an empty session or run, and at the list of modes. A
// new mode or parameter needs a row that passes and rows that each break one rule, since a refusal
// does not say which rule it was.
struct OperationCase
{
    // Decides which methods are allowed: the same chat.abort request passes as "openclaw.abort"
    // and fails as "openclaw.run_state" or "openclaw.unknown".
    const char *mode;
    // The request as JSON text, so that a row can hold wrong types, a null or no params at all.
    const char *request;
    bool valid;
};

class OpenClawGatewayOperationCases : public ::testing::TestWithParam<OperationCase>
{};

TEST_P(OpenClawGatewayOperationCases, AllowsOnlyTheShapesOfItsMode)
{
    const OperationCase &c = GetParam();
    // The session and run given here are what the ids inside the request are held against. That is
    // why the rows with "s-2" or "run-2" fail though their shape is right, and why a history
    // request for "run-1" and "run-2" together fails as well.
    const auto operation =
        validatedOpenClawGatewayOperation(QString::fromLatin1(c.mode), jsonObject(c.request), u"s-1"_s, u"run-1"_s);
    // The mode and request are printed because a parameterized test's default name gives just the
    // row's number.
    EXPECT_EQ(operation.has_value(), c.valid) << c.mode << " " << c.request;
}

// Some rows sit right at an edge. Steering history takes a limit from 1 to 100 and up to 65536
// characters, while run state takes a limit of 500 and 0 characters. A wait time may be negative
// but must be a whole number. An agent run may carry unknown keys but not queueMode, even as null;
// steering needs it to be exactly "steer". A preflight needs params that are there and empty.
// includeApprovals must be a real true, not 1, while subscriptionId may be empty.
INSTANTIATE_TEST_SUITE_P(OpenClawGatewayOperation, OpenClawGatewayOperationCases,
    ::testing::Values(OperationCase{"openclaw.preflight", R"({"method":"openclaw.preflight","params":{}})", true},
        OperationCase{"openclaw.preflight", R"({"method":"openclaw.preflight","params":{"x":1}})", false},
        OperationCase{"openclaw.preflight", R"({"method":"openclaw.preflight"})", false},
        OperationCase{"openclaw.preflight", R"({"method":"openclaw.preflight","params":[]})", false},
        OperationCase{"openclaw.agent_run",
            R"({"method":"chat.send","params":{"sessionKey":"s-1","idempotencyKey":"run-1","message":"hi","extra":1}})",
            true},
        OperationCase{"openclaw.agent_run",
            R"({"method":"chat.send","params":{"sessionKey":"s-1","idempotencyKey":"run-1","message":"hi","queueMode":null}})",
            false},
        OperationCase{"openclaw.agent_run",
            R"({"method":"chat.send","params":{"sessionKey":"s-1","idempotencyKey":"run-1","message":""}})", false},
        OperationCase{"openclaw.agent_run",
            R"({"method":"chat.send","params":{"sessionKey":"s-2","idempotencyKey":"run-1","message":"hi"}})", false},
        OperationCase{"openclaw.agent_run",
            R"({"method":"chat.send","params":{"sessionKey":"s-1","idempotencyKey":"run-2","message":"hi"}})", false},
        OperationCase{"openclaw.steer",
            R"({"method":"chat.send","params":{"sessionKey":"s-1","idempotencyKey":"run-1","message":"go","queueMode":"steer"}})",
            true},
        OperationCase{"openclaw.steer",
            R"({"method":"chat.send","params":{"sessionKey":"s-1","idempotencyKey":"run-1","message":"go"}})", false},
        OperationCase{"openclaw.steer",
            R"({"method":"chat.send","params":{"sessionKey":"s-1","idempotencyKey":"run-1","message":"go","queueMode":"Steer"}})",
            false},
        OperationCase{"openclaw.run_state", R"({"method":"agent.wait","params":{"runId":"run-1","timeoutMs":-5}})",
            true},
        OperationCase{"openclaw.run_state", R"({"method":"agent.wait","params":{"runId":"run-1","timeoutMs":1.5}})",
            false},
        OperationCase{"openclaw.run_state", R"({"method":"agent.wait","params":{"runId":"run-1","timeoutMs":true}})",
            false},
        OperationCase{"openclaw.run_state",
            R"({"method":"chat.history","params":{"sessionKey":"s-1","inputRunIds":["run-1"],"limit":500,"maxChars":0}})",
            true},
        OperationCase{"openclaw.run_state",
            R"({"method":"chat.history","params":{"sessionKey":"s-1","inputRunIds":["run-1","run-2"],"limit":5,"maxChars":5}})",
            false},
        OperationCase{"openclaw.run_state",
            R"({"method":"chat.history","params":{"sessionKey":"s-1","inputRunIds":[],"limit":5,"maxChars":5}})",
            false},
        OperationCase{"openclaw.run_state",
            R"({"method":"sessions.messages.subscribe","params":{"key":"s-1","includeApprovals":true,"subscriptionId":""}})",
            true},
        OperationCase{"openclaw.run_state",
            R"({"method":"sessions.messages.subscribe","params":{"key":"s-1","includeApprovals":1,"subscriptionId":"a"}})",
            false},
        OperationCase{"openclaw.run_state", R"({"method":"chat.abort","params":{"sessionKey":"s-1","runId":"run-1"}})",
            false},
        OperationCase{"openclaw.steering_history",
            R"({"method":"chat.history","params":{"sessionKey":"s-1","inputRunIds":["run-1"],"limit":1,"maxChars":65536}})",
            true},
        OperationCase{"openclaw.steering_history",
            R"({"method":"chat.history","params":{"sessionKey":"s-1","inputRunIds":["run-1"],"limit":100,"maxChars":1,"messageId":"m"}})",
            true},
        OperationCase{"openclaw.steering_history",
            R"({"method":"chat.history","params":{"sessionKey":"s-1","inputRunIds":["run-1"],"limit":0,"maxChars":5}})",
            false},
        OperationCase{"openclaw.steering_history",
            R"({"method":"chat.history","params":{"sessionKey":"s-1","inputRunIds":["run-1"],"limit":101,"maxChars":5}})",
            false},
        OperationCase{"openclaw.steering_history",
            R"({"method":"chat.history","params":{"sessionKey":"s-1","inputRunIds":["run-1"],"limit":5,"maxChars":65537}})",
            false},
        OperationCase{"openclaw.steering_history",
            R"({"method":"chat.history","params":{"sessionKey":"s-1","inputRunIds":["run-1"],"limit":5,"maxChars":5,"messageId":7}})",
            false},
        OperationCase{"openclaw.approval.resolve",
            R"({"method":"approval.resolve","params":{"id":"ap-1","kind":"exec","decision":"allow-once"}})", true},
        OperationCase{"openclaw.approval.resolve",
            R"({"method":"approval.resolve","params":{"id":"ap-1","kind":"system-agent","decision":"deny"}})", true},
        OperationCase{"openclaw.approval.resolve",
            R"({"method":"approval.resolve","params":{"id":"","kind":"exec","decision":"deny"}})", false},
        OperationCase{"openclaw.approval.resolve",
            R"({"method":"approval.resolve","params":{"id":"ap-1","kind":"shell","decision":"deny"}})", false},
        OperationCase{"openclaw.approval.resolve",
            R"({"method":"approval.resolve","params":{"id":"ap-1","kind":"exec","decision":"allow"}})", false},
        OperationCase{"openclaw.abort", R"({"method":"chat.abort","params":{"sessionKey":"s-1","runId":"run-1"}})",
            true},
        OperationCase{"openclaw.abort", R"({"method":"chat.send","params":{"sessionKey":"s-1","runId":"run-1"}})",
            false},
        OperationCase{"openclaw.abort", R"({"method":"chat.abort","params":{"sessionKey":"s-1","runId":7}})", false},
        OperationCase{"openclaw.unknown", R"({"method":"chat.abort","params":{"sessionKey":"s-1","runId":"run-1"}})",
            false},
        OperationCase{"openclaw.abort", R"({"method":7,"params":{"sessionKey":"s-1","runId":"run-1"}})", false}));

TEST(OpenClawGatewayOperation, APassingRequestKeepsItsParamsAndTakesTheFlagsOfItsMode)
{
    // Carries an "x" that the mode does not know, to show that the params are passed on whole and
    // not cut down to the known keys.
    const auto run = validatedOpenClawGatewayOperation(u"openclaw.agent_run"_s,
        jsonObject(
            R"({"method":"chat.send","params":{"sessionKey":"s-1","idempotencyKey":"run-1","message":"hi","x":[1]}})"),
        u"s-1"_s, u"run-1"_s);
    ASSERT_TRUE(run);
    // Compares the whole operation, so the fields not named here, approvalId among them, must have
    // kept their defaults.
    EXPECT_EQ(*run,
        (ValidatedOpenClawGatewayOperation{.mode = u"openclaw.agent_run"_s,
            .method = u"chat.send"_s,
            .params = jsonObject(R"({"sessionKey":"s-1","idempotencyKey":"run-1","message":"hi","x":[1]})"),
            .sessionKey = u"s-1"_s,
            .runId = u"run-1"_s,
            .subscribesBeforeRequest = true,
            .observesEvents = true}));

    // "plugin" and "allow-always" are accepted values that the table does not cover.
    const auto resolve = validatedOpenClawGatewayOperation(u"openclaw.approval.resolve"_s,
        jsonObject(R"({"method":"approval.resolve","params":{"id":"ap-9","kind":"plugin","decision":"allow-always"}})"),
        u"s-1"_s, u"run-1"_s);
    ASSERT_TRUE(resolve);
    // The id is taken out of the params into a field of its own, so a caller need not look into
    // the JSON again.
    EXPECT_EQ(resolve->approvalId, std::optional<QString>(u"ap-9"_s));
    // Answering an approval neither subscribes first nor watches events, unlike the agent run
    // above, where both flags are set.
    EXPECT_FALSE(resolve->subscribesBeforeRequest);
    EXPECT_FALSE(resolve->observesEvents);
}

TEST(OpenClawGatewayOperation, NeedsASessionAndARun)
{
    // One good request for all three calls, so the refusals can come only from the empty session
    // or run. Its params name neither, which shows that the arguments are checked for themselves.
    const QJsonObject preflight = jsonObject(R"({"method":"openclaw.preflight","params":{}})");
    EXPECT_TRUE(validatedOpenClawGatewayOperation(u"openclaw.preflight"_s, preflight, u"s"_s, u"r"_s));
    EXPECT_FALSE(validatedOpenClawGatewayOperation(u"openclaw.preflight"_s, preflight, u""_s, u"r"_s));
    EXPECT_FALSE(validatedOpenClawGatewayOperation(u"openclaw.preflight"_s, preflight, u"s"_s, u""_s));
}

TEST(OpenClawGatewayOperation, KnowsTheSevenModesExactly)
{
    // The loop below would also pass over a list that had lost a mode, so the count is held as
    // well.
    EXPECT_EQ(openClawGatewayModes.size(), 7u);
    for (QLatin1StringView mode : openClawGatewayModes)
        EXPECT_TRUE(isOpenClawGatewayMode(QString(mode)));
    // Modes are matched whole and by case: neither another spelling nor a bare prefix will do.
    EXPECT_FALSE(isOpenClawGatewayMode(u"OpenClaw.Steer"_s));
    EXPECT_FALSE(isOpenClawGatewayMode(u"openclaw"_s));
    EXPECT_FALSE(isOpenClawGatewayMode(u"openclaw."_s));
}

} // namespace
} // namespace quorell::openclawgatewayoperationtest
