#include "api/budgets/BudgetsAPI.h"

#include "api/client/APIClient.h"
#include "base/json/Writer.h"
#include "models/workspace/Usage.h"

namespace quorell::BudgetsAPI {

QJsonObject SaveBudgetRequest::toJson() const
{
    json::Writer w;
    w.always("provider", provider);
    w.always("amount_usd", amountUsd);
    w.always("hard_cap", hardCap);
    return w.object();
}

APIRequestSpec listBudgetsSpec()
{
    return {.path = QStringLiteral("/budgets"),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strictArray}};
}

QCoro::Task<QList<BudgetResponse>> listBudgets(APIClient &client, CancellationToken token)
{
    co_return co_await client.requestArray<BudgetResponse>(listBudgetsSpec(), std::nullopt, std::move(token));
}

APIRequestSpec saveBudgetSpec()
{
    return {.path = QStringLiteral("/budgets"),
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict}};
}

} // namespace quorell::BudgetsAPI
