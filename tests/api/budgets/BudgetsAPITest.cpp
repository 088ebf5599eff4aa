/*
 * Checks the budget endpoints at two levels: request specs and body bytes are compared as plain
 * values, while the wire tests send calls through the fixture's client to a fake backend and look
 * at what arrived. Replies in the wire tests are queued in call order, so adding or moving a call
 * shifts which reply the later ones get. Neither listing nor saving is expected to carry the
 * X-Wyrle-Key header.
 */
#include "api/budgets/BudgetsAPI.h"

#include "api/client/APIError.h"
#include "base/json/JSONError.h"
#include "models/workspace/Usage.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <limits>

using namespace quorell;
using namespace quorell::test;

namespace {

// A complete budget except for updated_at, which lets the list test show that this field may be
// missing.
const QByteArray budgetJson = R"({"id":"b1","provider":"anthropic","alerts":[50,80],"active":true,"owner_id":"u1",)"
                              R"("amount_usd":25.5,"hard_cap":false,"created_at":"2026-12-01T00:00:00Z"})";

using BudgetsAPIWire = APIClientFixture;

} // namespace

TEST(BudgetsAPI, RequestBuilders)
{
    // Both endpoints need a signed-in user and differ only in how the reply is decoded.
    const auto policy = [](APIDecodeMode mode) { return EndpointPolicy{.requiresAuth = true, .decodeMode = mode}; };
    expectSpecCases({
        {BudgetsAPI::listBudgetsSpec(), "/budgets", HTTPMethod::get, policy(APIDecodeMode::strictArray)},
        {BudgetsAPI::saveBudgetSpec(BudgetsAPI::SaveBudgetRequest{.provider = u8("openai"), .amountUsd = 12.5}),
            "/budgets", HTTPMethod::post, policy(APIDecodeMode::strict), std::nullopt,
            RawRequestBody{.data = R"({"provider":"openai","amount_usd":12.5,"hard_cap":false})",
                .contentType = u8("application/json")}},
    });
    // The outer parentheses are needed because the preprocessor would take the comma inside the
    // braces for a macro argument separator.
    EXPECT_EQ((BudgetsAPI::SaveBudgetRequest{.provider = u8("openai"), .amountUsd = 12.5}.toJson()),
        object(R"({"provider":"openai","amount_usd":12.5,"hard_cap":false})"));
}

TEST(BudgetsAPI, TheSaveBodyKeepsItsKeyOrderAndRefusesANumberJSONCannotHold)
{
    // Bytes are compared because QJsonObject keeps its keys sorted and would put amount_usd before
    // provider, hiding the order. The rows also show that 50 is written without a fraction, a
    // quote is escaped and é goes out as its two UTF-8 bytes.
    const struct
    {
        BudgetsAPI::SaveBudgetRequest request;
        QByteArray bytes;
    } cases[] = {
        {{.provider = u8("openai"), .amountUsd = 50, .hardCap = true},
            R"({"provider":"openai","amount_usd":50,"hard_cap":true})"},
        {{.provider = u8("a\"b\u00e9"), .amountUsd = 0.25},
            "{\"provider\":\"a\\\"b\xc3\xa9\",\"amount_usd\":0.25,\"hard_cap\":false}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.request.toJsonBytes(), c.bytes);
    // JSON has no number for infinity or NaN, so building the body has to throw.
    for (const double notFinite : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW((BudgetsAPI::SaveBudgetRequest{.provider = u8("openai"), .amountUsd = notFinite}.toJsonBytes()),
            json::JSONError);
}

TEST_F(BudgetsAPIWire, ListsInTheServersOrderAndFailsOnOneBadLimit)
{
    // One reply per call below: an empty list, a list whose second element has only an id, then
    // two good budgets. The good pair arrives as b1, b0, so sorting by id would break the checks
    // on positions 0 and 1.
    backend.on("GET", "/api/v1/budgets")
        .once(fake::Reply::json(QJsonArray()))
        .once(fake::Reply::json(QJsonArray{object(budgetJson), QJsonObject{{u8("id"), u8("b2")}}}))
        .always(fake::Reply::json(QJsonArray{object(budgetJson),
            object(R"({"id":"b0","provider":"openai","alerts":[],)"
                   R"("active":false,"owner_id":"u1","amount_usd":1,)"
                   R"("hard_cap":true,"created_at":"c","updated_at":"u"})")}));
    EXPECT_TRUE(runTask(BudgetsAPI::listBudgets(*client)).isEmpty());
    const std::optional<APIError> bad = apiErrorOf(BudgetsAPI::listBudgets(*client));
    ASSERT_TRUE(bad);
    // The good b1 in the same reply does not save the call: the list fails as a whole.
    EXPECT_NE(bad->caseAs<apierror::DecodingError>(), nullptr);

    const QList<BudgetResponse> budgets = runTask(BudgetsAPI::listBudgets(*client));
    ASSERT_EQ(budgets.size(), 2);
    EXPECT_EQ(budgets.at(0).id, u8("b1"));
    EXPECT_FALSE(budgets.at(0).updatedAt);
    EXPECT_EQ(budgets.at(1).updatedAt, u8("u"));
    EXPECT_TRUE(backend.requests().last().header("X-Wyrle-Key").isEmpty());
    // The check above covers what was sent; this one shows that the key source was not even asked.
    EXPECT_TRUE(keyAsked.isEmpty());
}

TEST_F(BudgetsAPIWire, SaveSendsItsBodyAndNeedsAReply)
{
    // The first save gets a stored budget back and the second a 200 without a body, which shows
    // that a success status alone is not enough.
    backend.on("POST", "/api/v1/budgets").once(fake::Reply::json(object(budgetJson))).always(fake::Reply::empty(200));
    const BudgetsAPI::SaveBudgetRequest request{.provider = u8("anthropic"), .amountUsd = 25.5};
    const BudgetResponse saved = runTask(BudgetsAPI::saveBudget(request, *client));
    EXPECT_EQ(saved.amountUsd, 25.5);
    EXPECT_EQ(backend.requests().last().body, R"({"provider":"anthropic","amount_usd":25.5,"hard_cap":false})");
    EXPECT_EQ(backend.requests().last().header("Content-Type"), "application/json");
    EXPECT_TRUE(backend.requests().last().header("X-Wyrle-Key").isEmpty());

    const std::optional<APIError> empty = apiErrorOf(BudgetsAPI::saveBudget(request, *client));
    ASSERT_TRUE(empty);
    EXPECT_NE(empty->caseAs<apierror::DecodingError>(), nullptr) << "an empty body is no saved limit";
}
