// The dispatch of tool calls over scripted tools: routing by name, the
// local-tools switch, the shape of failed results, the history entry of
// each call, cancellation, and the per-request state that only the call
// owning a request id clears.

#include "localagent/dispatch/LocalToolDispatcher.h"

#include "base/async/SharedCompletion.h"
#include "tests/localagent/ToolResultRecorder.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QStringList>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quorell::localtooldispatchertest {
namespace {

using test::jsonObject;
using test::compactJson;

const QJsonObject toolsOff{{u"status"_s, u"error"_s}, {u"error"_s, u"Local tools are off on this computer."_s}};

QJsonObject withHint(QJsonObject result)
{
    result.insert(u"recovery_hint"_s, QString(LocalToolDispatcher::recoveryHint));
    return result;
}

// One scripted local tool: what it was asked, and what it answers.
struct ScriptedTool
{
    QList<QJsonObject> calls{};
    QList<std::optional<QString>> userIds{};
    QJsonObject answer{{u"status"_s, u"success"_s}};
    // When set, the tool waits for it before it answers.
    std::optional<SharedCompletion<void>> hold{};
    bool throws = false;
};

QCoro::Task<QJsonObject> runScripted(ScriptedTool &tool)
{
    if (tool.hold) {
        const SharedCompletion<void> hold = *tool.hold;
        co_await hold.wait();
    }
    if (tool.throws)
        throw test::SampleError();
    co_return QJsonObject(tool.answer);
}

class LocalToolDispatcherTest : public ::testing::Test
{
protected:
    LocalToolDispatcher::LocalTool tool(ScriptedTool &script)
    {
        return [&script](QJsonObject arguments, CancellationToken) {
            script.calls.append(arguments);
            return runScripted(script);
        };
    }

    void call(const QString &toolName, QJsonObject arguments = {}, std::optional<QString> userId = std::nullopt,
        CancellationToken token = {}, const QString &requestId = u"req-1"_s)
    {
        test::runTask(
            dispatcher.handleToolCall(requestId, toolName, std::move(arguments), std::move(userId), std::move(token)));
    }

    test::FakeClock clock;
    bool isUserEnabled = true;
    ScriptedTool shell, read, write, list, learn;
    test::ToolResultRecorder recorder;
    QList<QString> inferenceCalls;
    bool inferenceSucceeds = true;
    QList<LocalToolDelegation> history;
    bool historyThrows = false;
    QStringList forgotten;
    LocalToolDispatcher dispatcher{{
        .clock = clock,
        .isUserEnabled = [this] { return isUserEnabled; },
        .tools =
            {
                .shellExecute = tool(shell),
                .readFile = tool(read),
                .writeFile = tool(write),
                .listFiles = tool(list),
                .learnLocalSkill =
                    [this](QJsonObject arguments, std::optional<QString> userId, CancellationToken) {
                        learn.calls.append(arguments);
                        learn.userIds.append(userId);
                        return runScripted(learn);
                    },
            },
        .handleInferenceStream =
            [this](QString requestId, QJsonObject, CancellationToken) {
                inferenceCalls.append(requestId);
                return answer(inferenceSucceeds);
            },
        .sendToolResult = recorder.resultSender(),
        .recordDelegation =
            [this](LocalToolDelegation entry) {
                history.append(entry);
                if (historyThrows)
                    throw test::SampleError();
                return recorded();
            },
        .forgetRequest = [this](const QString &requestId) { forgotten.append(requestId); },
    }};

private:
    static QCoro::Task<bool> answer(bool value) { co_return value; }
    static QCoro::Task<void> recorded() { co_return; }
};

TEST_F(LocalToolDispatcherTest, TheRecoveryHintIsTheFixedText)
{
    EXPECT_EQ(LocalToolDispatcher::recoveryHint.size(), 196);
}

TEST_F(LocalToolDispatcherTest, EachToolNameReachesItsTool)
{
    const QJsonObject arguments = jsonObject(R"({"path":"a.txt"})");
    call(u"shell.execute"_s, arguments);
    call(u"shell.readFile"_s, arguments);
    call(u"shell.writeFile"_s, arguments);
    call(u"shell.listFiles"_s, arguments);
    call(u"agent.learn_local_skill"_s, arguments, u"user-1"_s);
    for (const ScriptedTool *script : {&shell, &read, &write, &list, &learn})
        EXPECT_EQ(script->calls, QList<QJsonObject>{arguments});
    EXPECT_EQ(learn.userIds, QList<std::optional<QString>>{u"user-1"_s});
    EXPECT_EQ(recorder.results().size(), 5);
    for (const test::SentToolMessage &sent : recorder.messages())
        EXPECT_EQ(compactJson(sent.payload), R"({"status":"success"})");
}

TEST_F(LocalToolDispatcherTest, InferenceRunsWithLocalToolsOffAndAnswersForItself)
{
    isUserEnabled = false;
    inferenceSucceeds = false;
    call(u"llm.inference.stream"_s);
    EXPECT_EQ(inferenceCalls, QList<QString>{u"req-1"_s});
    EXPECT_TRUE(recorder.messages().isEmpty());
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().taskType, u"llm.inference.stream"_s);
    EXPECT_FALSE(history.first().success);
    EXPECT_EQ(forgotten, QStringList{u"req-1"_s});
}

TEST_F(LocalToolDispatcherTest, LocalToolsOffRefusesEveryOtherNameWithoutAHint)
{
    isUserEnabled = false;
    call(u"shell.execute"_s, jsonObject(R"({"command":"ls"})"));
    call(u"no.such.tool"_s);
    EXPECT_EQ(recorder.results(), (QList<QJsonObject>{toolsOff, toolsOff}));
    EXPECT_TRUE(shell.calls.isEmpty());
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history.first(),
        (LocalToolDelegation{.fromAgent = u"LocalMacAgent"_s,
            .taskType = u"shell.execute"_s,
            .success = false,
            .latencySeconds = 0,
            .devicePlatform = u"macOS"_s}));
}

TEST_F(LocalToolDispatcherTest, AnUnknownNameIsUnsupportedWithTheHint)
{
    call(u"Shell.Execute"_s);
    call(u"agent.forget"_s);
    EXPECT_EQ(recorder.results(),
        (QList<QJsonObject>{withHint({{u"status"_s, u"error"_s}, {u"error"_s, u"Unsupported tool: Shell.Execute"_s}}),
            withHint({{u"status"_s, u"error"_s}, {u"error"_s, u"Unsupported tool: agent.forget"_s}})}));
    EXPECT_TRUE(shell.calls.isEmpty());
    EXPECT_FALSE(history.first().success);
}

struct ShapingCase
{
    const char *result;
    const char *sent;
    bool success;
};

class LocalToolResultShaping : public ::testing::TestWithParam<ShapingCase>
{};

TEST_P(LocalToolResultShaping, GivesFailedResultsOneShape)
{
    const ShapingCase &c = GetParam();
    const auto [payload, success] = LocalToolDispatcher::shapedLocalResult(jsonObject(c.result));
    QJsonObject expected = jsonObject(c.sent);
    if (!c.success)
        expected = withHint(expected);
    EXPECT_EQ(compactJson(payload), compactJson(expected)) << c.result;
    EXPECT_EQ(success, c.success) << c.result;
}

INSTANTIATE_TEST_SUITE_P(LocalToolDispatcher, LocalToolResultShaping,
    ::testing::Values(
        ShapingCase{R"({"status":"error"})", R"({"status":"error","error":"Unknown local execution error"})", false},
        ShapingCase{R"({"status":"error","error":42})", R"({"status":"error","error":"Unknown local execution error"})",
            false},
        ShapingCase{R"({"status":"error","error":"No access","exit_code":-1,"recovery_hint":"ask someone"})",
            R"({"status":"error","error":"No access","exit_code":-1})", false},
        ShapingCase{R"({"status":"dry_run","command":"ls"})", R"({"status":"dry_run","command":"ls"})", true},
        ShapingCase{R"({"path":"a"})", R"({"path":"a"})", true},
        ShapingCase{R"({"status":5,"error":"x"})", R"({"status":5,"error":"x"})", true},
        ShapingCase{R"({"status":"ERROR","error":"x"})", R"({"status":"ERROR","error":"x"})", true}));

TEST_F(LocalToolDispatcherTest, AFailedToolResultGoesOutShapedAndRecordsAFailure)
{
    read.answer = jsonObject(R"({"status":"error","error":"File not found"})");
    call(u"shell.readFile"_s);
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{withHint(read.answer)});
    ASSERT_EQ(history.size(), 1);
    EXPECT_FALSE(history.first().success);
}

TEST_F(LocalToolDispatcherTest, AToolThatThrowsIsAFailedResult)
{
    list.throws = true;
    call(u"shell.listFiles"_s);
    EXPECT_EQ(recorder.results(),
        QList<QJsonObject>{withHint({{u"status"_s, u"error"_s}, {u"error"_s, test::SampleError().message()}})});
}

TEST_F(LocalToolDispatcherTest, RecordsHowLongTheCallTookUntilItsResultWasHandedOver)
{
    shell.hold = SharedCompletion<void>();
    test::TaskOutcome<void> outcome;
    auto running = test::collect(dispatcher.handleToolCall(u"req-1"_s, u"shell.execute"_s, {}, {}, {}), outcome);
    clock.advance(2500ms);
    shell.hold->finish();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    ASSERT_EQ(history.size(), 1);
    EXPECT_DOUBLE_EQ(history.first().latencySeconds, 2.5);
    EXPECT_TRUE(history.first().success);
}

TEST_F(LocalToolDispatcherTest, ACallCancelledBeforeItStartsOnlyClearsItsState)
{
    CancellationSource cancellation;
    cancellation.cancel();
    call(u"shell.execute"_s, {}, {}, cancellation.token());
    EXPECT_TRUE(shell.calls.isEmpty());
    EXPECT_TRUE(recorder.messages().isEmpty());
    EXPECT_TRUE(history.isEmpty());
    EXPECT_EQ(forgotten, QStringList{u"req-1"_s});
    EXPECT_FALSE(dispatcher.isRunning(u"req-1"_s));
}

TEST_F(LocalToolDispatcherTest, ACallCancelledWhileItRunsSendsNothingButIsRecorded)
{
    write.hold = SharedCompletion<void>();
    CancellationSource cancellation;
    test::TaskOutcome<void> outcome;
    auto running = test::collect(
        dispatcher.handleToolCall(u"req-1"_s, u"shell.writeFile"_s, {}, {}, cancellation.token()), outcome);
    cancellation.cancel();
    write.hold->finish();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_TRUE(recorder.messages().isEmpty());
    EXPECT_EQ(history.size(), 1);
    EXPECT_EQ(forgotten, QStringList{u"req-1"_s});
}

TEST_F(LocalToolDispatcherTest, AHistoryThatCannotBeWrittenStillEndsTheCall)
{
    historyThrows = true;
    call(u"shell.execute"_s);
    EXPECT_EQ(recorder.results().size(), 1);
    EXPECT_EQ(forgotten, QStringList{u"req-1"_s});
    EXPECT_FALSE(dispatcher.isRunning(u"req-1"_s));
}

TEST_F(LocalToolDispatcherTest, OnlyTheCallThatOwnsARequestIdClearsItsState)
{
    shell.hold = SharedCompletion<void>();
    test::TaskOutcome<void> first;
    auto firstRunning = test::collect(dispatcher.handleToolCall(u"req-1"_s, u"shell.execute"_s, {}, {}, {}), first);
    EXPECT_TRUE(dispatcher.isRunning(u"req-1"_s));

    // A second call under the running id is not served and leaves the first one's state alone.
    call(u"shell.readFile"_s);
    EXPECT_TRUE(read.calls.isEmpty());
    EXPECT_TRUE(recorder.messages().isEmpty());
    EXPECT_TRUE(history.isEmpty());
    EXPECT_TRUE(forgotten.isEmpty());

    shell.hold->finish();
    ASSERT_TRUE(test::pumpUntil([&] { return first.done; }));
    EXPECT_EQ(forgotten, QStringList{u"req-1"_s});

    // Once the first call has ended the id is free again.
    call(u"shell.readFile"_s);
    EXPECT_EQ(read.calls.size(), 1);
    EXPECT_EQ(forgotten, (QStringList{u"req-1"_s, u"req-1"_s}));
}

} // namespace
} // namespace quorell::localtooldispatchertest
