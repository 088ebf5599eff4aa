// The runtimes' stand-in answers every call at once, with a text that says
// what is missing, so that no call of the backend waits in vain.

#include "tests/localagent/UnavailableRuntimeRoutes.h"

#include "tests/localagent/ToolResultRecorder.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::unavailableruntimeroutestest {
namespace {

// Builds the expected object by hand instead of calling ToolCallArguments::errorResult, so a
// change to that shape fails the test rather than passing on both sides.
QJsonObject errorResult(const QString &message)
{
    return {{u"status"_s, u"error"_s}, {u"error"_s, message}};
}

// Each task runs to its end before the next call is made, so the recorder's order is the order of
// the calls and can be compared as a list.
TEST(UnavailableRuntimeRoutes, AnswersEveryCallThatItsRuntimeIsMissing)
{
    test::ToolResultRecorder recorder;
    UnavailableRuntimeRoutes routes(recorder.resultSender());
    // Passed by value to six calls. Each moves the id out of its own copy, so this one keeps
    // "req-h" throughout.
    const LocalAgentRuntimeRoutes::HermesCall hermes{.requestId = u"req-h"_s};

    EXPECT_FALSE(test::runTask(routes.handleClaudeAgentOperation(u"req-c"_s, u"claude_agent.run"_s, {}, {})));
    EXPECT_FALSE(test::runTask(routes.resolveHermesApproval(hermes, {})));
    EXPECT_FALSE(test::runTask(routes.stopHermesRun(hermes, {})));
    EXPECT_FALSE(test::runTask(routes.getHermesRunState(hermes, {})));
    EXPECT_FALSE(test::runTask(routes.steerHermesRun(hermes, {})));
    EXPECT_FALSE(test::runTask(routes.readHermesSessionRows(hermes, {})));
    EXPECT_FALSE(test::runTask(routes.readHermesSessionResult(hermes, {})));
    EXPECT_FALSE(test::runTask(routes.probeProviderModels(u"req-p"_s, {}, {}, {}, {})));
    EXPECT_FALSE(test::runTask(routes.startHermesLocalRun(u"req-h"_s, {}, {}, {}, {})));
    EXPECT_FALSE(test::runTask(routes.startHermesDurableRun(u"req-h"_s, {}, {}, {}, {}, {}, {})));
    EXPECT_FALSE(test::runTask(routes.performOpenClawGatewayOperation(u"req-o"_s, {}, {}, {}, nullptr, {})));

    const QString hermesMissing = u"Hermes runs are not available on this computer yet"_s;
    QList<QJsonObject> expected{errorResult(u"Claude agent runs are not available on this computer yet"_s)};
    // Approval, stop, state, steering, session rows and session result: six equal answers between
    // those of Claude and the provider probe. With the two starts and OpenClaw that makes 1 + 6 +
    // 1 + 2 + 1 = 11.
    for (int i = 0; i < 6; ++i)
        expected.append(errorResult(hermesMissing));
    expected.append(errorResult(u"Provider model probes are not available on this computer yet"_s));
    expected.append(errorResult(hermesMissing));
    expected.append(errorResult(hermesMissing));
    expected.append(errorResult(u"OpenClaw gateway operations are not available on this computer yet"_s));
    EXPECT_EQ(recorder.results(), expected);
    const QStringList ids{u"req-c"_s, u"req-h"_s, u"req-h"_s, u"req-h"_s, u"req-h"_s, u"req-h"_s, u"req-h"_s,
        u"req-p"_s, u"req-h"_s, u"req-h"_s, u"req-o"_s};
    QStringList sentIds;
    // Goes over all messages and not just the results, so a stray chunk would show up here as an
    // extra id.
    for (const test::SentToolMessage &sent : recorder.messages())
        sentIds.append(sent.requestId);
    EXPECT_EQ(sentIds, ids);
}

// The recorder, not the routes, holds back the message. An empty list therefore also proves that
// the caller's token reached the sender; a fresh token in its place would have let the error
// through.
TEST(UnavailableRuntimeRoutes, ACancelledCallHearsNothing)
{
    test::ToolResultRecorder recorder;
    UnavailableRuntimeRoutes routes(recorder.resultSender());
    CancellationSource cancellation;
    cancellation.cancel();
    EXPECT_FALSE(test::runTask(routes.probeProviderModels(u"req-p"_s, {}, {}, {}, cancellation.token())));
    EXPECT_TRUE(recorder.messages().isEmpty());
}

} // namespace
} // namespace quorell::unavailableruntimeroutestest
