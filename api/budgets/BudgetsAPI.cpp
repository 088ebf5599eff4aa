/*
 * Builds the list and save requests for budgets and hands them to the APIClient, which decodes the
 * replies. The save path turns a SaveBudgetRequest into ordered JSON text while its spec is being
 * built, so an amount that cannot be written throws before the client is asked for anything. Each
 * coroutine gets its request from the matching spec function, which therefore holds the path,
 * method and policy in one place.
 */
#include "api/budgets/BudgetsAPI.h"

#include "api/client/APIClient.h"
#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "base/json/Writer.h"
#include "models/workspace/Usage.h"

#include <QtCore/QJsonValue>

#include <cmath>

namespace quorell::BudgetsAPI {

QJsonObject SaveBudgetRequest::toJson() const
{
    json::Writer w;
    w.always("provider", provider);
    w.always("amount_usd", amountUsd);
    w.always("hard_cap", hardCap);
    return w.object();
}

QByteArray SaveBudgetRequest::toJsonBytes() const
{
    // QJsonObject sorts its keys; the backend's records list these three
    // in this order, so the text is joined by hand.
    if (!std::isfinite(amountUsd))
        throw json::JSONError::invalidValue(QStringLiteral("amount_usd"),
            QStringLiteral("A number that is not finite cannot be written as JSON"));
    // An amount of 12.5 for provider "x" without a hard cap gives
    // {"provider":"x","amount_usd":12.5,"hard_cap":false}. Only the values pass through
    // encodeValue, which does the quoting and escaping; the keys are literals.
    return QByteArrayLiteral("{\"provider\":") + json::encodeValue(QJsonValue(provider))
        + QByteArrayLiteral(",\"amount_usd\":") + json::encodeValue(QJsonValue(amountUsd))
        + QByteArrayLiteral(",\"hard_cap\":") + json::encodeValue(QJsonValue(hardCap)) + '}';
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

// The body is raw text rather than a JSON object, because an object would lose the key order that
// toJsonBytes keeps.
APIRequestSpec saveBudgetSpec(const SaveBudgetRequest &request)
{
    return {.path = QStringLiteral("/budgets"),
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict},
        .body = RawRequestBody{.data = request.toJsonBytes(), .contentType = QStringLiteral("application/json")}};
}

QCoro::Task<BudgetResponse> saveBudget(SaveBudgetRequest request, APIClient &client, CancellationToken token)
{
    // Named locals: GCC 12 destroys temporaries converted inside a co_await twice.
    APIRequestSpec spec = saveBudgetSpec(request);
    APIClient::RequestOptions anyUser;
    co_return co_await client.request<BudgetResponse>(std::move(spec), std::move(anyUser), std::move(token));
}

} // namespace quorell::BudgetsAPI
