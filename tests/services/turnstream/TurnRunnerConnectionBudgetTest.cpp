// Live turn streams hold their connections for minutes: more of them than
// one transport opens to an origin must neither wait for each other nor
// keep the app's ordinary requests waiting.

#include "services/turnstream/TurnRunner.h"

#include "platform/net/HTTPTransport.h"
#include "tests/services/TurnRunnerFixture.h"
#include "tests/services/TurnStreamTestEvents.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <vector>

using namespace quorell;
using namespace std::chrono_literals;

namespace {

QCoro::Task<void> followTurnToItsEnd(const TurnRunner &runner, QString turnId, TurnRunner::RunCallbacks callbacks,
    CancellationToken token, int &ended)
{
    co_await runner.run(std::move(turnId), QStringLiteral("th1"), std::move(callbacks), std::move(token));
    ++ended;
}

QCoro::Task<void> sendOrdinaryRequest(net::HTTPTransport &transport, net::HTTPRequest request, int &answered)
{
    const net::HTTPResponse response = co_await transport.send(std::move(request));
    answered += response.status == 200;
}

} // namespace

TEST(TurnRunnerConnectionBudget, LiveStreamsLeaveTheSharedConnectionsFree)
{
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.listen());
    // Each stream sends its marker and then nothing for a minute.
    backend.on("GET", "/api/v1/turns/{turn_id}/events")
        .always(fake::Reply::eventStream({{0ms, test::replayedEvent()}, {60s, test::replayedEvent()}}));
    backend.on("GET", "/api/v1/threads").always(fake::Reply::json(QJsonObject()));

    test::TurnRunnerFixture fixture;
    fixture.apiBaseURL = backend.apiUrl().toString();
    const TurnRunner runner = fixture.runner();
    CancellationSource source;
    constexpr int streams = 8;
    int ended = 0;
    std::vector<QCoro::Task<void>> runs;
    for (int i = 0; i < streams; ++i)
        runs.push_back(
            followTurnToItsEnd(runner, QStringLiteral("turn-%1").arg(i), fixture.callbacks(), source.token(), ended));
    ASSERT_TRUE(test::pumpUntil([&] { return fixture.calls.count(QStringLiteral("opened")) == streams; }))
        << "opened: " << fixture.calls.count(QStringLiteral("opened"));

    // Ordinary requests on the app's transport, more than its connections to
    // the origin, all answered while every stream stays open.
    constexpr int requests = 8;
    int answered = 0;
    std::vector<QCoro::Task<void>> sends;
    for (int i = 0; i < requests; ++i) {
        net::HTTPRequest request;
        request.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/threads")));
        sends.push_back(sendOrdinaryRequest(fixture.transport, std::move(request), answered));
    }
    ASSERT_TRUE(test::pumpUntil([&] { return answered == requests; })) << "answered: " << answered;
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(backend.requests("GET", "/api/v1/threads").size(), requests);

    source.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return ended == streams; }));
    EXPECT_FALSE(fixture.calls.contains(QStringLiteral("interrupted")));
}
