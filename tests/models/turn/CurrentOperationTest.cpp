// The one line of what an agent is doing right now.

#include "models/turn/CurrentOperation.h"

#include "models/chat/TurnStateSnapshot.h"
#include "models/turn/TurnRendererState.h"
#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

AnyCodable text(const char *value)
{
    return AnyCodable{u8(value)};
}

AnyCodable list(std::initializer_list<AnyCodable> values)
{
    return AnyCodable{AnyCodable::Array(values)};
}

AnyCodable object(std::initializer_list<std::pair<const char *, AnyCodable>> members)
{
    AnyCodable::Object map;
    for (const auto &[key, value] : members)
        map.insert(u8(key), value);
    return AnyCodable{map};
}

HermesRunTimelineEvent timelineMessage(const char *message)
{
    return HermesRunTimelineEvent{.id = u8("e"), .event = u8("progress"), .message = u8(message)};
}

} // namespace

TEST(CurrentOperation, PrecedenceOfTheRules)
{
    TurnStateInner state;
    state.scratchpad = u8("first idea\n  second idea  \n\n");
    EXPECT_EQ(currentOperationText(state, u8("running")), u8("Thinking: second idea"));

    state.tasks = {AgentTask{u8("1"), u8("Done already"), true}, AgentTask{u8("2"), u8(" Write tests "), false}};
    EXPECT_EQ(currentOperationText(state, u8("running")), u8("Working on: Write tests"));

    state.answer = u8(" \n ");
    EXPECT_EQ(currentOperationText(state, u8("running")), u8("Working on: Write tests"));
    state.answer = u8("Partial answer");
    EXPECT_EQ(currentOperationText(state, u8("running")), u8("Finalizing response"));

    state.debugTimeline = {timelineMessage("Cloned the repo"), timelineMessage("  The Agent is working...  ")};
    EXPECT_EQ(currentOperationText(state, u8("running")), u8("Cloned the repo"));

    state.runStatusMessage = u8("Hermes is running\u2026");
    EXPECT_EQ(currentOperationText(state, u8("running")), u8("Cloned the repo"));
    state.runStatusMessage = u8("Installing packages");
    EXPECT_EQ(currentOperationText(state, u8("running")), u8("Installing packages"));

    state.toolsInProgress.insert(u8("web_fetch"), AnyCodable{});
    EXPECT_EQ(currentOperationText(state, u8("running")), u8("Searching web"));

    state.clarificationQuestion = u8("  Which branch?  ");
    EXPECT_EQ(currentOperationText(state, u8("running")), u8("Needs response: Which branch?"));

    state.approvalRequest = HermesApprovalRequest{.id = u8("a"), .title = u8("OK?")};
    EXPECT_EQ(currentOperationText(state, u8("running")), u8("Waiting for approval"));
}

TEST(CurrentOperation, WaitingForRunConfirmation)
{
    const TurnStateInner empty;
    for (const char *status : {"Sending", "connecting", " starting "})
        EXPECT_EQ(currentOperationText(empty, u8(status)), u8("Waiting for run confirmation\u2026")) << status;
    EXPECT_EQ(currentOperationText(empty, u8("pending")), std::nullopt);
    EXPECT_EQ(currentOperationText(empty, u8("")), std::nullopt);
}

TEST(CurrentOperation, OnlyTheFirstOpenTaskCounts)
{
    EXPECT_EQ(workingOnTaskText({AgentTask{u8("1"), u8("  "), false}, AgentTask{u8("2"), u8("Later"), false}}),
        std::nullopt);
    EXPECT_EQ(workingOnTaskText({AgentTask{u8("1"), u8("Done"), true}}), std::nullopt);
}

TEST(CurrentOperation, ToolLines)
{
    struct Case
    {
        const char *tool;
        AnyCodable details;
        const char *line;
    };
    const Case cases[] = {
        {"Bash", object({{"command", list({text(" git "), AnyCodable{qint64(3)}, text("status"), text(" ")})}}),
            "Running shell command: git status"},
        // A blank string ends the search.
        {"terminal", object({{"cmd", text("  ")}, {"args", text("ls")}}), "Running shell command"},
        {"run_shell", object({{"argv", list({})}, {"args", list({text("make")})}}), "Running shell command: make"},
        {"bash", text("echo API_TOKEN=abc"), "Running shell command: echo API_TOKEN=[redacted]"},
        {"bash", AnyCodable{qint64(4)}, "Running shell command"},
        // "file" and "search" both match: search comes first.
        {"file_search", object({}), "Searching files"},
        {"grep", object({{"pattern", text("TODO")}}), "Searching files: TODO"},
        {"read_file", object({{"path", text("/home/me/notes.txt")}}), "Reading file: ~/\u2026"},
        {"FileReader", object({{"filename", text("src/a/b.cpp")}}), "Reading file: \u2026/b.cpp"},
        {"browser_open", object({}), "Using browser"},
        {"web", object({}), "Searching web"},
        {"create_pull-request", object({}), "Using tool: create pull request"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool);
        EXPECT_EQ(toolOperationText({{u8(c.tool), c.details}}), u8(c.line));
    }
    EXPECT_EQ(toolOperationText({}), std::nullopt);
}

TEST(CurrentOperation, TheSmallestToolNameWins)
{
    const QMap<QString, AnyCodable> tools = {
        {u8("bash"), object({{"command", text("rm -rf build")}})},
        {u8("apply_patch-v2"), object({})},
    };
    EXPECT_EQ(toolOperationText(tools), u8("Using tool: apply patch v2"));
}

TEST(CurrentOperation, UsingToolNames)
{
    EXPECT_EQ(usingToolText(u8("")), u8("Using a tool"));
    EXPECT_EQ(usingToolText(u8("   ")), u8("Using tool: agent runtime"));
    EXPECT_EQ(usingToolText(u8(" web__search ")), u8("Using tool: web search"));
}

TEST(CurrentOperation, GenericPhrasesAreSkipped)
{
    for (const char *phrase :
        {"Hermes is running", "THE AGENT IS WORKING\u2026", "  working on this!!", "agent is working."})
        EXPECT_TRUE(isGenericProgressPhrase(u8(phrase))) << phrase;
    EXPECT_FALSE(isGenericProgressPhrase(u8("agent is working hard")));
    EXPECT_EQ(meaningfulRunMessage(u8("Waiting for first tool update..."), 96), std::nullopt);
    EXPECT_EQ(meaningfulRunMessage(u8("  "), 96), std::nullopt);
    EXPECT_EQ(latestTimelineMessage({timelineMessage("Step one"), timelineMessage(" ")}), u8("Step one"));
}

TEST(CurrentOperation, RendererStateUsesTheSameRulesWithoutTools)
{
    TurnRendererState state = TurnRendererState::initial();
    EXPECT_EQ(operationText(state), std::nullopt);
    state.planning = u8("Look at the logs");
    EXPECT_EQ(operationText(state), u8("Thinking: Look at the logs"));
    state.status = u8("starting");
    state.planning.clear();
    EXPECT_EQ(operationText(state), u8("Waiting for run confirmation\u2026"));
    state.approvalRequest = HermesApprovalRequest{.id = u8("a"), .title = u8("OK?")};
    state.clarificationQuestion = u8("Which?");
    EXPECT_EQ(operationText(state), u8("Waiting for approval"));
}
