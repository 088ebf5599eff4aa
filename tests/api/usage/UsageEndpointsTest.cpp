/*
 * Checks the request specs built for the usage endpoints, first by comparing path, method and
 * policy without sending anything, then by sending them through the fixture's client to a fake
 * backend. The wire tests register a reply with backend.on, run the request to its end with
 * runTask, and then look at what the backend recorded. Setting keyFailure on the fixture makes the
 * key lookup fail for the requests that follow.
 */
#include "api/usage/UsageEndpoints.h"

#include "api/client/APIError.h"
#include "models/workspace/Usage.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

using namespace quorell;
using namespace quorell::test;

namespace {

const QDateTime decemberFirst(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC);

using UsageEndpointsWire = APIClientFixture;

} // namespace

TEST(UsageEndpoints, RequestBuilders)
{
    // Newfoundland is at UTC-3:30 in November, so 20:30:00.250 on the 30th is 00:00:00.250Z on 1
    // December. The expected end_date below holds only if the builder converts to UTC and keeps
    // the milliseconds.
    const QDateTime halfPastOneInStJohns(QDate(2026, 11, 30), QTime(20, 30, 0, 250), QTimeZone("America/St_Johns"));
    // The usage specs differ only in decode mode: the two that read one object use strict, and the
    // entries list uses strictArray.
    const auto policy = [](APIDecodeMode mode) {
        return EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode};
    };
    expectSpecCases({
        {usageSummarySpec(std::nullopt, std::nullopt, std::nullopt), "/usage/summary", HTTPMethod::get,
            policy(APIDecodeMode::strict)},
        {usageSummarySpec(std::nullopt, decemberFirst, u8("")), "/usage/summary?end_date=2026-12-01T00%3A00%3A00.000Z",
            HTTPMethod::get, policy(APIDecodeMode::strict)},
        {usageSummarySpec(decemberFirst, halfPastOneInStJohns, u8("w 1&x=y")),
            "/usage/summary?start_date=2026-12-01T00%3A00%3A00.000Z&end_date=2026-12-01T00%3A00%3A00.250Z"
            "&wyrle_id=w%201%26x%3Dy",
            HTTPMethod::get, policy(APIDecodeMode::strict)},
        {usageEntriesSpec(50, 0), "/usage/entries?limit=50&offset=0", HTTPMethod::get,
            policy(APIDecodeMode::strictArray)},
        {usageEntriesSpec(-1, 20), "/usage/entries?limit=-1&offset=20", HTTPMethod::get,
            policy(APIDecodeMode::strictArray)},
        {usageRemainingSpec(u8("open router/x")), "/usage/remaining?provider=open%20router%2Fx", HTTPMethod::get,
            policy(APIDecodeMode::strict)},
    });
}

// Including the key is not the same as requiring it: this GET still goes out when the key lookup
// fails.
TEST_F(UsageEndpointsWire, SendsTheKeyWhenItCanBeHadAndGoesWithoutItOtherwise)
{
    backend.on("GET", "/api/v1/usage/summary")
        .always(
            fake::Reply::json(object(R"({"total_tokens":3,"prompt_tokens":1,"completion_tokens":2,"message_count":1,)"
                                     R"("start_date":"2026-12-01","end_date":"2026-12-31"})")));
    const UsageSummaryResponse summary =
        runTask(client->request<UsageSummaryResponse>(usageSummarySpec(decemberFirst, std::nullopt, u8("w1"))));
    EXPECT_EQ(summary.totalTokens, 3);
    // The end date was nullopt, so its parameter is left out altogether and start_date is followed
    // directly by the id.
    EXPECT_EQ(sent().target, "/api/v1/usage/summary?start_date=2026-12-01T00%3A00%3A00.000Z&wyrle_id=w1");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    keyFailure = std::make_exception_ptr(KeyNotFound());
    runTask(client->request<UsageSummaryResponse>(usageSummarySpec(std::nullopt, std::nullopt, std::nullopt)));
    // Two recorded requests prove that the second read really left the client, so the header check
    // below looks at that one and not at the first.
    EXPECT_EQ(backend.requests().size(), 2);
    EXPECT_TRUE(backend.requests().last().header("X-Wyrle-Key").isEmpty()) << "a read goes out without the key";
}

TEST_F(UsageEndpointsWire, OneBadEntryFailsThePage)
{
    // The first entry is complete, while the second has nothing but an id. The array is decoded as
    // a whole, so the caller gets a DecodingError and not a list of one entry.
    backend.on("GET", "/api/v1/usage/entries")
        .always(fake::Reply::json(QJsonDocument::fromJson(
            R"([{"id":"e1","user_id":"u1","model":"m","prompt_tokens":1,"completion_tokens":2,"total_tokens":3,)"
            R"("created_at":"2026-03-01T10:00:00Z"},{"id":"e2"}])")
                                      .array()));
    const std::optional<APIError> error = apiErrorOf(client->requestArray<UsageEntryResponse>(usageEntriesSpec(50, 0)));
    ASSERT_TRUE(error);
    EXPECT_NE(error->caseAs<apierror::DecodingError>(), nullptr);
    EXPECT_EQ(sent().target, "/api/v1/usage/entries?limit=50&offset=0");
}
