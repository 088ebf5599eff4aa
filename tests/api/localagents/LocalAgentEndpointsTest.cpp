#include "api/localagents/LocalAgentEndpoints.h"

#include "api/client/APIError.h"
#include "api/localagents/LocalAgentRecords.h"
#include "base/json/Document.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

QByteArray localAgentStatus(const QByteArray &extra = {})
{
    return R"({"id":"s1","agent_id":"mac-a","device_name":"Mac","device_type":"macos","status":"connected",)"
           R"("created_at":"2026-12-01T10:00:00Z")"
        + extra + "}";
}

using LocalAgentEndpointsWire = APIClientFixture;

} // namespace

TEST(LocalAgentEndpoints, RelayURLComesFromTheParsedBaseAddress)
{
    const struct
    {
        const char *base;
        const char *agentId;
        const char *url;
    } cases[] = {
        {"https://api.example.com/", "mac-a", "wss://api.example.com/api/v1/local-agents/ws?agent_id=mac-a"},
        {"/https://api.example.com//", "mac-a", "wss://api.example.com/api/v1/local-agents/ws?agent_id=mac-a"},
        {"http://127.0.0.1:8080", "mac-a", "ws://127.0.0.1:8080/api/v1/local-agents/ws?agent_id=mac-a"},
        {"http://localhost:9", "m", "ws://localhost:9/api/v1/local-agents/ws?agent_id=m"},
        {"api.example.com", "mac-a", "wss://api.example.com/api/v1/local-agents/ws?agent_id=mac-a"},
        {"api.example.com:8443/x/", "mac-a", "wss://api.example.com:8443/x/api/v1/local-agents/ws?agent_id=mac-a"},
        // The scheme is a word in any case, never a host named "https".
        {"HTTPS://api.example.com", "mac-a", "wss://api.example.com/api/v1/local-agents/ws?agent_id=mac-a"},
        {"https://api.example.com/api", "mac-a", "wss://api.example.com/api/api/v1/local-agents/ws?agent_id=mac-a"},
        {"https://h", "a b/c&d=e", "wss://h/api/v1/local-agents/ws?agent_id=a%20b%2Fc%26d%3De"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(localAgentWebSocketURL(u8(c.base), u8(c.agentId)).toString(QUrl::FullyEncoded), u8(c.url));
    }
}

TEST(LocalAgentEndpoints, RelayCredentialsNeverGoInTheClearOrAstray)
{
    for (const char *base : {"http://api.example.com", "HTTP://10.0.0.2", "ftp://api.example.com", "ws://localhost",
             "wss://api.example.com", "", "/", "https://", "https:", "https:/h", "https://exa mple.com"}) {
        SCOPED_TRACE(base);
        EXPECT_FALSE(webSocketBase(u8(base)));
        try {
            localAgentWebSocketURL(u8(base), u8("mac-a"));
            ADD_FAILURE() << "no relay address";
        } catch (const APIError &error) {
            EXPECT_NE(error.caseAs<apierror::InvalidURL>(), nullptr);
        }
    }
}

TEST(LocalAgentEndpoints, RecordsOnTheWire)
{
    EXPECT_EQ(json::encode(LocalAgentRegisterBody{.agentId = u8("mac-a"),
                  .deviceName = u8("Mac"),
                  .deviceType = u8("macos"),
                  .osVersion = u8("15.1")}),
        QByteArray(
            R"({"agent_id":"mac-a","capabilities":[],"device_name":"Mac","device_type":"macos","os_version":"15.1"})"));

    const LocalAgentStatusDTO bare = json::decode<LocalAgentStatusDTO>(localAgentStatus(R"(,"os_version":null)"));
    EXPECT_FALSE(bare.osVersion);
    EXPECT_FALSE(bare.lastSeenAt);
    EXPECT_EQ(bare.createdAt, QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(bare.connectionGeneration, 0);
    EXPECT_EQ(bare.pendingRequestCount, 0);
    EXPECT_EQ(bare.pendingStreamCount, 0);
    EXPECT_TRUE(bare.hermesLocalRuns.isEmpty());

    const LocalAgentStatusDTO busy = json::decode<LocalAgentStatusDTO>(localAgentStatus(
        R"(,"connection_generation":3,"pending_request_count":2,"pending_stream_count":1,)"
        R"("hermes_local_runs":[{"turn_id":"t","run_id":"r","p":7}],"last_seen_at":"2026-12-01T10:05:00.5Z")"));
    EXPECT_EQ(busy.connectionGeneration, 3);
    ASSERT_EQ(busy.hermesLocalRuns.size(), 1);
    EXPECT_EQ(busy.hermesLocalRuns.constFirst(),
        (LocalAgentStatusDTO::HermesLocalRunDTO{.turnId = u8("t"), .runId = u8("r"), .p = 7}));
    EXPECT_TRUE(busy.lastSeenAt);

    EXPECT_FALSE(reads<LocalAgentStatusDTO>(localAgentStatus(R"(,"hermes_local_runs":[{"turn_id":"t","run_id":"r"}])")))
        << "a run without \"p\" fails its status";
    EXPECT_FALSE(reads<LocalAgentStatusDTO>(
        R"({"id":"s1","agent_id":"a","device_name":"M","device_type":"macos","status":"c"})"));
}

TEST_F(LocalAgentEndpointsWire, StatusesAreReadForTheirUserWithoutTheKey)
{
    backend.on("GET", "/api/v1/local-agents/status")
        .once(fake::Reply::json(QJsonDocument::fromJson("[" + localAgentStatus() + R"(,{"id":"s2"}])").array()))
        .always(fake::Reply::json(QJsonDocument::fromJson("[" + localAgentStatus() + "]").array()));
    EXPECT_TRUE(apiErrorOf(fetchLocalAgentStatuses(u8("uid-2"), *client)));
    EXPECT_TRUE(backend.requests().isEmpty()) << "never sent for another account";

    const std::optional<APIError> badList = apiErrorOf(fetchLocalAgentStatuses(u8("uid-1"), *client));
    ASSERT_TRUE(badList);
    EXPECT_NE(badList->caseAs<apierror::DecodingError>(), nullptr) << "one bad status fails the list";

    const QList<LocalAgentStatusDTO> statuses = runTask(fetchLocalAgentStatuses(std::nullopt, *client));
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_EQ(statuses.constFirst().agentId, u8("mac-a"));
    EXPECT_TRUE(backend.requests().last().header("X-Wyrle-Key").isEmpty());
    EXPECT_TRUE(keyAsked.isEmpty());
}

TEST_F(LocalAgentEndpointsWire, RegistrationPostsTheBodyForItsUserWithoutTheKey)
{
    backend.on("POST", "/api/v1/local-agents/register")
        .always(fake::Reply::json(QJsonDocument::fromJson(
            localAgentStatus(R"(,"hermes_local_runs":[{"turn_id":"t1","run_id":"run_1","p":4}])"))
                                      .object()));
    const LocalAgentRegisterBody body{.agentId = u8("mac-a-1"),
        .deviceName = u8("box"),
        .deviceType = u8("macos"),
        .osVersion = u8("Debian 12"),
        .capabilities = {u8("llm.inference.stream")}};
    EXPECT_TRUE(apiErrorOf(registerLocalAgent(body, u8("uid-2"), *client)));
    EXPECT_TRUE(backend.requests().isEmpty()) << "never sent for another account";

    const LocalAgentStatusDTO status = runTask(registerLocalAgent(body, u8("uid-1"), *client));
    ASSERT_EQ(status.hermesLocalRuns.size(), 1);
    EXPECT_EQ(status.hermesLocalRuns.constFirst().p, 4);
    const fake::Request &request = sent();
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer id-token-1"));
    EXPECT_TRUE(request.header("X-Wyrle-Key").isEmpty());
    EXPECT_EQ(request.json().object(), body.toJson());
    EXPECT_TRUE(keyAsked.isEmpty());
}
