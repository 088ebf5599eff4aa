// The usage service's three reads through the real API client against the
// fake backend: what goes on the wire and that errors come back unchanged.

#include "services/provideraccounts/UsageService.h"

#include "api/client/APIError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Each test registers canned replies on the fake backend, runs a read to its end with
// test::runTask or test::apiErrorOf, then compares the recorded request or the caught error. The
// client, the backend and the signed-in user come from the fixture. Replies must be registered
// before the read that uses them, and the request log is cleared between table cases.
QString usageText(const char *text)
{
    return QString::fromUtf8(text);
}

const QJsonObject kSummary{{usageText("total_tokens"), 30}, {usageText("prompt_tokens"), 10},
    {usageText("completion_tokens"), 20}, {usageText("message_count"), 2},
    {usageText("start_date"), usageText("2025-03-01T00:00:00.000Z")},
    {usageText("end_date"), usageText("2025-03-31T00:00:00.000Z")}};

using UsageServiceTest = test::APIClientFixture;

TEST_F(UsageServiceTest, EachReadIsOneRequestWithItsQuery)
{
    UsageService usage(*client);
    backend.on("GET", "/api/v1/usage/summary").always(fake::Reply::json(kSummary));
    backend.on("GET", "/api/v1/usage/entries").always(fake::Reply::json(QJsonArray{}));
    backend.on("GET", "/api/v1/usage/remaining")
        .always(fake::Reply::json(QJsonObject{{usageText("provider"), usageText("x")},
            {usageText("usage_to_date_usd"), 1.5}, {usageText("hard_cap"), true}, {usageText("budget_usd"), 4.0}}));
    const QDateTime march(QDate(2025, 3, 1), QTime(0, 0), Qt::UTC);

    struct Case
    {
        const char *name;
        std::function<void()> run;
        QByteArray target;
    };
    // Targets are compared byte for byte, so encoding and parameter order count. Missing bounds
    // leave no query at all, and an empty third argument is dropped like a missing one. In the
    // provider name the space becomes %20 and the slash %2F, which keeps it a single query value.
    const QList<Case> cases{
        {"summary without bounds", [&] { test::runTask(usage.summary(std::nullopt, std::nullopt, std::nullopt)); },
            "/api/v1/usage/summary"},
        {"summary with an empty wyrle",
            [&] { EXPECT_EQ(test::runTask(usage.summary(march, std::nullopt, usageText(""))).totalTokens, 30); },
            "/api/v1/usage/summary?start_date=2025-03-01T00%3A00%3A00.000Z"},
        {"entries", [&] { EXPECT_TRUE(test::runTask(usage.entries(20, 40)).isEmpty()); },
            "/api/v1/usage/entries?limit=20&offset=40"},
        {"remaining", [&] { EXPECT_EQ(test::runTask(usage.remaining(usageText("my provider/2"))).budgetUsd, 4.0); },
            "/api/v1/usage/remaining?provider=my%20provider%2F2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the log so that sent() can only see the request of this case.
        backend.clearRequests();
        c.run();
        EXPECT_EQ(sent().target, c.target);
        EXPECT_EQ(sent().header("Authorization"), QByteArrayLiteral("Bearer id-token-1"));
    }
}

TEST_F(UsageServiceTest, ErrorsComeBackUnchangedAndNothingIsRetried)
{
    UsageService usage(*client);
    backend.on("GET", "/api/v1/usage/remaining")
        .always(fake::Reply::json(QJsonObject{{usageText("detail"), usageText("no budget")}}, 404));
    const std::optional<APIError> missing = test::apiErrorOf(usage.remaining(usageText("demo")));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->httpStatus(), 404);

    // The entry is an empty object, so the body is valid JSON that cannot become a usage entry. It
    // must surface as a decoding error, not as an empty list.
    backend.on("GET", "/api/v1/usage/entries").always(fake::Reply::json(QJsonArray{QJsonObject{}}));
    const std::optional<APIError> broken = test::apiErrorOf(usage.entries(1, 0));
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->caseAs<apierror::DecodingError>(), nullptr);

    // Without a signed-in user the read fails before anything is sent.
    signedIn.reset();
    const std::optional<APIError> signedOut = test::apiErrorOf(usage.summary(std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(signedOut);
    EXPECT_NE(signedOut->caseAs<apierror::NoAuthToken>(), nullptr);
    // One request each for remaining and entries. A retry, or a signed-out summary that reached
    // the backend, would raise the count.
    EXPECT_EQ(backend.requests().size(), 2);
}

} // namespace
} // namespace quorell
