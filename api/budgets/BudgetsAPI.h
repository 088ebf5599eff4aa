#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
struct BudgetResponse;

// The person's spending limits, one per AI provider. Both requests need the
// ID token and never send the account key. A limit is never removed, only
// saved again for its provider.
namespace BudgetsAPI {

// {"provider", "amount_usd", "hard_cap"}, all always written (false too), in
// that order on the wire.
struct SaveBudgetRequest
{
    QString provider{};
    // The monthly limit in US dollars.
    double amountUsd = 0;
    // Stop new requests at the limit rather than only alerting.
    bool hardCap = false;

    QJsonObject toJson() const;
    // Compact JSON text with the keys in the order above; an amount that is
    // not finite cannot be written (json::JSONError).
    QByteArray toJsonBytes() const;
    friend bool operator==(const SaveBudgetRequest &, const SaveBudgetRequest &) = default;
};

// GET "/budgets", strict array, in the server's order.
APIRequestSpec listBudgetsSpec();
QCoro::Task<QList<BudgetResponse>> listBudgets(APIClient &client, CancellationToken token = {});

// POST "/budgets", strict, carrying the request's ordered JSON text; the
// reply is the saved BudgetResponse.
APIRequestSpec saveBudgetSpec(const SaveBudgetRequest &request);
QCoro::Task<BudgetResponse> saveBudget(SaveBudgetRequest request, APIClient &client, CancellationToken token = {});

} // namespace BudgetsAPI

} // namespace quorell
